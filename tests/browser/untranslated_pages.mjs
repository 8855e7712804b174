// Every page, in every interface language, with a profile that reaches its
// texts (each history period, empty states, counts of 0, 1, 2, 5 and 21,
// confirmations, errors and each tool's messages): no text a user sees or
// hears (text, aria-label, title, placeholder, dialog) may be left as the
// English page shows it, apart from the names in untranslated_allowed.mjs.
// The pages are checked by the pages_untranslated_*.test.mjs files.
import assert from "node:assert/strict";

import { keepOffline } from "./fixture.mjs";
import { allowed } from "./untranslated_allowed.mjs";

const LANGUAGES = ["es", "fr", "de", "it", "pt-BR", "ja", "ko", "zh-CN", "zh-TW", "ru", "ar", "hi", "nl", "pl", "tr",
  "th", "id", "vi"];
// A Wednesday late in the year, so that every history period can hold rows.
const NOW = new Date(2026, 9, 21, 12, 0, 0);

const json = (value) => JSON.stringify(value).replace(/</g, "\\u003c").replace(/>/g, "\\u003e").replace(/&/g, "\\u0026");
const b64 = (value) => Buffer.from(JSON.stringify(value)).toString("base64");
const withInit = (init) => (html) => html.replace(/const INIT_B64 = "[^"]*";/, `const INIT_B64 = "${b64(init)}";`);
const iso = (y, m, d, h = 10) => new Date(y, m, d, h).toISOString();

// 21 visits today, then 5, 2, 1, 1, 1 and 2 in the older periods, one of
// them without title or host.
function historyRows() {
  const rows = [];
  const add = (count, date, host) => {
    for (let i = 0; i < count; i++) {
      const n = rows.length + 1;
      rows.push({ id: `h${n}`, url: `https://${host}/page/${n}?q=1`, title: `Article ${n}`, visited_at: date,
        workspace_id: null, workspace_name: n % 4 === 0 ? "Research" : null, host });
    }
  };
  add(21, iso(2026, 9, 21, 9), "news.example");
  add(5, iso(2026, 9, 19), "xn--bcher-kva.example");
  add(2, iso(2026, 9, 5), "www.shop.example");
  add(1, iso(2026, 8, 10), "news.example");
  add(1, iso(2026, 5, 1), "docs.example");
  add(1, iso(2026, 1, 2), "docs.example");
  add(1, iso(2025, 4, 1), "old.example");
  rows.push({ id: "h0", url: "", title: "", visited_at: iso(2025, 3, 1), workspace_id: null, workspace_name: null,
    host: "" });
  return rows;
}

function bookmarkRows() {
  const rows = [];
  for (let n = 1; n <= 21; n++) {
    rows.push({ id: `b${n}`, workspace_id: n % 3 ? null : "w", workspace_name: n % 3 ? null : "Research",
      url: `https://${n % 2 ? "news" : "docs"}.example/${n}`, title: `Article ${n}`, created_at: iso(2026, n % 5, n) });
  }
  rows.push({ id: "b0", workspace_id: null, workspace_name: null, url: "not an address", title: "", created_at: "" });
  return rows;
}

const withHistory = (rows) => (html) =>
  html.replace(/(<script type="application\/json" id="history-data">)[\s\S]*?(<\/script>)/, `$1${json(rows)}$2`);
const withBookmarks = (rows) => (html) => html.replace(/const data = [\s\S]*?\.map\(withHost\)/, `const data = ${json(rows)}.map(withHost)`);

