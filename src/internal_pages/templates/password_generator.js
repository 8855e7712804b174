// --- The password generator -------------------------------------------------

const GENERATOR_KEY = "orvanta.vault.generator";
const DEFAULT_SYMBOLS = "!@#$%^&*()-_=+[]{};:,.?/~";
const LOOKALIKES = "0Oo1lI|";
const GENERATOR_ERRORS = {
  none: "Choose at least one kind of character to use.",
  empty: "One of the chosen kinds has no characters left after your exclusions.",
  short: "Make the password longer to fit every kind of character you chose.",
};

function clampLength(value) {
  const n = Math.round(Number(value));
  if (!Number.isFinite(n)) return 20;
  return Math.min(128, Math.max(6, n));
}

// The chosen groups, each reduced to its distinct characters that are
// neither excluded nor white space; or {error}.
function generatorGroups(options) {
  const excluded = new Set(Array.from(text(options.exclude)));
  if (options.noLookalike) for (const c of LOOKALIKES) excluded.add(c);
  const chosen = [];
  if (options.upper) chosen.push("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  if (options.lower) chosen.push("abcdefghijklmnopqrstuvwxyz");
  if (options.digits) chosen.push("0123456789");
  if (options.symbols) chosen.push(text(options.symbolSet));
  if (text(options.extra).trim() !== "") chosen.push(text(options.extra));
  if (chosen.length === 0) return { error: GENERATOR_ERRORS.none };
  const groups = chosen.map((g) => Array.from(new Set(Array.from(g))).filter((c) => !excluded.has(c) && !/\s/u.test(c)));
  if (groups.some((g) => g.length === 0)) return { error: GENERATOR_ERRORS.empty };
  if (groups.length > options.length) return { error: GENERATOR_ERRORS.short };
  return { groups };
}

// A password for `options` (whose length is already clamped): one character
// of each chosen group, the rest from the pool of all of them, shuffled
// (Fisher–Yates). `below(n)` draws a whole number under n. Returns
// {password, poolSize, bits} or {error}.
function generatePassword(options, below) {
  const draw = below || randomBelow;
  const chosen = generatorGroups(options);
  if (chosen.error) return chosen;
  const length = options.length;
  const pool = Array.from(new Set([].concat(...chosen.groups)));
  const chars = chosen.groups.map((g) => g[draw(g.length)]);
  while (chars.length < length) chars.push(pool[draw(pool.length)]);
  for (let i = chars.length - 1; i > 0; i--) {
    const j = draw(i + 1);
    const t = chars[i];
    chars[i] = chars[j];
    chars[j] = t;
  }
  return { password: chars.join(""), poolSize: pool.length, bits: Math.round(length * Math.log2(pool.length)) };
}

function strengthOf(bits) {
  if (bits >= 128) return { word: "Excellent", percent: 100, colour: "#1f8f57" };
  if (bits >= 80) return { word: "Strong", percent: 80, colour: "#2f9e5f" };
  if (bits >= 60) return { word: "Fair", percent: 55, colour: "#d29b1d" };
  return { word: "Weak", percent: 25, colour: "#ca4c4c" };
}

function readGeneratorOptions() {
  return {
    length: clampLength($("genLength").value),
    upper: $("genUpper").checked,
    lower: $("genLower").checked,
    digits: $("genDigits").checked,
    symbols: $("genSymbols").checked,
    symbolSet: $("genSymbolSet").value,
    extra: $("genExtra").value,
    exclude: $("genExclude").value,
    noLookalike: $("genNoLookalike").checked,
  };
}

function showLength(length) {
  $("genLength").value = String(length);
  $("genLengthRange").value = String(Math.min(64, Math.max(6, length)));
}

function applyGeneratorOptions(o) {
  showLength(clampLength(o.length));
  const flags = { genUpper: o.upper, genLower: o.lower, genDigits: o.digits, genSymbols: o.symbols,
                  genNoLookalike: o.noLookalike };
  for (const id in flags) if (typeof flags[id] === "boolean") $(id).checked = flags[id];
  const texts = { genSymbolSet: o.symbolSet, genExtra: o.extra, genExclude: o.exclude };
  for (const id in texts) if (typeof texts[id] === "string") $(id).value = texts[id];
}

function storeGeneratorOptions(options) {
  try {
    window.localStorage.setItem(GENERATOR_KEY, JSON.stringify(options));
  } catch (e) {
    // Storage may be unavailable; the options then last for this page only.
  }
}

function restoreGeneratorOptions() {
  try {
    const saved = JSON.parse(window.localStorage.getItem(GENERATOR_KEY) || "null");
    if (saved && typeof saved === "object") applyGeneratorOptions(saved);
  } catch (e) {
    // Unreadable options: keep what the dialog shows.
  }
}

function showStrength(bits) {
  const bar = $("genMeter").firstElementChild;
  if (bits === null) {
    bar.style.width = "0";
    $("genMeter").setAttribute("aria-valuenow", "0");
    $("genStrength").textContent = "";
    return;
  }
  const s = strengthOf(bits);
  bar.style.width = s.percent + "%";
  bar.style.background = s.colour;
  $("genMeter").setAttribute("aria-valuenow", String(s.percent));
  $("genStrength").textContent = s.word + " · about " + bits + " bits of randomness";
  $("genStrength").style.color = s.colour;
}

function regenerate() {
  if (!$("genDialog").open) return;
  const options = readGeneratorOptions();
  const result = generatePassword(options);
  if (result.error) {
    $("genError").textContent = result.error;
    $("genOutput").value = "";
    showStrength(null);
    return;
  }
  $("genError").textContent = "";
  $("genOutput").value = result.password;
  showStrength(result.bits);
  storeGeneratorOptions(options);
}

function openGenerator(target) {
  generatorTarget = target || null;
  $("genUseBtn").classList.toggle("hidden", !generatorTarget);
  restoreGeneratorOptions();
  const dialog = $("genDialog");
  if (!dialog.open) {
    if (typeof dialog.showModal === "function") dialog.showModal();
    else dialog.setAttribute("open", "");
  }
  regenerate();
}

// Closes first: leaving an edited number field on the way out fires its
// change event, which must not make a new password after the dialog is gone.
function closeGenerator() {
  const dialog = $("genDialog");
  if (typeof dialog.close === "function") dialog.close();
  else dialog.removeAttribute("open");
  $("genOutput").value = "";
  generatorTarget = null;
}

function copyFallback(password) {
  const area = document.createElement("textarea");
  area.value = password;
  area.setAttribute("readonly", "");
  area.style.position = "fixed";
  area.style.opacity = "0";
  document.body.appendChild(area);
  area.select();
  let ok = false;
  try {
    ok = document.execCommand("copy");
  } catch (e) {
    ok = false;
  }
  area.remove();
  return ok;
}

function copyPassword() {
  const password = $("genOutput").value;
  if (!password) return;
  const button = $("genCopyBtn");
  const done = (ok) => {
    if (!ok) {
      $("genError").textContent = "Copy didn't work. Select the password and copy it yourself.";
      return;
    }
    button.textContent = "Copied";
    setTimeout(() => {
      button.textContent = "Copy";
    }, 1500);
  };
  if (navigator.clipboard && typeof navigator.clipboard.writeText === "function") {
    navigator.clipboard.writeText(password).then(() => done(true), () => done(copyFallback(password)));
  } else {
    done(copyFallback(password));
  }
}

function usePassword() {
  const password = $("genOutput").value;
  const target = generatorTarget;
  if (!password || !target) return;
  target.value = password;
  target.type = "text";
  const toggle = target.closest(".field-row") && target.closest(".field-row").querySelector(".row-toggle");
  if (toggle) toggle.textContent = "Hide";
  closeGenerator();
  setStatus("Password added. Save the login to keep it.", "ok");
}

