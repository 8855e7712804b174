// Login autofill in Chromium, through the stand-in shell of the browser tests:
//
// - first fill: the time the fill script of vault_apply_fill takes to fill a
//   login form in a loaded page (about 3,000 other elements), measured in the
//   page (drawn once, the hook's report sent) around the script's
//   evaluation, next to a floor: a script that sets
//   the same two fields by id, with the same events, and nothing else;
// - report delay: from the moment a login form appears (the document's
//   domInteractive for forms in the page's source, the page's own mark for
//   forms added later) to the hook's "login_forms" reaching the shell, for
//   each fixture page of the tests.
//
//   node bench/login_autofill/autofill_timing_bench.mjs [runs]   (scripts/bench.sh runs it)
//
// ORVANTA_SIDECAR names the executable (default build/orvanta-sidecar).
// Prints medians and the slowest run, in milliseconds.
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser, Shell, startService } from "../../tests/browser/fixture.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, "..", "..", "tests", "browser", "fixtures", "login_autofill");
const runs = Number(process.argv[2] ?? 15);

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
const slowest = (v) => Math.max(...v);
const format = (v) => `median ${median(v).toFixed(2)}  slowest ${slowest(v).toFixed(2)}`;

// A news page of about 3,000 elements around a login form.
function loadedPage() {
  const items = [];
  for (let i = 0; i < 600; i++) {
    items.push(`<article><h2>Story ${i}</h2><p>Text of story ${i} <a href="#s${i}">more</a></p>` +
      `<ul><li>tag</li><li>tag</li></ul></article>`);
  }
  return `<!doctype html><title>News</title><header><input name="q" id="q" placeholder="Search"></header>
<form id="login" action="/session"><label for="user">User name</label><input id="user" name="username" autocomplete="username">
<label for="pass">Password</label><input id="pass" name="password" type="password" autocomplete="current-password"></form>
${items.join("\n")}`;
}

const floorScript = `(function () {
  var set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  [['user', 'sam'], ['pass', 'pw']].forEach(function (p) {
    var el = document.getElementById(p[0]);
    el.focus(); set.call(el, p[1]);
    ['input', 'change'].forEach(function (t) { el.dispatchEvent(new Event(t, { bubbles: true })); });
    ['keydown', 'keyup'].forEach(function (t) { el.dispatchEvent(new KeyboardEvent(t, { bubbles: true })); });
    el.blur();
  });
})();`;

async function timeFill(shell, hookScript, script) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const page = await shell.page.context().newPage();
    await shell.offerAutofillBridge(page, { hookScript });
    await page.goto(shell.serve("/loaded.html", loadedPage()));
    // Loaded and shown: a frame has been drawn, the hook has reported.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    await shell.waitForAutofill((c) => c.url.endsWith("/loaded.html"));
    times.push(await page.evaluate((s) => {
      const start = performance.now();
      (0, eval)(s);
      return performance.now() - start;
    }, script));
    if ((await page.inputValue("#pass")) !== "pw") throw new Error("the fill did not fill");
    await page.close();
  }
  return times;
}

// Fixture, where the form's appearance is marked (null: in the source), and
// a request to hold for ever (a slow image).
const reportCases = [
  ["plain_login.html"], ["div_login.html"], ["formless_login.html"], ["shadow_login.html"], ["two_step_user.html"],
  ["honeypot.html"], ["hidden_copy.html"], ["page_wide_form.html"], ["signup.html"], ["change_password.html"],
  ["late_form.html", "formAddedAt"], ["busy_dom.html", "formAddedAt"], ["slow_image.html", null, "**/slow.png"],
];

async function timeReport(shell, hookScript, [fixture, mark = null, hold = null]) {
  const delays = [];
  for (let i = 0; i < runs; i++) {
    const page = await shell.page.context().newPage();
    if (hold) await page.route(hold, () => {});
    await shell.offerAutofillBridge(page, { hookScript });
    const before = shell.autofillCalls.length;
    await page.goto(shell.serve("/" + fixture, readFileSync(path.join(fixtures, fixture), "utf8")), {
      waitUntil: "domcontentloaded",
    });
    const call = await shell
      .waitForAutofill((c, index = shell.autofillCalls.indexOf(c)) => index >= before && c.event?.kind === "login_forms", {
        timeout: 6000,
      })
      .catch(() => null);
    if (call === null) {
      delays.push(Infinity);
    } else {
      const appeared = await page.evaluate((name) => {
        if (name) return window[name];
        return performance.timeOrigin + performance.getEntriesByType("navigation")[0].domInteractive;
      }, mark);
      delays.push(call.at - appeared);
    }
    await page.close();
  }
  return delays;
}

const service = await startService();
const browser = await launchBrowser();
try {
  const hookScript = await service.call("vault_autofill_hook_script");
  await service.call("vault_setup", { masterPassword: "Bench pass 1" });
  const shell = await Shell.open({ browser, service, render: async () => "<!doctype html><title>blank</title>" });
  const entry = {
    id: "", title: "t", site_url: "http://127.0.0.1/", created_at: "", updated_at: "",
    fields: [
      { id: "u", label: "Username", value: "sam", kind: "text" },
      { id: "p", label: "Password", value: "pw", kind: "secret" },
    ],
  };
  const { id } = await service.call("vault_save_entry", { entry });
  const formFields = [
    { id: "user", name: "username", type: "text", autocomplete: "username", label: "User name" },
    { id: "pass", name: "password", type: "password", autocomplete: "current-password", label: "Password" },
  ];
  const { script } = await service.call("vault_apply_fill", { entryId: id, formFields });
  console.log(`first fill in a loaded page, ${runs} runs (ms)`);
  console.log(`  fill script  ${format(await timeFill(shell, hookScript, script))}`);
  console.log(`  floor        ${format(await timeFill(shell, hookScript, floorScript))}`);
  console.log(`from form appearance to report, ${runs} runs (ms)`);
  for (const c of reportCases) console.log(`  ${c[0].padEnd(22)} ${format(await timeReport(shell, hookScript, c))}`);
  await shell.close();
} finally {
  await browser.close();
  await service.close();
}
