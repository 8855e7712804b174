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
