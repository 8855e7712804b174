// Site icons for the list pages. Each host's icon is looked for at the site
// itself (favicon.ico, then apple-touch-icon.png) and then at a search
// engine's favicon service; a built-in globe stands in when none loads.
const FAVICON_SERVICE = "https://www.google.com/s2/favicons?sz=64&domain=";
const GLOBE_SVG =
  '<svg class="world-favicon" viewBox="0 0 24 24" aria-hidden="true">' +
  '<circle cx="12" cy="12" r="11" fill="#1a73e8"/>' +
  '<ellipse cx="12" cy="12" rx="4.5" ry="10" fill="none" stroke="#fff" stroke-width="1.5"/>' +
  '<line x1="1.5" y1="12" x2="22.5" y2="12" stroke="#fff" stroke-width="1.5"/>' +
  '<line x1="12" y1="1" x2="12" y2="23" stroke="#fff" stroke-width="1.5"/></svg>';

function faviconCandidates(host) {
  return [
    "https://" + host + "/favicon.ico",
    "https://" + host + "/apple-touch-icon.png",
    FAVICON_SERVICE + encodeURIComponent(host),
  ];
}

// Markup of the icon of `host`: the first candidate, with the others kept
// for when it fails; the globe when there is no host.
function faviconHtml(host) {
  const name = String(host || "").trim();
  if (!name) return GLOBE_SVG;
  const [first, ...rest] = faviconCandidates(name);
  return '<img src="' + esc(first) + '" alt="" loading="lazy" referrerpolicy="no-referrer" data-host="' +
    esc(name) + '" data-fallbacks="' + esc(rest.join("||")) + '" />';
}

function nextFavicon(img) {
  const rest = (img.getAttribute("data-fallbacks") || "").split("||").filter(Boolean);
  if (rest.length === 0) {
    const holder = document.createElement("span");
    holder.innerHTML = GLOBE_SVG;
    img.replaceWith(holder.firstChild);
    return;
  }
  img.setAttribute("data-fallbacks", rest.slice(1).join("||"));
  img.src = rest[0];
}

// Image events do not bubble; listening in the capture phase sees them all.
document.addEventListener("error", (event) => {
  const img = event.target;
  if (img instanceof HTMLImageElement && img.hasAttribute("data-host")) nextFavicon(img);
}, true);
document.addEventListener("load", (event) => {
  const img = event.target;
  if (!(img instanceof HTMLImageElement) || !img.hasAttribute("data-host")) return;
  // The service answers unknown hosts with a tiny placeholder.
  if (img.src.startsWith(FAVICON_SERVICE) && img.naturalWidth <= 16 && img.naturalHeight <= 16) nextFavicon(img);
}, true);
