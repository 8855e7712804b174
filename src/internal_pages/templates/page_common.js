// Helpers every internal page script shares.

// The page data embedded as Base64 of UTF-8 JSON; an empty object when it is
// missing or cannot be decoded, so the page always starts.
function readInit(b64) {
  try {
    const binary = atob(b64);
    let text;
    if (typeof TextDecoder === "function") {
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
      text = new TextDecoder("utf-8").decode(bytes);
    } else {
      text = decodeURIComponent(escape(binary));
    }
    const value = JSON.parse(text);
    return value !== null && typeof value === "object" ? value : {};
  } catch (e) {
    return {};
  }
}

// Text made safe for insertion into markup.
function esc(value) {
  return String(value)
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;");
}

// Shows the outcome of the last action in a status element: green when ok
// is true, red when it is false, neutral otherwise. An empty message leaves
// the element as it is.
function showStatus(element, message, ok) {
  if (!element || !message) return;
  element.textContent = message;
  element.classList.remove("ok", "err");
  if (ok === true) element.classList.add("ok");
  if (ok === false) element.classList.add("err");
}

// Leaves the page for one of the browser's actions, for example
// go("history-clear", {scope: "all"}).
function go(action, params) {
  const query = new URLSearchParams(params || {}).toString();
  window.location.href = "orvanta://" + action + (query ? "?" + query : "");
}

// A text the page script shows, kept in the page's hidden `#texts` element
// (one `<span data-k="key">` per text) so that the page's translation
// reaches it. `values` fill the text's `{name}` marks.
function pageText(key, values) {
  const element = document.querySelector('#texts [data-k="' + key + '"]');
  const textValue = element ? element.textContent : key;
  if (!values) return textValue;
  return textValue.replace(/\{(\w+)\}/g, (mark, name) => (name in values ? String(values[name]) : mark));
}

// One Punycode label (the part after "xn--") decoded to Unicode, or null
// when it is not valid Punycode.
function decodePunycode(input) {
  const base = 36, tMin = 1, tMax = 26, skew = 38, damp = 700;
  const adapt = (delta, points, first) => {
    delta = first ? Math.floor(delta / damp) : delta >> 1;
    delta += Math.floor(delta / points);
    let k = 0;
    for (; delta > ((base - tMin) * tMax) >> 1; k += base) delta = Math.floor(delta / (base - tMin));
    return k + Math.floor(((base - tMin + 1) * delta) / (delta + skew));
  };
  const digit = (c) => (c >= 48 && c <= 57 ? c - 22 : c >= 65 && c <= 90 ? c - 65 : c >= 97 && c <= 122 ? c - 97 : base);
  const end = input.lastIndexOf("-");
  const output = end > 0 ? [...input.slice(0, end)].map((c) => c.codePointAt(0)) : [];
  if (output.some((c) => c >= 0x80)) return null;
  let n = 128, i = 0, bias = 72;
  for (let at = end > 0 ? end + 1 : 0; at < input.length;) {
    const oldI = i;
    for (let w = 1, k = base; ; k += base) {
      if (at >= input.length) return null;
      const d = digit(input.charCodeAt(at++));
      if (d >= base) return null;
      i += d * w;
      const t = k <= bias ? tMin : k >= bias + tMax ? tMax : k - bias;
      if (d < t) break;
      w *= base - t;
      if (i > 0x10ffff * 64) return null;
    }
    bias = adapt(i - oldI, output.length + 1, oldI === 0);
    n += Math.floor(i / (output.length + 1));
    i %= output.length + 1;
    if (n > 0x10ffff) return null;
    output.splice(i++, 0, n);
  }
  return String.fromCodePoint(...output);
}

// A host name as people read it: Punycode labels ("xn--…") in Unicode. A
// label that does not decode stays as it is.
function displayHostname(host) {
  return String(host || "").split(".").map((label) => {
    if (!/^xn--/i.test(label)) return label;
    const decoded = decodePunycode(label.slice(4));
    return decoded ? decoded : label;
  }).join(".");
}