const openAll = (page) => page.evaluate(() => {
  for (const details of document.querySelectorAll("details")) details.open = true;
});
// Clicks the first match when the state shows one.
async function click(page, selector) {
  const target = page.locator(selector).first();
  if (await target.isVisible() && await target.isEnabled()) await target.click();
}
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Each state: the render command and arguments, a change to the rendered
// document, and the steps taken in the page; texts are collected after
// loading and after every step.
const BLOCKED = Array.from({ length: 21 }, (_, i) => ({
  url: `https://ads${i}.example/t.js`,
  reason: ["ad", "tracker", "malware", "fingerprint", "strict"][i % 5],
  firstParty: i % 7 ? "news.example" : "",
  at: "12:00",
}));
const PRIVACY_STEPS = [
  (p) => p.click('#tabs [data-s="settings"]'),
  (p) => p.click('#tabs [data-s="blocked"]'),
  ...["ads", "fingerprint", "malware", "strict", "all"].map((f) => (p) => p.click(`.fbtn[data-f="${f}"]`)),
];
const STATES = [
  ...[historyRows(), historyRows().slice(-2), []].map((rows) => ({
    cmd: "render_history_page", change: withHistory(rows),
    steps: [openAll, (p) => click(p, "#clearMenuBtn"), (p) => click(p, "#clearPeriods button"),
      (p) => click(p, "#clearDomainBtn"), (p) => click(p, "#clearAll"), (p) => click(p, ".period-group [data-clear]"),
      async (p) => { await p.keyboard.press("Escape"); await p.fill("#search", "zzzz"); }],
  })),
  ...[bookmarkRows(), []].map((rows) => ({
    cmd: "render_bookmarks_page", change: withBookmarks(rows),
    steps: [...["none", "workspace", "domain", "month"].map((by) => async (p) => {
      await p.selectOption("#groupBy", by);
      await openAll(p);
      await frames(p);
    }), (p) => p.fill("#search", "zzzz")],
  })),
  ...[
    { host: "news.example", blocked: BLOCKED, privateMode: true, downloadScanEnabled: true, clamavInstalled: true,
      clamavVersion: "1.4.1" },
    { host: "news.example", blocked: BLOCKED.slice(0, 2), adBlockingEnabled: false, siteAllowlisted: true,
      downloadScanEnabled: true, clamavInstallInProgress: true },
    { blocked: BLOCKED.slice(0, 1), downloadScanEnabled: false, clamavInstallFailed: true },
    { blocked: BLOCKED.slice(0, 5), downloadScanEnabled: true, clamavInstalled: true },
    {},
  ].map((init) => ({ cmd: "render_privacy_page", change: withInit(init), steps: PRIVACY_STEPS })),
  ...[
    {},
    { whoisOutput: "Domain: x", whoisOk: false, pingOutput: "64 bytes", pingOk: true },
  ].map((init) => ({
    cmd: "render_network_tools_page", change: withInit(init),
    steps: [(p) => p.click("#whoisBtn"), (p) => p.click("#pingBtn"),
      async (p) => { await p.fill("#pingInput", "8.8.8.8"); await p.click("#pingBtn"); }],
  })),
  {
    cmd: "render_network_tools_page", change: withInit({ running: true }),
    steps: [async (p) => { await p.fill("#whoisInput", "example.com"); await p.press("#whoisInput", "Enter"); }],
  },
  ...[{}, { statusMessage: "Configuration saved.", statusOk: true }].map((args) => ({
    cmd: "render_configuration_page", args, change: (html) => html,
    steps: [
      ...["gemini", "groq", "ollama", "openai", "anthropic", "mistral"].map((id) => (p) => p.selectOption("#aiProvider", id)),
      (p) => p.selectOption("#dohResolver", "custom"),
      (p) => p.click("#resetBtn"),
      (p) => click(p, "#makeDefaultBtn"),
      (p) => p.click("#saveBtn"),
    ],
  })),
];

// What the page shows and says: visible text, the names and hints of
// visible elements, the options of visible lists and the document title.
function collect() {
  const out = new Set([document.title]);
  const shown = (element) => element.checkVisibility({ checkVisibilityCSS: true });
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!element || element.closest("script, style") || !shown(element)) continue;
    out.add(node.textContent.trim());
  }
  for (const element of document.body.querySelectorAll("*")) {
    if (!shown(element)) continue;
    for (const name of ["aria-label", "title", "placeholder"]) {
      if (element.hasAttribute(name)) out.add(element.getAttribute(name).trim());
    }
    if (element.tagName === "SELECT") for (const option of element.options) out.add(option.textContent.trim());
  }
  return [...out].filter((text) => /\p{L}/u.test(text));
}

async function textsOf(env, context, lang, state) {
  await env.service.call("set_setting", { key: "app_language", value: lang });
  const { html } = await env.service.call(state.cmd, state.args ?? {});
  const page = await context.newPage();
  await page.clock.setFixedTime(NOW);
  const texts = new Set();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("dialog", (dialog) => {
    texts.add(dialog.message());
    dialog.dismiss().catch(() => {});
  });
  await page.setContent(state.change(html), { waitUntil: "load" });
  for (const text of await page.evaluate(collect)) texts.add(text);
  for (const step of state.steps) {
    await step(page);
    for (const text of await page.evaluate(collect)) texts.add(text);
  }
  await page.close();
  assert.deepEqual(errors, [], `${state.cmd} ${lang}`);
  return texts;
}

// Renders every state of the pages that `cmds` render in English and in
// each translation, and fails on any text left as the English page has it.
export async function expectNoEnglish(env, cmds) {
  const states = STATES.filter((state) => cmds.includes(state.cmd));
  const context = await env.browser.newContext({ viewport: { width: 1280, height: 900 } });
  await keepOffline(context);
  const english = [];
  for (const state of states) english.push(await textsOf(env, context, "en", state));
  const left = {};
  for (const lang of LANGUAGES) {
    for (const [i, state] of states.entries()) {
      for (const text of await textsOf(env, context, lang, state)) {
        if (!english[i].has(text) || allowed(lang, text)) continue;
        (left[`${state.cmd} ${lang}`] ??= new Set()).add(text);
      }
    }
  }
  await context.close();
  await env.service.call("set_setting", { key: "app_language", value: "en" });
  const report = Object.fromEntries(Object.entries(left).map(([key, texts]) => [key, [...texts]]));
  assert.deepEqual(report, {});
}
