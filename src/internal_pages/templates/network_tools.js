// The network tools page. The shell runs WHOIS and PING when the page
// navigates to them and renders the page again with their output.
const INIT_B64 = "{{init_b64}}";
const INIT = readInit(INIT_B64);

const text = (value) => (typeof value === "string" ? value : "");
const tools = {
  whois: {
    input: document.getElementById("whoisInput"),
    run: document.getElementById("whoisBtn"),
    stop: document.getElementById("stopBtn"),
    status: document.getElementById("whoisStatus"),
    out: document.getElementById("whoisOut"),
    action: "network-tools-whois",
    name: "WHOIS",
    missing: "missingDomain",
  },
  ping: {
    input: document.getElementById("pingInput"),
    run: document.getElementById("pingBtn"),
    stop: document.getElementById("pingStopBtn"),
    status: document.getElementById("pingStatus"),
    out: document.getElementById("pingOut"),
    action: "network-tools-ping",
    name: "PING",
    missing: "missingTarget",
  },
};

// Status and output are always set as text, never as markup.
function setStatus(tool, message, kind) {
  tool.status.textContent = message;
  tool.status.classList.remove("ok", "err");
  if (kind) tool.status.classList.add(kind);
}

function setOutput(tool, output) {
  // Command output is left-to-right text whatever the page's direction.
  tool.out.dir = output === "" ? "auto" : "ltr";
  tool.out.textContent = output === "" ? pageText("emptyOutput") : output;
}

function runTool(tool) {
  if (INIT.running === true) {
    setStatus(tool, pageText("busy"), "err");
    return;
  }
  const target = tool.input.value.trim();
  if (!target) {
    setStatus(tool, pageText(tool.missing), "err");
    return;
  }
  setStatus(tool, pageText("running", { tool: tool.name }), "");
  tool.out.textContent = pageText("loading");
  go(tool.action, { target });
}

function showInit() {
  tools.whois.input.value = text(INIT.whoisTarget);
  tools.ping.input.value = text(INIT.pingTarget);

  if (INIT.running === true) {
    const kind = text(INIT.runningKind).toLowerCase();
    const message = pageText("runningOn", {
      tool: text(INIT.runningKind) || pageText("networkAction"),
      target: text(INIT.runningTarget) || pageText("target"),
    });
    for (const [name, tool] of Object.entries(tools)) {
      if (kind === name || (kind !== "whois" && kind !== "ping")) setStatus(tool, message, "");
      tool.run.disabled = true;
      tool.stop.disabled = false;
      tool.stop.classList.toggle("stop-active", kind === name);
    }
  } else {
    for (const tool of Object.values(tools)) tool.stop.disabled = true;
  }

  const globalStatus = text(INIT.globalStatus);
  if (globalStatus) {
    const kind = text(INIT.globalKind);
    const style = INIT.globalOk === false ? "err" : INIT.globalOk === true ? "ok" : "";
    for (const [name, tool] of Object.entries(tools)) {
      if (kind !== "whois" && kind !== "ping" || kind === name) setStatus(tool, globalStatus, style);
    }
  }

  for (const [name, tool] of Object.entries(tools)) {
    const output = text(INIT[name + "Output"]);
    if (!output) continue;
    setOutput(tool, output);
    if (INIT[name + "Ok"] === false) setStatus(tool, pageText("failed", { tool: tool.name }), "err");
    else setStatus(tool, pageText("completed", { tool: tool.name }), "ok");
  }
}

for (const tool of Object.values(tools)) {
  tool.run.addEventListener("click", () => runTool(tool));
  tool.input.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      runTool(tool);
    }
  });
  tool.stop.addEventListener("click", () => go("network-tools-stop"));
}
showInit();
