// The history page: visits grouped by period and then by site, with search,
// small charts and the clear menu. Clearing and removing are requested from
// the shell by navigation. A period's rows are built only when it is opened,
// and the search applies once typing pauses, so a long history stays quick.
const data = (() => {
  const element = document.getElementById("history-data");
  const raw = element ? element.textContent.trim() : "";
  if (!raw) return [];
  try {
    const rows = JSON.parse(raw);
    return Array.isArray(rows) ? rows.filter((row) => row !== null && typeof row === "object") : [];
  } catch (e) {
    return [];
  }
})();

const $ = (id) => document.getElementById(id);
const PERIODS = ["today", "this-week", "this-month", "last-month", "last-6-months", "this-year", "older"]
  .map((key) => [key, pageText("period-" + key)]);
const PERIOD_LABEL = new Map(PERIODS);
const insightsSub = $("insightsSub");
const SUBTITLE_ALL = insightsSub.textContent;
const SUBTITLE_SEARCH = pageText("subtitleSearch");
const BATCH = 24;
const SEARCH_DELAY_MS = 120;

// Period boundaries in local time, from the newest to the oldest.
function periodBoundaries(now) {
  const y = now.getFullYear();
  const m = now.getMonth();
  const d = now.getDate();
  return [
    ["today", new Date(y, m, d)],
    ["this-week", new Date(y, m, d - now.getDay())],
    ["this-month", new Date(y, m, 1)],
    ["last-month", new Date(y, m - 1, 1)],
    ["last-6-months", new Date(y, m - 6, d)],
    ["this-year", new Date(y, 0, 1)],
  ];
}

function periodOf(row, boundaries) {
  const date = localDate(row.visited_at);
  if (!date) return "older";
  for (const [key, start] of boundaries) {
    if (date.getTime() >= start.getTime()) return key;
  }
  return "older";
}

function visitTime(text) {
  const date = localDate(text);
  if (!date) return String(text || "");
  return date.toLocaleString(LOCALE, { month: "short", day: "numeric", hour: "numeric", minute: "2-digit" });
}

function rowHtml(row) {
  const host = String(row.host || "");
  const url = String(row.url || "");
  const workspace = String(row.workspace_name || "");
  return '<article class="entry" data-id="' + esc(row.id || "") + '">' +
    '<span class="favicon">' + faviconHtml(host) + "</span>" +
    '<div class="entry-main">' +
    '<div class="row-title" dir="auto">' + esc(displayTitle(row.title, url, host)) + "</div>" +
    '<div class="row-url" dir="ltr" title="' + esc(url) + '">' + esc(displayUrl(url)) + "</div>" +
    '<div class="entry-meta"><time><bdi>' + esc(visitTime(row.visited_at)) + "</bdi></time>" +
    (workspace ? '<bdi class="chip" dir="auto">' + esc(workspace) + "</bdi>" : "") + "</div></div>" +
    '<div class="row-actions">' +
    '<button class="btn small" type="button" data-act="open" data-url="' + esc(url) + '">Open</button>' +
    '<button class="btn small" type="button" data-act="remove" data-id="' + esc(row.id || "") + '">Remove</button>' +
    "</div></article>";
}

// Rows grouped by period (in display order, empty periods left out), then by
// host key, site groups newest first.
function groupRows(rows, now) {
  const boundaries = periodBoundaries(now);
  const byPeriod = new Map(PERIODS.map(([key]) => [key, []]));
  for (const row of rows) byPeriod.get(periodOf(row, boundaries)).push(row);
  const periods = [];
  for (const [key, periodRows] of byPeriod) {
    if (periodRows.length === 0) continue;
    const sites = new Map();
    for (const row of periodRows) {
      const k = hostKey(row.host);
      if (!sites.has(k)) sites.set(k, { key: k, label: displayHost(row.host), rows: [], latest: 0 });
      const site = sites.get(k);
      site.rows.push(row);
      const date = localDate(row.visited_at);
      site.latest = Math.max(site.latest, date ? date.getTime() : 0);
    }
    const ordered = [...sites.values()].sort((a, b) => b.latest - a.latest || byLabel(a.label, b.label));
    periods.push({ key, label: PERIOD_LABEL.get(key), rows: periodRows, sites: ordered });
  }
  return periods;
}

function siteHtml(site, rows) {
  return '<div class="group-wrap">' +
    '<details class="domain-group" open data-host="' + esc(site.key) + '">' +
    '<summary><span class="group-favicon">' + faviconHtml(site.key === "unknown" ? "" : site.key) + "</span>" +
    '<bdi class="label" dir="auto">' + esc(site.label) + '</bdi><span class="count">' + site.rows.length + "</span></summary>" +
    '<div class="domain-body">' + rows.map(rowHtml).join("") + "</div></details>" +
    '<button class="btn small group-clear" type="button" data-clear="domain" data-value="' + esc(site.key) + '">Clear</button>' +
    "</div>";
}

