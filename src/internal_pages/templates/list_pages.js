// Display rules shared by the history and bookmarks pages.

// The language the page was translated into, for dates and sorting.
const LOCALE = (() => {
  const lang = document.documentElement.lang || "en";
  try {
    return Intl.DateTimeFormat.supportedLocalesOf([lang]).length ? lang : undefined;
  } catch (e) {
    return undefined;
  }
})();
const collator = new Intl.Collator(LOCALE);
const byLabel = (a, b) => collator.compare(a, b);

const WWW = /^www\./i;

// Groups and counts: trimmed, lower-cased, without "www.".
function hostKey(host) {
  return String(host || "").trim().toLowerCase().replace(WWW, "") || "unknown";
}

function displayHost(host) {
  return displayHostname(String(host || "").trim().replace(WWW, "")) || pageText("unknownSite");
}

// Host without "www.", then the path and "?…" when there is a query or
// fragment; long paths keep their start and end.
function displayUrl(url) {
  const raw = String(url || "").trim();
  let parsed = null;
  try {
    parsed = new URL(raw);
  } catch (e) {
    parsed = null;
  }
  if (!parsed) return raw.length > 80 ? raw.slice(0, 79) + "…" : raw;
  let path = parsed.pathname === "/" ? "" : parsed.pathname;
  if (parsed.search || parsed.hash) path += "?…";
  if (path.length > 56) path = path.slice(0, 31) + "…" + path.slice(-24);
  return displayHostname(parsed.hostname.replace(WWW, "")) + path;
}

// The trimmed title; the host for a missing title or one that only repeats
// the URL.
function displayTitle(title, url, host) {
  const t = String(title || "").trim();
  if (!t || t === String(url || "").trim()) return displayHostname(String(host || "").trim()) || pageText("untitled");
  return t;
}

function localDate(text) {
  const date = new Date(String(text || ""));
  return Number.isNaN(date.getTime()) ? null : date;
}

function matches(query, fields) {
  return !query || fields.some((field) => String(field || "").toLowerCase().includes(query));
}
