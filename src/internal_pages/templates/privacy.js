// The privacy and protection page. Saving, the per-site switch and the
// blocked list's buttons are GET forms that the shell turns into commands;
// it then renders the page again with the outcome.
const INIT_B64 = "{{init_b64}}";
const INIT = readInit(INIT_B64);

const $ = (id) => document.getElementById(id);
const text = (value) => (typeof value === "string" ? value : "");
const host = text(INIT.host);
const SECTIONS = ["overview", "settings", "blocked"];
const NO_SITE = '<p class="muted">' + esc(pageText("noSite")) + "</p>";

function showSection(name) {
  for (const tab of document.querySelectorAll("#tabs .tab")) {
    const active = tab.dataset.s === name;
    tab.classList.toggle("is-active", active);
    tab.setAttribute("aria-selected", active ? "true" : "false");
    // Only the selected tab is in the tab order; arrow keys reach the others.
    tab.tabIndex = active ? 0 : -1;
  }
  for (const panel of document.querySelectorAll(".panel")) {
    panel.classList.toggle("is-active", panel.dataset.panel === name);
  }
}

function setPill(pill, on, onText, offText) {
  pill.textContent = on ? onText : offText;
  pill.className = on ? "pill on" : "pill off";
}

function showOverview() {
  const protecting = INIT.adBlockingEnabled !== false;
  $("masterLabel").textContent = pageText(protecting ? "protectionOn" : "protectionOff");
  setPill($("masterPill"), protecting, pageText("on"), pageText("off"));
  const privateOn = INIT.privateMode === true;
  $("privateLabel").textContent = pageText(privateOn ? "privateOn" : "privateMode");
  setPill($("privatePill"), privateOn, pageText("on"), pageText("off"));
  const platform = String((navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "");
  $("privateShortcut").textContent = /Mac|iPhone|iPad/.test(platform) ? "⌘⇧N" : "Ctrl+Shift+N";

  const scan = pageText(INIT.downloadScanEnabled === true
    ? (INIT.clamavInstalled === true ? "scanOn" : "scanNeedsClamav")
    : "scanOff");
  const detail = $("threatDetail");
  detail.textContent = "";
  for (const line of [pageText("malwareList"), scan]) {
    const p = document.createElement("p");
    p.textContent = line;
    detail.appendChild(p);
  }
  $("blkCount").textContent = String(blockedEntries().length);
}

function siteStatus() {
  return INIT.siteAllowlisted === true
    ? '<span class="pill off">' + esc(pageText("allowed")) + "</span>"
    : '<span class="pill on">' + esc(pageText("protected")) + "</span>";
}

function showSite() {
  if (!host) {
    $("siteWrap").innerHTML = NO_SITE;
    $("siteSettingsWrap").innerHTML = NO_SITE;
    return;
  }
  const name = '<bdi class="host" dir="ltr">' + esc(displayHostname(host)) + "</bdi>";
  $("siteWrap").innerHTML = name + siteStatus() +
    '<button class="btn small" type="button" data-open="settings">' + esc(pageText("changeInSettings")) + "</button>";
  const allowed = INIT.siteAllowlisted === true;
  $("siteSettingsWrap").innerHTML = name + siteStatus() +
    '<form method="get" action="">' +
    '<input type="hidden" name="orvanta_action" value="protection-allowlist" />' +
    '<input type="hidden" name="host" value="' + esc(host) + '" />' +
    '<input type="hidden" name="protect" value="' + (allowed ? "1" : "0") + '" />' +
    '<input type="hidden" name="section" value="settings" />' +
    '<button id="allowlistBtn" class="btn small" type="submit">' + esc(pageText(allowed ? "protectSite" : "allowSite")) +
    "</button>" +
    "</form>";
}

function clamavStatusText() {
  if (INIT.clamavInstalled === true) {
    const version = text(INIT.clamavVersion);
    return { text: version ? pageText("clamavReadyVersion", { version }) : pageText("clamavReady"), button: false };
  }
  if (INIT.clamavInstallInProgress === true) {
    return { text: text(INIT.clamavInstallMessage) || pageText("clamavInstalling"), button: false };
  }
  if (INIT.clamavInstallFailed === true) {
    return { text: text(INIT.clamavInstallMessage) || pageText("clamavFailed"), button: true };
  }
  return { text: pageText("clamavOptional"), button: true };
}

function showSettings() {
  $("adBlocking").checked = INIT.adBlockingEnabled !== false;
  $("mode").value = INIT.trackingProtectionMode === "strict" ? "strict" : "standard";
  $("fingerprint").checked = INIT.fingerprintBlockingEnabled === true;
  $("privateMode").checked = INIT.privateMode === true;
  $("forgetOnQuit").checked = INIT.forgetOnQuit === true;
  $("downloadScan").checked = INIT.downloadScanEnabled === true;
  const clamav = clamavStatusText();
  $("clamavStatus").textContent = clamav.text;
  $("installClamavBtn").hidden = !clamav.button;
  for (const field of document.querySelectorAll(".host-field")) field.value = host;
}

// Asks the shell to install ClamAV through its page-side object, or, when
// that is missing or fails, through a hash request.
function sendAction(url) {
  try {
    const shell = window.__orvanta__;
    if (shell && typeof shell.action === "function") {
      shell.action(url);
      return;
    }
  } catch (e) {
    // falls through to the hash request
  }
  window.location.hash = "orvanta-" + url.replace(/^orvanta:\/\//, "");
}

// An entry's kind, from its reason.
function kindOf(entry) {
  const reason = text(entry && entry.reason).toLowerCase();
  if (reason.includes("malware") || reason.includes("phishing")) return "malware";
  if (reason.includes("fingerprint")) return "fingerprint";
  if (reason.includes("strict")) return "strict";
  return "ads";
}

function blockedEntries() {
  return Array.isArray(INIT.blocked) ? INIT.blocked : [];
}

let filter = "all";

function showBlocked() {
  for (const button of document.querySelectorAll(".fbtn")) {
    button.classList.toggle("is-active", button.dataset.f === filter);
  }
  const entries = blockedEntries().filter((entry) => filter === "all" || kindOf(entry) === filter);
  $("count").textContent = pageText("blockedCount", { n: entries.length });
  $("list").innerHTML = entries.map((entry) => {
    const e = entry !== null && typeof entry === "object" ? entry : {};
    const url = text(e.url);
    const firstParty = text(e.firstParty);
    const site = firstParty
      ? '<bdi dir="ltr"><b>' + esc(displayHostname(firstParty)) + "</b></bdi>"
      : "<b>" + esc(pageText("unknownSite")) + "</b>";
    return '<li class="item"><div class="url" dir="ltr" title="' + esc(url) + '">' + esc(url) + "</div>" +
      '<div class="reason" dir="auto">' + esc(text(e.reason)) + "</div>" +
      '<div class="source">' + esc(pageText("blockedOn", { site: "\u0000" })).replace("\u0000", site) + "</div>" +
      (e.at !== undefined && e.at !== null && e.at !== "" ? '<div class="at" dir="auto"><bdi>' + esc(String(e.at)) + "</bdi></div>" : "") +
      "</li>";
  }).join("");
  $("empty").hidden = entries.length !== 0;
}

document.addEventListener("click", (event) => {
  const target = event.target instanceof Element ? event.target : null;
  if (!target) return;
  const tab = target.closest("#tabs .tab");
  if (tab) showSection(tab.dataset.s);
  const opener = target.closest("[data-open]");
  if (opener) showSection(opener.dataset.open);
  const filterButton = target.closest(".fbtn");
  if (filterButton) {
    filter = filterButton.dataset.f;
    showBlocked();
  }
});
// Arrow keys, Home and End move between the tabs and select the one reached.
$("tabs").addEventListener("keydown", (event) => {
  const tabs = [...document.querySelectorAll("#tabs .tab")];
  const at = tabs.indexOf(document.activeElement);
  if (at < 0) return;
  const rtl = getComputedStyle($("tabs")).direction === "rtl";
  const step = { ArrowRight: rtl ? -1 : 1, ArrowLeft: rtl ? 1 : -1 }[event.key];
  let next = null;
  if (step) next = (at + step + tabs.length) % tabs.length;
  if (event.key === "Home") next = 0;
  if (event.key === "End") next = tabs.length - 1;
  if (next === null) return;
  event.preventDefault();
  showSection(tabs[next].dataset.s);
  tabs[next].focus();
});
$("goSettings").addEventListener("click", () => showSection("settings"));
$("goBlocked").addEventListener("click", () => showSection("blocked"));
$("installClamavBtn").addEventListener("click", () => {
  sendAction("orvanta://install-clamav?return=privacy" + (host ? "&host=" + encodeURIComponent(host) : ""));
});

showSection(SECTIONS.includes(INIT.section) ? INIT.section : "overview");
showOverview();
showSite();
showSettings();
showBlocked();
showStatus($("status"), text(INIT.statusMessage), INIT.statusOk);