// Period groups hold no sites until they are first opened; only the first
// group is open at first.
function listHtml(periods) {
  // A group's clear button sits beside its summary, not inside it: a
  // summary is itself a control and must not hold another.
  return periods.map((period, index) =>
    '<div class="group-wrap">' +
    '<details class="period-group" data-index="' + index + '" data-period="' + period.key + '"' +
    (period.key === "today" ? " open" : "") + ">" +
    '<summary><span class="label">' + esc(period.label) + '</span><span class="count">' + period.rows.length + "</span></summary>" +
    '<div class="period-body"></div></details>' +
    '<button class="btn small group-clear" type="button" data-clear="period" data-value="' + period.key + '">Clear period</button>' +
    "</div>").join("");
}

let shown = []; // the period groups of the list, in its order
let searchTimer = 0;

// Fills a period group with its site groups and their rows, about BATCH rows
// at a time: the first batch at once, so that the top of the list is there
// when the group opens, the rest one batch per animation frame.
function fillPeriod(details) {
  if (details.dataset.built) return;
  details.dataset.built = "1";
  const period = shown[Number(details.dataset.index)];
  const body = details.querySelector(".period-body");
  let site = 0;
  let row = 0; // rows of period.sites[site] already shown
  const step = () => {
    if (!details.isConnected) return;
    let budget = BATCH;
    if (row > 0) {
      const rows = period.sites[site].rows;
      const end = Math.min(row + budget, rows.length);
      body.lastElementChild.querySelector(".domain-body")
        .insertAdjacentHTML("beforeend", rows.slice(row, end).map(rowHtml).join(""));
      budget -= end - row;
      row = end;
      if (row === rows.length) {
        site++;
        row = 0;
      }
    }
    let html = "";
    while (budget > 0 && site < period.sites.length) {
      const rows = period.sites[site].rows;
      const end = Math.min(budget, rows.length);
      html += siteHtml(period.sites[site], rows.slice(0, end));
      budget -= end + 1;
      if (end < rows.length) {
        row = end;
        break;
      }
      site++;
    }
    if (html) body.insertAdjacentHTML("beforeend", html);
    if (site < period.sites.length) requestAnimationFrame(step);
  };
  step();
}

function emptyHtml(searching) {
  const [title, hint] = searching ? ["noMatch", "noMatchHint"] : ["empty", "emptyHint"];
  return '<div class="empty-box card"><strong>' + esc(pageText(title)) + "</strong><span>" + esc(pageText(hint)) +
    "</span></div>";
}

function barLength(count, largest) {
  return Math.max(4, Math.round((count / largest) * 100));
}

function barsHtml(items) {
  if (items.length === 0) return '<p class="empty">No data yet.</p>';
  const largest = Math.max(...items.map((item) => item.count));
  return items.map((item) =>
    '<div class="bar-row"><span class="bar-label">' + (item.icon || "") + "<bdi>" + esc(item.label) + "</bdi></span>" +
    '<span class="bar-track"><span class="bar" style="display:block;width:' + barLength(item.count, largest) + '%"></span></span>' +
    '<span class="bar-value">' + item.count + "</span></div>").join("");
}

function daysHtml(rows, now) {
  const days = [];
  for (let back = 6; back >= 0; back--) {
    const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() - back);
    days.push({ day, count: 0 });
  }
  for (const row of rows) {
    const date = localDate(row.visited_at);
    if (!date) continue;
    for (const entry of days) {
      if (date.getFullYear() === entry.day.getFullYear() && date.getMonth() === entry.day.getMonth() &&
          date.getDate() === entry.day.getDate()) entry.count++;
    }
  }
  const largest = Math.max(...days.map((entry) => entry.count));
  if (largest === 0) return '<p class="empty">No data yet.</p>';
  return days.map((entry) =>
    '<div class="column" title="' + entry.count + '"><span>' + entry.count + "</span>" +
    '<span class="column-bar" style="height:' + barLength(entry.count, largest) + '%"></span>' +
    "<span>" + esc(entry.day.toLocaleDateString(LOCALE, { weekday: "short" })) + "</span></div>").join("");
}

function showCharts(rows, periods, searching, now) {
  $("insights").hidden = rows.length === 0;
  insightsSub.textContent = searching ? SUBTITLE_SEARCH : SUBTITLE_ALL;
  const perSite = new Map();
  for (const row of rows) {
    const key = hostKey(row.host);
    if (key === "unknown") continue;
    perSite.set(key, (perSite.get(key) || 0) + 1);
  }
  const sites = [...perSite].sort((a, b) => b[1] - a[1] || byLabel(a[0], b[0])).slice(0, 8)
    .map(([key, count]) => ({ label: displayHostname(key), count, icon: '<span class="favicon">' + faviconHtml(key) + "</span>" }));
  $("chartSites").innerHTML = barsHtml(sites);
  $("chartPeriods").innerHTML = barsHtml(periods.map((p) => ({ label: p.label, count: p.rows.length })));
  $("chartDays").innerHTML = daysHtml(rows, now);
}

