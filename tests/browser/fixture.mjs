// The stand-in shell every browser test uses: it starts the service, shows a
// rendered page in headless Chromium and does what the browser's shell does
// with the page's requests.
//
//   const service = await startService();             // fresh profile
//   const browser = await launchBrowser();
//   const shell = await Shell.open({browser, service,
//     render: {cmd: "render_vault_page", args: {}},     // or async (args) => html
//     actions: {"vault-lock": async ({params}) => ({statusMessage: "Locked", statusOk: true})},
//     hashes: {"ai-models": async ({params, shell}) => { ... }}});
//   ...drive shell.page with Playwright...
//   shell.assertNoErrors();
//   await shell.close(); await browser.close(); await service.close();
//
// A test file whose tests share one service and one browser takes both from
// `useServiceAndBrowser()`, which starts them before its first test and
// closes them after its last:
//
//   const env = useServiceAndBrowser({setup: async (service) => { ... }});
//   test("...", async () => { const shell = await env.open({render: ...}); ... });
//
// What the shell intercepts, each recorded in `shell.log` as {action, params, via}:
// - navigations to orvanta://<action>?<query> (via "navigation");
// - GET form submissions to the page's own address whose field
//   `orvanta_action` names the action (via "form"; the field itself is left
//   out of `params`);
// - hash requests #orvanta-<request>?<query> (via "hash"), handed to
//   `hashes[request]`.
// An action's handler returns an outcome {statusMessage, statusOk, args}; the
// page is then rendered again with the render arguments, `args` and the
// status members merged in, as the shell does. A handler that returns
// nothing (or an action without a handler) leaves the page as it is.
//
// The page is served over HTTP from 127.0.0.1 (hash requests are only
// reported for pages with a real address). `shell.serve(path, html)` serves
// further documents, for example fixture pages for the autofill scripts.
// Uncaught page errors and Content-Security-Policy reports are collected in
// `shell.errors`; tests end with `shell.assertNoErrors()`.

import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import http from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import readline from "node:readline";
import { after, afterEach, before } from "node:test";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));

// The executable under test: set by CTest, else the default build folder.
export const sidecarPath =
  process.env.ORVANTA_SIDECAR ?? path.join(here, "..", "..", "build", "orvanta-sidecar");

// One running service on its own profile. `request` answers the raw
// response ({id, ok} or {id, err}); `call` answers `ok` or throws with `err`.
export class Service {
  static async start({ dataDir, args = [], env = {} } = {}) {
    const ownDir = dataDir ? null : mkdtempSync(path.join(tmpdir(), "orvanta-browser-"));
    const dir = dataDir ?? ownDir;
    const child = spawn(sidecarPath, ["--data-dir", dir, ...args], {
      stdio: ["pipe", "pipe", "pipe"],
      env: { ...process.env, ...env },
    });
    const service = new Service(child, dir, ownDir);
    await service.#ready;
    return service;
  }

  #child;
  #ownDir;
  #nextId = 1;
  #pending = new Map();
  #ready;
  stderr = "";
  events = [];

