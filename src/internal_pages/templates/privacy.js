// The privacy and protection page. Saving, the per-site switch and the
// blocked list's buttons are GET forms that the shell turns into commands;
// it then renders the page again with the outcome.
const INIT_B64 = "__INIT_B64__";
const INIT = readInit(INIT_B64);

const $ = (id) => document.getElementById(id);
const text = (value) => (typeof value === "string" ? value : "");
const host = text(INIT.host);
const SECTIONS = ["overview", "settings", "blocked"];
// Texts kept in the markup, so that the page's translation reaches them.
const shown = (key, fallback) => {
  const element = document.querySelector('#texts [data-k="' + key + '"]');
  return element ? element.textContent : fallback;
};
const NO_SITE = '<p class="muted">Open a regular website, then reopen this page to manage per-site blocking.</p>';

function showSection(name) {
  for (const tab of document.querySelectorAll("#tabs .tab")) {
    const active = tab.dataset.s === name;
    tab.classList.toggle("is-active", active);
    tab.setAttribute("aria-selected", active ? "true" : "false");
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
  $("masterLabel").textContent = protecting ? "Protection is ON" : "Protection is OFF";
  setPill($("masterPill"), protecting, shown("on", "On"), shown("off", "Off"));
  const privateOn = INIT.privateMode === true;
  $("privateLabel").textContent = privateOn ? "Private mode is ON" : shown("privateMode", "Private mode");
  setPill($("privatePill"), privateOn, shown("on", "On"), shown("off", "Off"));
  const platform = String((navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "");
  $("privateShortcut").textContent = /Mac|iPhone|iPad/.test(platform) ? "⌘⇧N" : "Ctrl+Shift+N";

  const scan = INIT.downloadScanEnabled === true
    ? (INIT.clamavInstalled === true ? "Download scan (ClamAV): ON" : "Download scan: ON (install ClamAV to activate)")
    : "Download scan (ClamAV): OFF";
  const detail = $("threatDetail");
  detail.textContent = "";
  for (const line of ["Known malware hosts are blocked by the list built into this version.", scan]) {
    const p = document.createElement("p");
    p.textContent = line;
    detail.appendChild(p);
  }
  $("blkCount").textContent = String(blockedEntries().length);
}

function siteStatus() {
  return INIT.siteAllowlisted === true
    ? '<span class="pill off">Allowed (not blocked)</span>'
    : '<span class="pill on">Protected</span>';
}

function showSite() {
  if (!host) {
    $("siteWrap").innerHTML = NO_SITE;
    $("siteSettingsWrap").innerHTML = NO_SITE;
    return;
  }
  const name = '<span class="host">' + esc(host) + "</span>";
  $("siteWrap").innerHTML = name + siteStatus() +
    '<button class="btn small" type="button" data-open="settings">Change in Settings</button>';
  const allowed = INIT.siteAllowlisted === true;
  $("siteSettingsWrap").innerHTML = name + siteStatus() +
    '<form method="get" action="">' +
    '<input type="hidden" name="orvanta_action" value="protection-allowlist" />' +
    '<input type="hidden" name="host" value="' + esc(host) + '" />' +
    '<input type="hidden" name="protect" value="' + (allowed ? "1" : "0") + '" />' +
    '<input type="hidden" name="section" value="settings" />' +
    (allowed
      ? '<button id="allowlistBtn" class="btn small" type="submit">Protect this site</button>'
      : '<button id="allowlistBtn" class="btn small" type="submit">Allow this site</button>') +
    "</form>";
}

function clamavStatusText() {
  if (INIT.clamavInstalled === true) {
    return { text: "ClamAV ready" + (text(INIT.clamavVersion) ? ": " + text(INIT.clamavVersion) : "") + ".", button: false };
  }
  if (INIT.clamavInstallInProgress === true) {
    return { text: text(INIT.clamavInstallMessage) || "Installing ClamAV in the background…", button: false };
  }
  if (INIT.clamavInstallFailed === true) {
    return { text: text(INIT.clamavInstallMessage) || "ClamAV install failed.", button: true };
  }
  return { text: "ClamAV is optional. Install it in the background when you want download scanning.", button: true };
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
  $("count").textContent = entries.length + " blocked request" + (entries.length === 1 ? "" : "s");
  $("list").innerHTML = entries.map((entry) => {
    const e = entry !== null && typeof entry === "object" ? entry : {};
    const url = text(e.url);
    const firstParty = text(e.firstParty);
    return '<li class="item"><div class="url" title="' + esc(url) + '">' + esc(url) + "</div>" +
      '<div class="reason">' + esc(text(e.reason)) + "</div>" +
      '<div class="source">On: ' + (firstParty ? "<b>" + esc(firstParty) + "</b>" : "Unknown site") + "</div>" +
      (e.at !== undefined && e.at !== null && e.at !== "" ? '<div class="at">' + esc(String(e.at)) + "</div>" : "") +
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
