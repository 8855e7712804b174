// The vault page: setup, unlock, reset, the list of saved logins, the entry
// editor and the password generator. Every action leaves the page through an
// orvanta:// address; the browser runs it and renders the page again.
// Relies on readInit and esc from the shared page helpers.
"use strict";

const INIT_B64 = "{{init_b64}}";
const INIT = readInit(INIT_B64);

const $ = (id) => document.getElementById(id);

// --- Sending actions -------------------------------------------------------

// Base64 of the UTF-8 bytes of `text`.
function utf8Base64(text) {
  if (typeof TextEncoder === "function") {
    const bytes = new TextEncoder().encode(text);
    let binary = "";
    for (let i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
    return btoa(binary);
  }
  return btoa(unescape(encodeURIComponent(text)));
}

// The address of an action with its payload object, if any.
function actionUrl(address, payload) {
  if (payload === undefined) return address;
  return address + "?payload=" + encodeURIComponent(utf8Base64(JSON.stringify(payload)));
}

function navigate(url) {
  window.location.href = url;
}

// --- Status line and busy buttons -----------------------------------------

function setStatus(message, kind) {
  const el = $("status");
  el.textContent = message;
  el.className = "status" + (kind ? " " + kind : "");
}

function setBusy(button, busyText) {
  if (!button.dataset.idleText) button.dataset.idleText = button.textContent;
  button.disabled = true;
  button.textContent = busyText;
}

function clearBusy(button) {
  button.disabled = false;
  if (button.dataset.idleText) button.textContent = button.dataset.idleText;
}

// Sends an action while `button` shows `busyText` and the status line
// `statusText`; restores the button when sending fails.
function sendBusy(button, busyText, statusText, url, failText) {
  setBusy(button, busyText);
  if (statusText) setStatus(statusText, "busy");
  try {
    navigate(url);
  } catch (e) {
    clearBusy(button);
    setStatus(failText || "Could not start this action. Try again.", "err");
  }
}

// --- Header and panels -----------------------------------------------------

function showPanels() {
  const configured = INIT.configured === true;
  const unlocked = INIT.unlocked === true;
  const badge = $("stateBadge");
  if (unlocked) {
    badge.textContent = "Unlocked";
    badge.className = "badge open";
  } else if (configured) {
    badge.textContent = "Locked";
    badge.className = "badge locked";
  } else {
    badge.textContent = "Not set up";
    badge.className = "badge locked";
  }
  $("setupPanel").classList.toggle("hidden", configured);
  $("unlockPanel").classList.toggle("hidden", !configured || unlocked);
  $("resetPanel").classList.toggle("hidden", !configured || unlocked);
  $("mainPanel").classList.toggle("hidden", !unlocked);
}

// --- The list ---------------------------------------------------------------

const ENTRIES = Array.isArray(INIT.entries) ? INIT.entries.filter((e) => e && typeof e === "object") : [];

function text(value) {
  return typeof value === "string" ? value : "";
}

function labelsOf(entry) {
  return Array.isArray(entry.field_labels) ? entry.field_labels.map(text) : [];
}

// The site address as the list shows it: host without "www.", then the path
// (long ones shortened in the middle) and "?…" for a query or fragment; text
// that is no absolute URL is shown as it is, cut after 80 characters.
function shortSite(raw) {
  const site = text(raw).trim();
  if (!site) return "";
  let url;
  try {
    url = new URL(site);
  } catch (e) {
    const chars = Array.from(site);
    return chars.length > 80 ? chars.slice(0, 79).join("") + "…" : site;
  }
  const host = url.host.replace(/^www\./i, "");
  let rest = url.pathname === "/" ? "" : url.pathname;
  if (url.search || url.hash) rest += "?…";
  const chars = Array.from(rest);
  if (chars.length > 56) rest = chars.slice(0, 31).join("") + "…" + chars.slice(-24).join("");
  return host + rest;
}

function matchesQuery(entry, query) {
  if (!query) return true;
  const haystack = [text(entry.title), text(entry.site_url)].concat(labelsOf(entry)).join(" ").toLowerCase();
  return haystack.includes(query);
}

function sortEntries(entries, order) {
  const sorted = entries.slice();
  if (order === "recent") {
    sorted.sort((a, b) => {
      const x = text(a.updated_at);
      const y = text(b.updated_at);
      return x < y ? 1 : x > y ? -1 : 0;
    });
  } else {
    const key = order === "site" ? "site_url" : "title";
    sorted.sort((a, b) => text(a[key]).toLowerCase().localeCompare(text(b[key]).toLowerCase()));
  }
  return sorted;
}

function entryItem(entry) {
  const count = Number(entry.field_count) || 0;
  const site = shortSite(entry.site_url);
  const pills = labelsOf(entry).map((label) => '<span class="pill">' + esc(label) + "</span>").join("");
  return (
    '<li class="entry">' +
    '<div class="entry-main">' +
    '<div class="entry-title">' + esc(text(entry.title) || "Untitled") + "</div>" +
    '<div class="entry-site" title="' + esc(text(entry.site_url)) + '">' + esc(site || "No URL") +
    " · " + count + " field(s)</div>" +
    '<div class="entry-labels">' + pills + "</div>" +
    "</div>" +
    '<button type="button" class="entry-edit" data-id="' + esc(text(entry.id)) + '">Edit</button>' +
    "</li>"
  );
}

function renderList() {
  const summary = $("listSummary");
  const list = $("entryList");
  if (ENTRIES.length === 0) {
    $("listTools").classList.add("hidden");
    summary.textContent = "No entries yet. Click New login to store your first site.";
    list.innerHTML = "";
    return;
  }
  $("listTools").classList.remove("hidden");
  const query = $("entrySearch").value.trim().toLowerCase();
  const shown = sortEntries(ENTRIES.filter((e) => matchesQuery(e, query)), $("entrySort").value);
  if (shown.length < ENTRIES.length) {
    summary.textContent = shown.length + " of " + ENTRIES.length + " saved logins";
  } else {
    summary.textContent = ENTRIES.length + " saved login" + (ENTRIES.length === 1 ? "" : "s");
  }
  list.innerHTML = shown.map(entryItem).join("");
}

// Rows that could not be read under the key: each can only be deleted.
const UNREADABLE = Array.isArray(INIT.unreadable_entry_ids)
  ? INIT.unreadable_entry_ids.filter((id) => typeof id === "string")
  : [];

function unreadableItem(id) {
  return (
    '<li class="entry">' +
    '<div class="entry-main">' +
    '<div class="entry-title">Unreadable login</div>' +
    '<div class="entry-site">' + esc(id) + "</div>" +
    "</div>" +
    '<button type="button" class="entry-delete danger" data-id="' + esc(id) + '">Delete</button>' +
    "</li>"
  );
}

function renderUnreadable() {
  $("unreadablePanel").classList.toggle("hidden", UNREADABLE.length === 0);
  $("unreadableList").innerHTML = UNREADABLE.map(unreadableItem).join("");
}

function deleteUnreadable(id) {
  if (!window.confirm("Delete this unreadable login permanently?")) return;
  navigate(actionUrl("orvanta://vault-delete", { id }));
}

// --- The editor -------------------------------------------------------------

const KINDS = [
  ["text", "Text"],
  ["secret", "Secret"],
  ["email", "Email"],
  ["url", "URL"],
];

// The entry being edited, as loaded; null for a new one.
let editing = null;
// The value input the generator was opened for, if any.
let generatorTarget = null;

// A value below n, equally likely, from the browser's cryptographic source:
// 32-bit values at or above the largest multiple of n below 2^32 are drawn
// again.
function randomBelow(n) {
  const limit = Math.floor(0x100000000 / n) * n;
  const word = new Uint32Array(1);
  for (;;) {
    crypto.getRandomValues(word);
    if (word[0] < limit) return word[0] % n;
  }
}

function newFieldId() {
  const digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  let id = "f_";
  for (let i = 0; i < 8; i++) id += digits[randomBelow(digits.length)];
  return id;
}

function kindOptions(kind) {
  let known = false;
  let html = KINDS.map(([value, label]) => {
    const selected = value === kind;
    known = known || selected;
    return '<option value="' + value + '"' + (selected ? " selected" : "") + ">" + label + "</option>";
  }).join("");
  // A kind the page does not know is kept as it is.
  if (!known) html += '<option value="' + esc(kind) + '" selected>' + esc(kind) + "</option>";
  return html;
}

function fieldRow(field) {
  const row = document.createElement("div");
  row.className = "field-row";
  row.dataset.id = text(field.id) || newFieldId();
  const kind = text(field.kind) || "text";
  const secret = kind === "secret";
  row.innerHTML =
    '<label>Label<input class="row-label" type="text" placeholder="Email, PIN, …" autocomplete="off" /></label>' +
    '<label>Value<input class="row-value" type="' + (secret ? "password" : "text") +
    '" autocomplete="off" spellcheck="false" /></label>' +
    '<label>Type<select class="row-kind">' + kindOptions(kind) + "</select></label>" +
    '<span class="row-buttons">' +
    (secret
      ? '<button type="button" class="row-generate">Generate</button>' +
        '<button type="button" class="row-toggle">Show</button>'
      : "") +
    '<button type="button" class="row-remove">Remove</button></span>';
  row.querySelector(".row-label").value = text(field.label);
  row.querySelector(".row-value").value = text(field.value);
  return row;
}

function readRow(row) {
  return {
    id: row.dataset.id,
    label: row.querySelector(".row-label").value.trim(),
    value: row.querySelector(".row-value").value,
    kind: row.querySelector(".row-kind").value,
  };
}

function onFieldsClick(event) {
  const button = event.target.closest("button");
  if (!button) return;
  const row = button.closest(".field-row");
  const value = row.querySelector(".row-value");
  if (button.classList.contains("row-remove")) {
    row.remove();
  } else if (button.classList.contains("row-toggle")) {
    const hidden = value.type === "password";
    value.type = hidden ? "text" : "password";
    button.textContent = hidden ? "Hide" : "Show";
  } else if (button.classList.contains("row-generate")) {
    openGenerator(value);
  }
}

// A new kind changes the row's buttons and whether its value is hidden.
function onFieldsChange(event) {
  if (!event.target.classList.contains("row-kind")) return;
  const row = event.target.closest(".field-row");
  row.replaceWith(fieldRow(readRow(row)));
}

function openEditor(entry) {
  const stored = entry && typeof entry === "object" && text(entry.id) !== "" ? entry : null;
  const source = entry && typeof entry === "object" ? entry : {};
  editing = stored;
  $("editorTitle").textContent = stored ? "Edit login" : "New login";
  $("entryTitle").value = text(source.title);
  $("entrySite").value = text(source.site_url);
  $("entryNotes").value = text(source.notes);
  const fields = Array.isArray(source.fields) && source.fields.length > 0
    ? source.fields.filter((f) => f && typeof f === "object")
    : [
        { label: "Username", value: "", kind: "text" },
        { label: "Password", value: "", kind: "secret" },
      ];
  const editor = $("fieldsEditor");
  editor.innerHTML = "";
  for (const field of fields) editor.appendChild(fieldRow(field));
  $("deleteEntryBtn").classList.toggle("hidden", !stored);
  $("editorPanel").classList.remove("hidden");
  $("listPanel").classList.add("hidden");
}

function closeEditor() {
  editing = null;
  $("fieldsEditor").innerHTML = "";
  $("editorPanel").classList.add("hidden");
  $("listPanel").classList.remove("hidden");
}

function saveEntry() {
  const rows = Array.from($("fieldsEditor").querySelectorAll(".field-row"));
  if (rows.length === 0) {
    setStatus("Add at least one field.", "err");
    return;
  }
  // A stored entry keeps its further addresses and creation time.
  const entry = {
    id: editing ? text(editing.id) : "",
    title: $("entryTitle").value.trim(),
    site_url: $("entrySite").value.trim(),
    fields: rows.map(readRow),
    notes: $("entryNotes").value,
    related_urls: editing && Array.isArray(editing.related_urls) ? editing.related_urls.filter((u) => typeof u === "string") : [],
    created_at: editing ? text(editing.created_at) : "",
    updated_at: "",
  };
  sendBusy($("saveEntryBtn"), "Saving…", "", actionUrl("orvanta://vault-save", { entry }));
}

function deleteEntry() {
  if (!editing) return;
  if (!window.confirm("Delete this login permanently?")) return;
  navigate(actionUrl("orvanta://vault-delete", { id: text(editing.id) }));
}

function openSite() {
  const site = $("entrySite").value.trim();
  if (!site) {
    setStatus("Enter a site URL first.", "err");
    return;
  }
  let url = "orvanta://open-tab?url=" + encodeURIComponent(site);
  if (editing) url += "&fill=" + encodeURIComponent(text(editing.id));
  navigate(url);
}

// @insert password_generator.js
// --- Start --------------------------------------------------------------------

function setupVault() {
  const payload = { masterPassword: $("setupPass").value, masterPasswordConfirm: $("setupPass2").value };
  sendBusy($("setupBtn"), "Creating vault…", "Securing your vault — this may take a few seconds.",
           actionUrl("orvanta://vault-setup", payload));
}

function unlockVault() {
  const password = $("unlockPass").value;
  if (!password) {
    setStatus("Enter your master password.", "err");
    return;
  }
  sendBusy($("unlockBtn"), "Unlocking…", "Checking master password — this may take a few seconds.",
           actionUrl("orvanta://vault-unlock", { masterPassword: password }), "Could not start unlock. Try again.");
}

function resetVault() {
  if (!window.confirm("Reset the vault? All saved logins will be permanently deleted.")) return;
  sendBusy($("resetBtn"), "Resetting…", "Removing vault data…",
           actionUrl("orvanta://vault-reset", { confirmPhrase: $("resetConfirm").value }));
}

function wire() {
  $("setupBtn").addEventListener("click", setupVault);
  $("unlockBtn").addEventListener("click", unlockVault);
  $("unlockPass").addEventListener("keydown", (e) => {
    if (e.key === "Enter") unlockVault();
  });
  $("resetBtn").addEventListener("click", resetVault);
  $("lockBtn").addEventListener("click", () => navigate("orvanta://vault-lock"));
  $("newEntryBtn").addEventListener("click", () => openEditor(null));
  $("genOpenBtn").addEventListener("click", () => openGenerator(null));
  $("entrySearch").addEventListener("input", renderList);
  $("entrySort").addEventListener("change", renderList);
  $("entryList").addEventListener("click", (e) => {
    const button = e.target.closest("button.entry-edit");
    if (button) navigate("orvanta://vault-edit?id=" + encodeURIComponent(button.dataset.id));
  });
  $("unreadableList").addEventListener("click", (e) => {
    const button = e.target.closest("button.entry-delete");
    if (button) deleteUnreadable(button.dataset.id);
  });
  $("fieldsEditor").addEventListener("click", onFieldsClick);
  $("fieldsEditor").addEventListener("change", onFieldsChange);
  $("addFieldBtn").addEventListener("click", () => {
    $("fieldsEditor").appendChild(fieldRow({ label: "", value: "", kind: "text" }));
  });
  $("saveEntryBtn").addEventListener("click", saveEntry);
  $("cancelEditBtn").addEventListener("click", closeEditor);
  $("deleteEntryBtn").addEventListener("click", deleteEntry);
  $("openSiteBtn").addEventListener("click", openSite);
  $("genRefreshBtn").addEventListener("click", regenerate);
  $("genLengthRange").addEventListener("input", () => {
    showLength(clampLength($("genLengthRange").value));
    regenerate();
  });
  $("genLength").addEventListener("change", () => {
    showLength(clampLength($("genLength").value));
    regenerate();
  });
  for (const id of ["genUpper", "genLower", "genDigits", "genSymbols", "genNoLookalike"]) {
    $(id).addEventListener("change", regenerate);
  }
  for (const id of ["genSymbolSet", "genExtra", "genExclude"]) $(id).addEventListener("input", regenerate);
  $("genCloseBtn").addEventListener("click", closeGenerator);
  $("genDialog").addEventListener("close", () => {
    $("genOutput").value = "";
    generatorTarget = null;
  });
  $("genCopyBtn").addEventListener("click", copyPassword);
  $("genUseBtn").addEventListener("click", usePassword);
}

showPanels();
wire();
if (text(INIT.status_message) !== "") setStatus(INIT.status_message, INIT.status_ok === false ? "err" : "ok");
renderList();
renderUnreadable();
// The browser may hand a decrypted entry over after load, so that the entry
// never becomes part of the page text.
window.__orvantaVaultEdit = function (entry) {
  openEditor(entry);
};
if (INIT.edit_entry && typeof INIT.edit_entry === "object") openEditor(INIT.edit_entry);
// The master password field of the panel shown has the focus, so that the
// user can type at once.
for (const id of ["unlockPass", "setupPass"]) {
  const field = $(id);
  if (field && !field.closest(".hidden")) {
    field.focus();
    break;
  }
}
