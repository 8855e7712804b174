// The bookmarks page: search, sort and grouping over `data`. A group's cards
// are built only when it is first opened, a few per animation frame, so a
// large collection never blocks the page.
const $ = (id) => document.getElementById(id);
const BATCH = 48;
const REMOVE_DELAY_MS = 470;

// The row with its URL's host as the browser's URL parser sees it.
function withHost(row) {
  let host = "";
  try {
    host = new URL(String(row.url || "")).hostname;
  } catch (e) {
    host = "";
  }
  return Object.assign({}, row, { host });
}

function bookmarkTitle(row) {
  const title = String(row.title || "").trim();
  const host = row.host;
  if (host && (title === host || title === host.replace(WWW, ""))) return host;
  if (/^https?:\/\//.test(title)) return host || title;
  return displayTitle(title, row.url, host);
}

function addedAt(text) {
  const date = localDate(text);
  if (!date) return String(text || "");
  return date.toLocaleString(LOCALE, { dateStyle: "medium", timeStyle: "short" });
}

const SORTS = {
  date: (a, b) => (a.created_at < b.created_at ? 1 : a.created_at > b.created_at ? -1 : 0),
  url: (a, b) => byLabel(String(a.url || ""), String(b.url || "")),
  title: (a, b) => byLabel(bookmarkTitle(a), bookmarkTitle(b)),
  workspace: (a, b) =>
    byLabel(String(a.workspace_name || "").toLowerCase(), String(b.workspace_name || "").toLowerCase()) ||
    byLabel(String(a.title || a.url || ""), String(b.title || b.url || "")),
};

function groupLabel(row, by) {
  if (by === "workspace") return row.workspace_name || pageText("noWorkspace");
  if (by === "domain") return displayHostname(row.host) || pageText("unknownDomain");
  if (by === "month") {
    const date = localDate(row.created_at);
    return date ? date.toLocaleDateString(LOCALE, { month: "long", year: "numeric" }) : pageText("unknownDate");
  }
  return "";
}

function cardHtml(row) {
  const title = bookmarkTitle(row);
  const url = String(row.url || "");
  const workspace = String(row.workspace_name || "");
  return '<article class="card bookmark" data-id="' + esc(row.id || "") + '">' +
    '<div class="card-top"><span class="thumb">' + faviconHtml(row.host) + "</span>" +
    '<div class="card-text"><div class="row-title" dir="auto">' + esc(title) + "</div>" +
    '<div class="row-url" dir="ltr" title="' + esc(url) + '">' + esc(displayUrl(url)) + "</div></div></div>" +
    '<div class="card-meta"><span>' + esc(pageText("added", { date: "\u0000" })).replace("\u0000", "<bdi>" +
      esc(addedAt(row.created_at)) + "</bdi>") + "</span>" +
    (workspace ? '<bdi class="chip" dir="auto">' + esc(workspace) + "</bdi>" : "") + "</div>" +
    '<div class="row-actions">' +
    '<button class="btn small" type="button" data-act="open" data-url="' + esc(url) + '" title="' +
    esc(pageText("openInTab", { title })) + '">' + esc(pageText("open")) + "</button>" +
    '<button class="btn small" type="button" data-act="remove" data-id="' + esc(row.id || "") +
    '" title="' + esc(pageText("removeBookmark")) + '">' + esc(pageText("remove")) + "</button></div></article>";
}

let groups = [];

// Fills a group's card grid, one batch per animation frame.
function fillGroup(details) {
  if (details.dataset.built) return;
  details.dataset.built = "1";
  const group = groups[Number(details.dataset.index)];
  const grid = details.querySelector(".cards");
  let next = 0;
  const step = () => {
    if (!details.isConnected) return;
    const end = Math.min(next + BATCH, group.rows.length);
    grid.insertAdjacentHTML("beforeend", group.rows.slice(next, end).map(cardHtml).join(""));
    next = end;
    if (next < group.rows.length) requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

function showStats(rows, searching, by) {
  const stats = [["statBookmarks", rows.length]];
  if (by !== "none" && groups.length > 1) stats.push(["statGroups", groups.length]);
  stats.push(["statDomains", new Set(rows.map((row) => row.host).filter(Boolean)).size]);
  if (searching) stats.push(["statFiltered", rows.length]);
  $("stats").innerHTML = stats.map(([key, n]) => "<span>" + esc(pageText(key, { n })) + "</span>").join("");
}

function render() {
  const raw = $("search").value;
  const query = raw.trim().toLowerCase();
  $("searchWrap").classList.toggle("has-value", raw.length > 0);
  const by = $("groupBy").value;
  const rows = data.filter((row) => matches(query, [row.title, row.url, row.workspace_name, row.host]))
    .sort(SORTS[$("sort").value] || SORTS.date);
  if (by === "none") {
    groups = rows.length ? [{ label: "", rows }] : [];
  } else {
    const byLabelMap = new Map();
    for (const row of rows) {
      const label = groupLabel(row, by);
      if (!byLabelMap.has(label)) byLabelMap.set(label, []);
      byLabelMap.get(label).push(row);
    }
    groups = [...byLabelMap].sort((a, b) => byLabel(a[0], b[0])).map(([label, groupRows]) => ({ label, rows: groupRows }));
  }
  showStats(rows, query !== "", by);
  const container = $("groups");
  if (rows.length === 0) {
    const [title, hint] = query ? ["noMatch", "noMatchHint"] : ["empty", "emptyHint"];
    container.innerHTML = '<div class="empty-box card"><strong>' + esc(pageText(title)) + "</strong><span>" +
      esc(pageText(hint)) + "</span></div>";
    return;
  }
  container.innerHTML = groups.map((group, index) =>
    '<details class="group' + (by === "none" ? " flat" : "") + '" data-index="' + index + '"' +
    (index === 0 ? " open" : "") + '><summary><bdi class="label" dir="auto">' + esc(group.label) +
    '</bdi><span class="count">' + group.rows.length + '</span></summary><div class="cards"></div></details>').join("");
  for (const details of container.querySelectorAll("details.group")) {
    details.addEventListener("toggle", () => {
      if (details.open) fillGroup(details);
    });
    if (details.open) fillGroup(details);
  }
}

function removeBookmark(button) {
  const card = button.closest(".card");
  if (card) card.classList.add("removing");
  const id = button.dataset.id;
  setTimeout(() => {
    const link = $("navLink");
    link.href = "orvanta://delete-bookmark?" + new URLSearchParams({ id }).toString();
    link.click();
  }, REMOVE_DELAY_MS);
}

document.addEventListener("click", (event) => {
  const target = event.target instanceof Element ? event.target : null;
  const action = target && target.closest("[data-act]");
  if (!action) return;
  if (action.dataset.act === "open") go("open-tab", { url: action.dataset.url });
  if (action.dataset.act === "remove") removeBookmark(action);
});
document.addEventListener("keydown", (event) => {
  if (event.key === "/" && document.activeElement !== $("search")) {
    event.preventDefault();
    $("search").focus();
  }
});
$("search").addEventListener("input", render);
$("searchClear").addEventListener("click", () => {
  $("search").value = "";
  render();
  $("search").focus();
});
$("sort").addEventListener("change", render);
$("groupBy").addEventListener("change", render);
render();