  constructor(child, dataDir, ownDir) {
    this.#child = child;
    this.dataDir = dataDir;
    this.#ownDir = ownDir;
    child.stderr.setEncoding("utf8");
    child.stderr.on("data", (chunk) => (this.stderr += chunk));
    this.#ready = new Promise((resolve, reject) => {
      child.once("error", reject);
      child.once("exit", (code) => reject(new Error(`service exited with ${code}: ${this.stderr}`)));
      const lines = readline.createInterface({ input: child.stdout });
      lines.on("line", (line) => {
        const message = JSON.parse(line);
        if (message.event !== undefined) {
          this.events.push(message);
          if (message.event === "core-ready") resolve();
          if (message.event === "core-fatal") reject(new Error(line));
          return;
        }
        const waiter = this.#pending.get(message.id);
        this.#pending.delete(message.id);
        waiter?.(message);
      });
    });
  }

  request(cmd, args = {}) {
    const id = this.#nextId++;
    return new Promise((resolve) => {
      this.#pending.set(id, resolve);
      this.#child.stdin.write(JSON.stringify({ id, cmd, args }) + "\n");
    });
  }

  async call(cmd, args = {}) {
    const response = await this.request(cmd, args);
    if ("err" in response) throw new Error(`${cmd}: ${response.err}`);
    return response.ok;
  }

  async close() {
    const exited = new Promise((resolve) => this.#child.once("exit", resolve));
    this.#child.stdin.end();
    await exited;
    if (this.#ownDir) rmSync(this.#ownDir, { recursive: true, force: true });
  }
}

export const startService = (options) => Service.start(options);

export function launchBrowser() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

// One service (fresh profile, started with `options`) and one browser for all
// the tests of a file: `env.service` and `env.browser` are set before the
// first test runs, after `setup(service)` has run; `env.open(options)` is
// Shell.open on them.
export function useServiceAndBrowser({ setup, ...options } = {}) {
  // Shells a test left open (it failed before closing them) are closed after
  // it, so that their servers cannot keep the test process alive.
  const open = new Set();
  const env = {
    service: null,
    browser: null,
    open: async (shellOptions) => {
      const shell = await Shell.open({ browser: env.browser, service: env.service, ...shellOptions });
      const close = shell.close.bind(shell);
      shell.close = () => (open.delete(shell), close());
      open.add(shell);
      return shell;
    },
  };
  before(async () => {
    env.service = await startService(options);
    env.browser = await launchBrowser();
    await setup?.(env.service);
  });
  afterEach(async () => {
    await Promise.all([...open].map((shell) => shell.close().catch(() => {})));
  });
  after(async () => {
    await env.browser?.close();
    await env.service?.close();
  });
  return env;
}

// Requests that would leave this machine (a page's favicons, for example)
// fail at once, as they would offline, instead of waiting on the network.
export function keepOffline(context) {
  return context.route(
    (url) => (url.protocol === "http:" || url.protocol === "https:") && url.hostname !== "127.0.0.1",
    (route) => route.abort("internetdisconnected"),
  );
}

const ACTION_FIELD = "orvanta_action";
const SCHEME_BINDING = "__standInShellNavigate";
const HASH_PREFIX = "#orvanta-";

// Splits "name?a=1&b=2" into its name and its query parameters as a plain
// object (a repeated key keeps its last value; `query` keeps them all).
function splitRequest(text) {
  const mark = text.indexOf("?");
  const name = mark < 0 ? text : text.slice(0, mark);
  const query = new URLSearchParams(mark < 0 ? "" : text.slice(mark + 1));
  return { name: decodeURIComponent(name), params: Object.fromEntries(query), query };
}

export class Shell {
  // Opens a new browser page showing the first rendering.
  static async open({ browser, service, render, actions = {}, hashes = {}, viewport, contextOptions = {} }) {
    const context = await browser.newContext({ viewport: viewport ?? { width: 1280, height: 900 }, ...contextOptions });
    await keepOffline(context);
    const shell = new Shell(context, service, render, actions, hashes);
    await shell.#catchShellScheme(context);
    await shell.#listen();
    shell.page = await context.newPage();
    shell.#watch(shell.page);
    await shell.render();
    return shell;
  }

  log = [];
  errors = [];
  page = null;
  #context;
  #service;
  #render;
  #actions;
  #hashes;
  #server;
  #documents = new Map();
  #renders = 0;
  #lastHash = "";
  #waiters = [];
  #consumed = 0;
  #busy = Promise.resolve();

  constructor(context, service, render, actions, hashes) {
    this.#context = context;
    this.#service = service;
    this.#render = render;
    this.#actions = actions;
    this.#hashes = hashes;
  }

  get origin() {
    return `http://127.0.0.1:${this.#server.address().port}`;
  }

  get service() {
    return this.#service;
  }

  // Serves `html` at `pathname` on the page's origin.
  serve(pathname, html) {
    this.#documents.set(pathname, html);
    return this.origin + pathname;
  }

  // Renders the page (with `extra` merged into the render arguments) and
  // shows it. Answers the html.
  async render(extra = {}) {
    const html = await this.renderHtml(extra);
    this.#documents.set("/page", html);
    await this.page.goto(`${this.origin}/page?r=${++this.#renders}`);
    return html;
  }

  // The html of a rendering, without showing it.
  async renderHtml(extra = {}) {
    if (typeof this.#render === "function") return this.#render(extra);
    const args = { ...this.#render.args, ...extra };
    const ok = await this.#service.call(this.#render.cmd, args);
    return ok.html;
  }

  // Resolves with the first log record that matches `action` (any when
  // omitted) after the record the previous call resolved with, whether it
  // was logged already or is logged within `timeout` ms (as long as
  // Playwright's own waits: a loaded machine can take seconds to hand a
  // click to the page). `since` (an index into `log`) starts the search
  // elsewhere.
  waitForAction(action, { since = this.#consumed, timeout = 30000 } = {}) {
    const take = (record) => {
      this.#consumed = this.log.indexOf(record) + 1;
      return record;
    };
    const found = this.log.slice(since).find((r) => !action || r.action === action);
    if (found) return Promise.resolve(take(found));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${action ?? "action"} within ${timeout} ms`)), timeout);
      this.#waiters.push((record) => {
        if (action && record.action !== action) return false;
        clearTimeout(timer);
        resolve(take(record));
        return true;
      });
    });
  }

  // Waits until every intercepted request so far has been handled (its
  // re-rendering shown).
  settled() {
    return this.#busy;
  }

  assertNoErrors() {
    if (this.errors.length) throw new Error("page errors:\n" + this.errors.join("\n"));
  }

  async close() {
    await this.#busy.catch(() => {});
    await this.#context.close();
    await new Promise((resolve) => this.#server.close(resolve));
  }

  #record(action, params, via, query) {
    const record = { action, params, via, query };
    this.log.push(record);
    this.#waiters = this.#waiters.filter((waiter) => !waiter(record));
    return record;
  }

  // Runs one action's handler and answers the html to show next, or null to
  // leave the page as it is.
  async #run(record) {
    const handler = this.#actions[record.action];
    if (!handler) return null;
    const outcome = await handler({ ...record, service: this.#service, shell: this });
    if (!outcome) return null;
    const { args = {}, ...status } = outcome;
    const html = await this.renderHtml({ ...args, ...status });
    this.#documents.set("/page", html);
    return html;
  }

  #enqueue(work) {
    const next = this.#busy.then(work);
    this.#busy = next.catch((error) => this.errors.push(`shell: ${error.stack ?? error}`));
    return next;
  }

  async #listen() {
    this.#server = http.createServer((request, response) => {
      const url = new URL(request.url, "http://127.0.0.1");
      const send = (status, body) => {
        response.writeHead(status, { "content-type": "text/html; charset=utf-8", "cache-control": "no-store" });
        response.end(body);
      };
      const action = url.searchParams.get(ACTION_FIELD);
      if (action !== null) {
        const query = new URLSearchParams(url.searchParams);
        query.delete(ACTION_FIELD);
        const record = this.#record(action, Object.fromEntries(query), "form", query);
        this.#enqueue(() => this.#run(record)).then(
          (html) => send(200, html ?? this.#documents.get("/page")),
          (error) => send(500, String(error)),
        );
        return;
      }
      const document = this.#documents.get(url.pathname);
      if (document === undefined) send(404, "not found");
      else send(200, document);
    });
    await new Promise((resolve) => this.#server.listen(0, "127.0.0.1", resolve));
  }

  // Chromium hands a navigation to an unknown scheme to the system, whose
  // prompt then keeps every later click from reaching the tab. The shell
  // takes its own scheme's navigations before that: every frame cancels them
  // in its `navigate` event and passes the address on.
  async #catchShellScheme(context) {
    await context.exposeBinding(SCHEME_BINDING, ({ page }, url) => this.#navigate(page, url));
    await context.addInitScript((binding) => {
      const report = window[binding];
      globalThis.navigation?.addEventListener("navigate", (event) => {
        if (!event.cancelable || !event.destination.url.startsWith("orvanta:")) return;
        event.preventDefault();
        report(event.destination.url);
      });
    }, SCHEME_BINDING);
  }

  #navigate(page, url) {
    const { name, params, query } = splitRequest(url.slice("orvanta:".length).replace(/^\/\//, ""));
    const record = this.#record(name, params, "navigation", query);
    this.#enqueue(async () => {
      const html = await this.#run(record);
      if (html !== null) await page.goto(`${this.origin}/page?r=${++this.#renders}`);
    });
  }

  #watch(page) {
    page.on("pageerror", (error) => this.errors.push(`pageerror: ${error.message}`));
    page.on("console", (message) => {
      const text = message.text();
      if (/Content Security Policy|Refused to/i.test(text)) this.errors.push(`csp: ${text}`);
    });
    // The fallback for a navigation the page could not cancel.
    page.on("request", (request) => {
      if (request.url().startsWith("orvanta:")) this.#navigate(page, request.url());
    });
    page.on("framenavigated", (frame) => {
      if (frame !== page.mainFrame()) return;
      const hash = new URL(frame.url()).hash;
      if (hash === this.#lastHash) return;
      this.#lastHash = hash;
      if (!hash.startsWith(HASH_PREFIX)) return;
      const { name, params, query } = splitRequest(hash.slice(HASH_PREFIX.length));
      const record = this.#record(name, params, "hash", query);
      const handler = this.#hashes[name];
      if (handler) this.#enqueue(() => handler({ ...record, service: this.#service, shell: this }));
    });
  }
}