function showStats(rows, periods) {
  const stats = [
    ["statPages", rows.length],
    ["statPeriods", periods.length],
    ["statSites", new Set(rows.map((row) => hostKey(row.host))).size],
  ];
  $("stats").innerHTML = stats.filter(([, n]) => n !== 0)
    .map(([key, n]) => "<span>" + esc(pageText(key, { n })) + "</span>").join("");
}

// The clear menu always offers what the whole history holds.
function showClearMenu(periods) {
  $("clearPeriods").innerHTML = periods.map((p) =>
    '<button class="btn small" type="button" data-clear="period" data-value="' + p.key + '">' +
    esc(p.label + " (" + p.rows.length + ")") + "</button>").join("");
  const sites = new Map();
  for (const period of periods) {
    for (const site of period.sites) {
      const known = sites.get(site.key);
      if (known) known.count += site.rows.length;
      else sites.set(site.key, { label: site.label, count: site.rows.length });
    }
  }
  const select = $("clearDomain");
  if (sites.size === 0) {
    select.innerHTML = '<option value="">No domains</option>';
  } else {
    select.innerHTML = [...sites].map(([key, site]) =>
      '<option value="' + esc(key) + '">' + esc("\u2068" + site.label + "\u2069 (" + site.count + ")") + "</option>").join("");
  }
  $("clearDomainBtn").disabled = sites.size === 0;
}

function render() {
  clearTimeout(searchTimer);
  const now = new Date();
  const raw = $("search").value;
  const query = raw.trim().toLowerCase();
  $("searchWrap").classList.toggle("has-value", raw.length > 0);
  const rows = data.filter((row) => matches(query, [row.title, row.url, row.host, row.workspace_name]));
  const periods = groupRows(rows, now);
  shown = periods;
  const list = $("list");
  list.innerHTML = rows.length === 0 ? emptyHtml(query !== "") : listHtml(periods);
  for (const details of list.querySelectorAll("details.period-group")) {
    details.addEventListener("toggle", () => {
      if (details.open) fillPeriod(details);
    });
    if (details.open) fillPeriod(details);
  }
  showCharts(rows, periods, query !== "", now);
  showStats(rows, periods);
  return periods;
}

function clearLabel(scope, value) {
  if (scope === "period") return PERIOD_LABEL.get(value) || String(value || "");
  const row = data.find((r) => hostKey(r.host) === value);
  return row ? displayHost(row.host) : String(value || "");
}

function requestClear(scope, value) {
  if (data.length === 0) return;
  const question = scope === "all"
    ? pageText("confirmAll")
    : pageText("confirmSome", { name: clearLabel(scope, value) });
  if (!window.confirm(question)) return;
  setPanel(false);
  go("history-clear", scope === "all" ? { scope } : { scope, value });
}

// An opened panel takes the focus; closing it gives the focus back to the
// button that opened it when the focus was inside the panel.
function setPanel(open) {
  const panel = $("clearPanel");
  if (panel.hidden === !open) return;
  const hadFocus = panel.contains(document.activeElement);
  panel.hidden = !open;
  $("clearMenuBtn").setAttribute("aria-expanded", open ? "true" : "false");
  if (open) panel.querySelector("#clearPeriods button, #clearDomain, #clearAll").focus();
  else if (hadFocus || document.activeElement === document.body) $("clearMenuBtn").focus();
}

document.addEventListener("click", (event) => {
  const target = event.target instanceof Element ? event.target : null;
  if (!target) return;
  if (!target.closest("#clearPanel") && !target.closest("#clearMenuBtn")) setPanel(false);
  const clear = target.closest("[data-clear]");
  if (clear) {
    event.preventDefault();
    event.stopPropagation();
    requestClear(clear.dataset.clear, clear.dataset.value);
    return;
  }
  const action = target.closest("[data-act]");
  if (action && action.dataset.act === "open") go("open-tab", { url: action.dataset.url });
  if (action && action.dataset.act === "remove") go("history-delete", { id: action.dataset.id });
});
$("clearMenuBtn").addEventListener("click", () => setPanel($("clearPanel").hidden));
$("clearClose").addEventListener("click", () => setPanel(false));
$("clearDomainBtn").addEventListener("click", () => {
  const value = $("clearDomain").value;
  if (value) requestClear("domain", value);
});
$("clearAll").addEventListener("click", () => requestClear("all"));
document.addEventListener("keydown", (event) => {
  if (event.key === "Escape") setPanel(false);
});
// The list follows the search once typing pauses.
$("search").addEventListener("input", () => {
  $("searchWrap").classList.toggle("has-value", $("search").value.length > 0);
  clearTimeout(searchTimer);
  searchTimer = setTimeout(render, SEARCH_DELAY_MS);
});
$("searchClear").addEventListener("click", () => {
  $("search").value = "";
  render();
  $("search").focus();
});

const first = render();
showClearMenu($("search").value.trim() === "" ? first : groupRows(data, new Date()));
