// The history page in Chromium with 500 visits, all of today (the group the
// page opens), spread over 100 sites; every visit matches each prefix of the
// word typed, so each keystroke redraws the whole list:
//
// - first render: from the start of the page script to the end of its run,
//   style and layout included (the page forced to lay out), measured in the
//   page;
// - keystroke: "example" typed letter by letter into the search; for each
//   letter, from the input event to the end of the list's redraw: the input
//   event's handlers and the timer callbacks they schedule (a search that
//   waits for a pause), each with the layout that follows it. The next letter
//   is typed once the page is idle, so every letter redraws;
// - frame: the slowest animation frame callback of a run, loading and typing
//   (a page may go on building its list a batch per frame), with its layout.
//
// Next to the current page: the same page with the history script as of
// ORVANTA_BENCH_BASELINE (a git revision; default: where this branch left
// main), and a floor: the current page with an empty history.
//
//   node bench/pages/history_page_bench.mjs [runs]   (scripts/bench.sh runs it)
//
// ORVANTA_SIDECAR names the executable (default build/orvanta-sidecar).
// Prints medians, 90th percentiles and the slowest run, in milliseconds; on
// a busy machine the slowest runs are mostly the page waiting for a core.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser, Shell, startService } from "../../tests/browser/fixture.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, "..", "..");
const PAGE_FILES = ["src/internal_pages/templates/history.js", "src/internal_pages/templates/history.css"];
const runs = Number(process.argv[2] ?? 10);
const VISITS = 500;
const SITES = 100;
const WORD = "example";

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
const p90 = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) * 0.9)];
const slowest = (v) => Math.max(...v);
const format = (v) =>
  `median ${median(v).toFixed(2).padStart(7)}  p90 ${p90(v).toFixed(2).padStart(7)}  slowest ${slowest(v).toFixed(2).padStart(7)}`;

// The page's script and style at the baseline revision ([path, text] of
// those that differ from the working tree's), or null when none differs.
function baseline() {
  const git = (...args) => execFileSync("git", ["-C", root, ...args], { encoding: "utf8" });
  try {
    const rev = process.env.ORVANTA_BENCH_BASELINE ?? git("merge-base", "HEAD", "main").trim();
    const files = PAGE_FILES.map((file) => [file, git("show", `${rev}:${file}`)])
      .filter(([file, text]) => text !== readFileSync(path.join(root, file), "utf8"));
    return files.length ? { rev: rev.slice(0, 10), files } : null;
  } catch (e) {
    return null;
  }
}

// Runs before the page's scripts: marks the start of the page script and
// times timer and animation frame callbacks and input events, each followed
// by a forced layout.
const probe = `<script>
(() => {
  const b = window.__bench = { start: 0, first: 0, frames: [], keys: [], pending: new Set() };
  const layout = () => document.body.offsetHeight;
  const timed = (fn, record) => function (...args) {
    const t = performance.now();
    try { return fn.apply(this, args); } finally { layout(); record(performance.now() - t); }
  };
  const addToKey = (ms) => { if (b.keys.length) b.keys[b.keys.length - 1] += ms; };
  const setTimeout0 = window.setTimeout, clearTimeout0 = window.clearTimeout, raf0 = window.requestAnimationFrame;
  window.setTimeout = (fn, ms, ...rest) => {
    const id = setTimeout0(timed(() => { b.pending.delete(id); fn(...rest); }, addToKey), ms);
    b.pending.add(id);
    return id;
  };
  window.clearTimeout = (id) => { b.pending.delete(id); clearTimeout0(id); };
  window.requestAnimationFrame = (fn) => {
    b.pending.add(fn);
    return raf0(timed((t) => { b.pending.delete(fn); fn(t); }, (ms) => b.frames.push(ms)));
  };
  // Resolves once no timer or frame callback is waiting, a frame later.
  b.idle = () => new Promise((resolve) => {
    const check = () => (b.pending.size ? setTimeout0(check, 4) : raf0(() => (b.pending.size ? check() : resolve())));
    check();
  });
  let keyStart = 0;
  window.addEventListener("input", () => { keyStart = performance.now(); }, true);
  window.addEventListener("input", () => { layout(); b.keys.push(performance.now() - keyStart); });
  b.start = performance.now();
})();
</script>`;
const firstDone = "<script>document.body.offsetHeight; __bench.first = performance.now() - __bench.start;</script>";

// The page's html with the probe around its script, and `files` (the page's
// script and style at another revision) in place of the current ones.
function instrument(html, files = []) {
  for (const [file, text] of files) {
    const current = readFileSync(path.join(root, file), "utf8").trim();
    if (!html.includes(current)) throw new Error(`the page does not hold ${file} as written`);
    html = html.replace(current, () => text.trim());
  }
  const start = html.lastIndexOf("<script>");
  const end = html.indexOf("</script>", start) + "</script>".length;
  return html.slice(0, start) + probe + html.slice(start, end) + firstDone + html.slice(end);
}

const idle = (page) => page.evaluate(() => window.__bench.idle());

async function measure(shell, html) {
  const first = [], frames = [], keys = [];
  for (let i = 0; i < runs; i++) {
    await shell.page.goto(shell.serve(`/history-${i}`, html));
    await idle(shell.page);
    first.push(await shell.page.evaluate(() => __bench.first));
    await shell.page.focus("#search");
    for (const letter of WORD) {
      await shell.page.keyboard.press(letter);
      await idle(shell.page);
    }
    if ((await shell.page.inputValue("#search")) !== WORD) throw new Error("typing did not reach the search");
    const typed = await shell.page.evaluate(() => ({ keys: __bench.keys, frames: __bench.frames }));
    keys.push(...typed.keys);
    frames.push(Math.max(0, ...typed.frames));
  }
  return { first, frames, keys };
}

function report(name, { first, frames, keys }) {
  console.log(`${name}`);
  console.log(`  first render          ${format(first)}`);
  console.log(`  slowest frame         ${format(frames)}`);
  console.log(`  keystroke             ${format(keys)}`);
}

const browser = await launchBrowser();
const full = await startService();
const empty = await startService();
try {
  for (let i = 0; i < VISITS; i++) {
    const site = i % SITES;
    await full.call("record_visit", { url: `https://site${site}.example/page/${i}`, title: `Page ${i} about topic ${site}` });
  }
  const shell = await Shell.open({ browser, service: full, render: async () => "<!doctype html><title>blank</title>" });
  const { html } = await full.call("render_history_page");
  const { html: emptyHtml } = await empty.call("render_history_page");
  const before = baseline();
  console.log(`history page, ${VISITS} visits over ${SITES} sites, ${runs} runs, "${WORD}" typed (ms)`);
  report("current page", await measure(shell, instrument(html)));
  if (before) report(`page script and style at ${before.rev}`, await measure(shell, instrument(html, before.files)));
  report("floor: current page, empty history", await measure(shell, instrument(emptyHtml)));
  await shell.close();
} finally {
  await browser.close();
  await full.close();
  await empty.close();
}
