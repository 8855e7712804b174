// The login autofill scripts inside real pages: the hook script's events, the
// probe script's value and the fill script, each obtained from the running
// service the way the shell obtains them, with the stand-in shell's bridge
// (which takes the host from the calling frame, never from the event).
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { AUTOFILL_BRIDGE_GLOBAL, useServiceAndBrowser } from "./fixture.mjs";

const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), "fixtures", "login_autofill");
const INVOKE_FAILED = "[Orvanta] login autofill invoke failed:";
// Two sites of their own, served from the fixture folder.
const BANK = "http://bank.test/";
const EVIL = "http://evil.test/";

let hookScript;
let probeScript;

const env = useServiceAndBrowser({
  setup: async (service) => {
    hookScript = await service.call("vault_autofill_hook_script");
    probeScript = await service.call("vault_autofill_script");
    await service.call("vault_setup", { masterPassword: "Browser pass 1" });
    // The fixture sites are served over plain HTTP.
    await service.call("set_setting", { key: "vault_save_http_logins", value: "1" });
  },
});

const readFixture = (name) => readFileSync(path.join(fixtures, name), "utf8");

// Serves the fixture folder as bank.test and evil.test; what a form posts
// there gets a small page.
function serveSites(page) {
  return page.context().route(/^http:\/\/(bank|evil)\.test\//, (route) => {
    const file = path.join(fixtures, new URL(route.request().url()).pathname.slice(1));
    const body = route.request().method() === "GET" && existsSync(file) ? readFileSync(file, "utf8") : "<p>sent</p>";
    return route.fulfill({ status: 200, contentType: "text/html; charset=utf-8", body });
  });
}

// Opens a fixture page the way the shell shows a web page: the bridge in
// place and the hook script injected `hook` times at document start. With
// `clock`, the page's timers run on Playwright's clock; `site` serves the
// page under that site instead of the shell's own address; requests matching
// `hold` are never answered.
async function openPage(
  fixture,
  { hook = 1, rejecting = false, clock = false, site = null, hash = "", waitUntil, hold = null } = {},
) {
  const shell = await env.open({ render: async () => "<!doctype html><title>blank</title>" });
  const page = shell.page;
  const consoleLines = [];
  page.on("console", (message) => consoleLines.push(message.text()));
  await serveSites(page);
  await shell.offerAutofillBridge(page, { hookScript, times: hook, rejecting });
  if (clock) await page.clock.install();
  if (hold) await page.route(hold, () => {}); // requests that are never answered
  const url = (site ? site + fixture : shell.serve("/" + fixture, readFixture(fixture))) + hash;
  await page.goto(url, { waitUntil });
  const calls = (kind) => shell.autofillCalls.filter((c) => c.event?.kind === kind);
  const next = (kind, timeout) => shell.waitForAutofill((c) => c.event?.kind === kind, { timeout });
  return { shell, page, calls, next, consoleLines, url };
}

// Lets the page's clock run `ms` and every report it caused reach the shell.
async function advance(page, ms) {
  await page.clock.runFor(ms);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

async function closePage({ shell }) {
  shell.assertNoErrors();
  await shell.close();
}

const field = (label, value, kind) => ({ id: label, label, value, kind });

async function saveEntry(siteUrl, fields) {
  const entry = { id: "", title: "t", site_url: siteUrl, fields, created_at: "", updated_at: "" };
  return (await env.service.call("vault_save_entry", { entry })).id;
}

async function fillScript(entryId, formFields, extra = {}) {
  return (await env.service.call("vault_apply_fill", { entryId, formFields, ...extra })).script;
}

describe("never into the wrong hands", () => {
  test("a page cannot reach the bridge to report in another site's name", async () => {
    const p = await openPage("forged_bridge.html", { site: EVIL });
    const report = await p.next("login_forms");
    assert.equal(report.event.host, "evil.test", "the hook itself still reports");
    assert.equal(await p.page.evaluate(() => window.bridgesFound), 0);
    assert.equal(await p.page.evaluate((name) => typeof window[name], AUTOFILL_BRIDGE_GLOBAL), "undefined");
    for (const call of p.shell.autofillCalls) {
      assert.equal(call.host, "evil.test");
      assert.equal(call.event.host, "evil.test", JSON.stringify(call.event));
    }
    await closePage(p);
  });

  test("a look-alike form posting elsewhere never gets the fill, the real form does", async () => {
    const id = await saveEntry("http://bank.test/", [field("Username", "sam", "text"), field("Password", "pw", "secret")]);
    const p = await openPage("lookalike_form.html", { site: BANK, hook: 0 });
    const probe = await p.page.evaluate(probeScript);
    assert.deepEqual(probe.forms.map((f) => f.formId), ["promo", "login"]);
    // A shell that takes the first form the page reports.
    await p.page.evaluate(await fillScript(id, probe.forms[0].fields));
    assert.deepEqual(await p.page.evaluate(() => window.seen), { "login.username": "sam", "login.password": "pw" });
    assert.equal(await p.page.inputValue("#promo [name=password]"), "");
    // Named by the shell, the look-alike is refused outright.
    const named = await fillScript(id, probe.forms[0].fields, { formId: "promo", formAction: probe.forms[0].action });
    await p.page.reload(); // a fresh document: the first fill's repeats are gone with the old one
    await p.page.evaluate(named);
    assert.deepEqual(await p.page.evaluate(() => window.seen), {});
    await closePage(p);
  });

  test("the fill does nothing in a document of another site, only in the login's own frame", async () => {
    const id = await saveEntry("http://bank.test/", [field("Username", "sam", "text"), field("Password", "pw", "secret")]);
    const p = await openPage("framed_login_top.html", { site: EVIL, hook: 0 });
    const frame = await (await p.page.waitForSelector("#bank")).contentFrame();
    await frame.waitForSelector("#password");
    const script = await fillScript(id, [
      { id: "username", name: "username", type: "text", autocomplete: "username", label: "" },
      { id: "password", name: "password", type: "password", autocomplete: "current-password", label: "" },
    ]);
    await p.page.evaluate(script); // a shell evaluating in the top document
    assert.deepEqual([await p.page.inputValue("#username"), await p.page.inputValue("#password")], ["", ""]);
    await frame.evaluate(script);
    assert.deepEqual([await frame.inputValue("#username"), await frame.inputValue("#password")], ["sam", "pw"]);
    await closePage(p);
  });

  test("change password: the current field is filled, and the new password is what gets saved", async () => {
    const id = await saveEntry("http://bank.test/", [field("Username", "sam-change", "text"), field("Password", "old-pass", "secret")]);
    const p = await openPage("change_password.html", { site: BANK });
    await p.page.fill("#user", "sam-change");
    const report = await p.next("login_forms");
    await p.page.evaluate(await fillScript(id, report.event.forms[0].fields));
    assert.deepEqual(
      [await p.page.inputValue("#current"), await p.page.inputValue("#new"), await p.page.inputValue("#confirm")],
      ["old-pass", "", ""],
    );
    await p.page.fill("#new", "new-pass");
    await p.page.fill("#confirm", "new-pass");
    await p.page.click("#save");
    const { event, host, url } = await p.next("login_submit");
    assert.deepEqual([event.username, event.password, event.currentPassword], ["sam-change", "new-pass", "old-pass"]);
    // The shell's save flow, with the host of the calling frame.
    const { username, password } = event;
    assert.equal(await env.service.call("vault_should_offer_save", { host, pageUrl: url, username, password }), true);
    const update = await env.service.call("vault_find_login_update", {
      host, username, currentPassword: event.currentPassword,
    });
    assert.equal(update.id, id);
    const saved = await env.service.call("vault_save_login", {
      request: { title: "Bank", siteUrl: url, username, password, updateEntryId: id, formFields: event.forms[0].fields },
    });
    assert.deepEqual(saved.fields.map((f) => [f.label, f.value]), [["Username", "sam-change"], ["Password", "new-pass"]]);
    await closePage(p);
  });
});

describe("hook script", () => {
  test("reports the login form once the document is parsed, through the bridge's invoke", async () => {
    const p = await openPage("plain_login.html");
    const { event, command } = await p.next("login_forms");
    assert.equal(command, "login_autofill_event");
    assert.equal(event.host, "127.0.0.1");
    assert.equal(event.pageUrl, p.url);
    assert.equal(event.origin, new URL(p.url).origin);
    assert.equal(event.pageTitle, "Plain login");
    assert.equal(event.forms.length, 1, "the search form has no password input");
    const [form] = event.forms;
    assert.equal(form.formId, "login");
    assert.equal(form.action, new URL("/session", p.url).href);
    assert.deepEqual(
      form.fields.map((f) => [f.id, f.name, f.type, f.autocomplete, f.label]),
      [
        ["email", "email", "text", "email", "Email"],
        ["member", "login_id", "text", "", "Member id"],
        ["password", "password", "password", "", "Password"],
      ],
    );
    // The shell hands the forms on as it received them.
    const parsed = await env.service.call("vault_parse_probe_result", { raw: JSON.stringify(event) });
    assert.deepEqual(parsed.forms[0].fields[1], { ...form.fields[1] });
    await closePage(p);
  });

  test("injected twice, sends one event per trigger and one report per load", async () => {
    for (const hook of [1, 2]) {
      const p = await openPage("plain_login.html", { hook, clock: true });
      await p.page.evaluate(hookScript); // once more after load, as a shell re-injecting would
      await advance(p.page, 2000);
      await p.page.focus("#password");
      await p.page.evaluate(() => document.getElementById("login").requestSubmit());
      await advance(p.page, 2000);
      assert.deepEqual(
        p.shell.autofillCalls.map((c) => c.event.kind).sort(),
        ["login_forms", "login_submit", "password_focus"],
        `hook injected ${hook + 1} times`,
      );
      await closePage(p);
    }
  });

  test("a form added two seconds after load is reported within a second", async () => {
    const p = await openPage("late_form.html", { clock: true });
    await advance(p.page, 2000);
    assert.equal(await p.page.evaluate(() => typeof window.formAddedAt), "number");
    await advance(p.page, 1000);
    const forms = p.calls("login_forms");
    assert.equal(forms.length, 1);
    assert.equal(forms[0].event.forms[0].formId, "late");
    await closePage(p);
  });

  test("submissions: nothing without a password field, else the user name by the rule", async () => {
    const p = await openPage("plain_login.html");
    await p.next("login_forms");
    await p.page.fill("#q", "shoes");
    await p.page.click("#search-go");
    await p.page.fill("#email", "sam@mail.example");
    await p.page.fill("#member", "sam-42");
    await p.page.fill("#password", 'pa"ss');
    await p.page.click("#sign-in");
    const { event } = await p.next("login_submit");
    assert.equal(p.calls("login_submit").length, 1);
    // "email" comes first, but "login_id" names a login: it wins.
    assert.equal(event.username, "sam-42");
    assert.equal(event.password, 'pa"ss');
    assert.equal(event.formAction, new URL("/session", p.url).href);
    await closePage(p);
  });

  test("pages without login forms send nothing, a submission without password neither", async () => {
    const p = await openPage("no_password.html", { clock: true });
    await p.page.fill("#news-email", "a@b.example");
    await p.page.focus("#news-name");
    await p.page.click("button");
    await advance(p.page, 3000);
    assert.deepEqual(p.shell.autofillCalls, []);
    await closePage(p);
  });

  test("a rejecting bridge is logged and the page keeps working", async () => {
    const p = await openPage("plain_login.html", { rejecting: true });
    await p.next("login_forms");
    await p.page.focus("#password");
    await p.page.click("#counter");
    await p.page.fill("#password", "pw");
    await p.page.click("#sign-in");
    await p.next("login_submit");
    await p.page.click("#counter");
    assert.equal(await p.page.textContent("#counter"), "clicked 2");
    const failures = () => p.consoleLines.filter((line) => line.startsWith(INVOKE_FAILED));
    while (failures().length < 3) await p.page.waitForEvent("console");
    assert.match(failures().at(-1), /bridge refused/);
    await closePage(p); // no uncaught error reached the page
  });
});

describe("probe script", () => {
  test("is null on a page without password fields", async () => {
    const p = await openPage("no_password.html", { hook: 0 });
    assert.equal(await p.page.evaluate(probeScript), null);
    assert.equal(await env.service.call("vault_parse_probe_result", { raw: "null" }), null);
    await closePage(p);
  });

  test("describes a login made of DIVs as one form record", async () => {
    const p = await openPage("div_login.html", { hook: 0 });
    const globals = () => p.page.evaluate(() => Object.keys(window).join(" "));
    const before = await globals();
    const value = await p.page.evaluate(probeScript);
    assert.equal(value.kind, "login_forms");
    assert.equal(value.pageTitle, "Div login");
    assert.deepEqual(value.forms, [
      {
        formId: "",
        action: "",
        fields: [
          { id: "div-user", name: "user", type: "text", autocomplete: "", label: "User", value: "" },
          { id: "div-pass", name: "pass", type: "password", autocomplete: "", label: "Secret", value: "" },
        ],
      },
    ]);
    // The probe sets no globals.
    assert.equal(await globals(), before);
    // The shell may hand the value over as JSON or as a JSON string holding it.
    const event = await env.service.call("vault_parse_probe_result", { raw: JSON.stringify(value) });
    assert.deepEqual(event.forms, value.forms);
    const wrapped = await env.service.call("vault_parse_probe_result", { raw: JSON.stringify(JSON.stringify(value)) });
    assert.deepEqual(wrapped, event);
    await closePage(p);
  });

  test("reports real forms with their labels", async () => {
    const p = await openPage("plain_login.html", { hook: 0 });
    const value = await p.page.evaluate(probeScript);
    assert.deepEqual(
      value.forms.map((f) => [f.formId, f.fields.map((d) => d.label)]),
      [["login", ["Email", "Member id", "Password"]]],
    );
    await closePage(p);
  });
});

describe("fill script", () => {
  const target = (id, name, type) => ({ id, name, type, autocomplete: "", label: "" });
  const here = "http://127.0.0.1/";

  test("fills the input inside a wrapper named by id", async () => {
    const id = await saveEntry(here, [field("Username", "bob", "text"), field("Password", "pw", "secret")]);
    const p = await openPage("wrapped_input.html", { hook: 0 });
    await p.page.evaluate(await fillScript(id, [
      { ...target("user-field", "", "text"), autocomplete: "username" }, target("pw", "", "password"),
    ]));
    assert.equal(await p.page.inputValue(".text-field__input"), "bob");
    assert.equal(await p.page.inputValue("#pw"), "pw");
    await closePage(p);
  });

  test("fills nameless inputs of the login only, visible ones first", async () => {
    const id = await saveEntry(here, [field("Username", "one", "text"), field("Password", "pw", "secret")]);
    const p = await openPage("nameless_inputs.html", { hook: 0 });
    await p.page.evaluate(await fillScript(id, [
      { ...target("", "", "text"), label: "Username" }, target("", "", "password"),
    ]));
    assert.deepEqual(
      [await p.page.inputValue(".outside"), await p.page.inputValue(".first"), await p.page.inputValue(".second")],
      ["", "", "one"],
    );
    assert.equal(await p.page.inputValue(".secret"), "pw");
    await closePage(p);
  });

  test("the repeats refill only what the page emptied, and leave the user's typing and caret alone", async () => {
    const id = await saveEntry(here, [field("Username", "sam", "text"), field("Password", "old-pass", "secret")]);
    const p = await openPage("change_password.html", { hook: 0, clock: true });
    // The repeats wait for the clock, however slowly the user is simulated.
    await p.page.clock.pauseAt(Date.now() + 1000);
    await p.page.evaluate(await fillScript(id, [target("user", "username", "text"), target("current", "current_password", "password")]));
    await p.page.fill("#user", "sam-typed");
    await p.page.evaluate(() => { document.querySelector("#current").value = ""; }); // the page re-rendered it
    await p.page.focus("#new");
    await p.page.clock.runFor(500);
    await p.page.keyboard.type("next");
    assert.deepEqual(
      [await p.page.inputValue("#user"), await p.page.inputValue("#current"), await p.page.inputValue("#new")],
      ["sam-typed", "old-pass", "next"],
    );
    await closePage(p);
  });

  test("a framework that replaced the input's setter sees the value; stored text arrives unchanged", async () => {
    const secret = 'q"uo\'te \\ back\nline\u2028sep</script><script>window.pwned=1</script>';
    const id = await saveEntry(here, [field("User", "sam \"the\" man", "text"), field("Password", secret, "secret")]);
    const p = await openPage("framework_input.html", { hook: 0 });
    // The secret goes to the text area (described as a password field), which
    // keeps line breaks where an input would drop them.
    await p.page.evaluate(await fillScript(id, [
      { ...target("fw-user", "", "text"), label: "User" }, target("secret-area", "", "password"),
    ]));
    assert.deepEqual(await p.page.evaluate(() => window.frameworkState), { user: 'sam "the" man' });
    assert.equal(await p.page.inputValue("#secret-area"), secret);
    assert.equal(await p.page.evaluate(() => window.pwned), undefined);
    await closePage(p);
  });
});

// The forms people meet: one fixture page per pattern.
describe("login patterns", () => {
  const here = "http://127.0.0.1/";
  const login = [field("Username", "sam@mail.example", "email"), field("Password", "pw", "secret")];

  test("what is reported, once per load", async () => {
    const cases = [
      { fixture: "formless_login.html", want: [["", ["user", "pass"]]] },
      { fixture: "shadow_login.html", want: [["shadow", ["u", "p"]]] },
      { fixture: "two_step_user.html", want: [["step1", ["identifier"]]] },
      { fixture: "honeypot.html", want: [["login", ["u", "p", "otp", "remember"]]] },
      { fixture: "hidden_copy.html", want: [["mobile", ["m-user", "m-pass"]], ["desktop", ["d-user", "d-pass"]]] },
      { fixture: "page_wide_form.html", want: [["page", ["q", "user", "pass", "news"]]] },
      { fixture: "signup.html", want: [["signup", ["name", "email", "pw", "pw2", "terms"]]] },
    ];
    for (const c of cases) {
      const p = await openPage(c.fixture, { clock: true });
      await advance(p.page, 3000);
      const reports = p.calls("login_forms");
      assert.equal(reports.length, 1, `${c.fixture}: ${reports.length} reports`);
      assert.deepEqual(reports[0].event.forms.map((f) => [f.formId, f.fields.map((d) => d.id)]), c.want, c.fixture);
      await closePage(p);
    }
  });

  test("a form appearing on a page that never rests is reported within a second", async () => {
    const p = await openPage("busy_dom.html", { clock: true });
    await advance(p.page, 2000);
    assert.equal(await p.page.evaluate(() => typeof window.formAddedAt), "number");
    await advance(p.page, 1000);
    assert.deepEqual(p.calls("login_forms").map((c) => c.event.forms[0].formId), ["busy"]);
    await closePage(p);
  });

  test("a page held up by a slow image is reported before it has loaded", async () => {
    const p = await openPage("slow_image.html", { waitUntil: "domcontentloaded", hold: "**/slow.png" });
    const report = await p.next("login_forms");
    assert.equal(report.event.forms[0].formId, "login");
    assert.notEqual(await p.page.evaluate(() => window.loaded), true);
    await closePage(p);
  });

  test("what is filled, and seen by the page's own code", async () => {
    const cases = [
      { fixture: "formless_login.html", form: 0, want: { "#user": "sam@mail.example", "#pass": "pw", "#site-search": "" },
        page: { searches: 0 } },
      { fixture: "shadow_login.html", form: 0, want: { "#u": "sam@mail.example", "#p": "pw" } },
      { fixture: "two_step_user.html", form: 0, want: { "#identifier": "sam@mail.example" } },
      { fixture: "honeypot.html", form: 0, want: { "#u": "sam@mail.example", "#p": "pw", "#website": "", "#otp": "" },
        page: { touched: ["u", "p"] } },
      // A shell that takes the first form gets the hidden copy's fields.
      { fixture: "hidden_copy.html", form: 0, want: { "#d-user": "sam@mail.example", "#d-pass": "pw", "#m-user": "" } },
      { fixture: "page_wide_form.html", form: 0, want: { "#user": "sam", "#pass": "pw", "#q": "", "#news": "" },
        page: { searches: 0 }, login: [field("Username", "sam", "text"), field("Password", "pw", "secret")] },
    ];
    for (const c of cases) {
      const id = await saveEntry(here, c.login ?? login);
      const p = await openPage(c.fixture);
      const { event } = await p.next("login_forms");
      await p.page.evaluate(await fillScript(id, event.forms[c.form].fields));
      for (const [selector, value] of Object.entries(c.want)) {
        assert.equal(await p.page.inputValue(selector), value, `${c.fixture} ${selector}`);
      }
      for (const [name, value] of Object.entries(c.page ?? {})) {
        assert.deepEqual(await p.page.evaluate((n) => window[n], name), value, `${c.fixture} ${name}`);
      }
      await closePage(p);
    }
  });

  test("a sign-up form is never filled with a stored login", async () => {
    const id = await saveEntry(here, login);
    const p = await openPage("signup.html");
    const { event } = await p.next("login_forms");
    const answer = await env.service.request("vault_apply_fill", { entryId: id, formFields: event.forms[0].fields });
    assert.equal(answer.err, "No matching form fields on this page");
    await closePage(p);
  });

  test("logins sent by script, shown as text or inside a shadow root are offered for saving", async () => {
    const cases = [
      { fixture: "script_sent.html", hash: "#fetch" },
      { fixture: "script_sent.html", hash: "#xhr" },
      { fixture: "script_sent.html", hash: "#submit" },
      { fixture: "script_sent.html", hash: "#navigate" },
      { fixture: "formless_login.html", user: "#user", password: "#pass", go: "#go" },
      { fixture: "password_as_text.html", before: "#show" },
      { fixture: "shadow_login.html", go: "#b" }, // its submit event stays inside the shadow root
    ];
    for (const c of cases) {
      const p = await openPage(c.fixture, { hash: c.hash ?? "" });
      await p.next("login_forms");
      await p.page.fill(c.user ?? "#u", "sam");
      await p.page.fill(c.password ?? "#p", "s3cret");
      if (c.before) await p.page.click(c.before);
      await p.page.click(c.go ?? "#go");
      const { event } = await p.next("login_submit", 8000).catch(() => assert.fail(`${c.fixture}${c.hash ?? ""}: no submission`));
      assert.deepEqual([event.username, event.password], ["sam", "s3cret"], `${c.fixture}${c.hash ?? ""}`);
      assert.equal(p.calls("login_submit").length, 1, `${c.fixture}${c.hash ?? ""}`);
      await closePage(p);
    }
  });

  test("a typed password left behind by following a link is not a login", async () => {
    const p = await openPage("script_sent.html");
    await p.next("login_forms");
    await p.page.fill("#u", "sam");
    await p.page.fill("#p", "s3cret");
    await p.page.click("#away");
    await p.page.waitForURL(/elsewhere/);
    await p.page.evaluate(() => 0);
    assert.deepEqual(p.calls("login_submit"), []);
    await closePage(p);
  });

  test("two steps: offered on the user-name step, saved with the user name", async () => {
    const p = await openPage("two_step_user.html");
    p.shell.serve("/two_step_password.html", readFixture("two_step_password.html"));
    await p.next("login_forms");
    await p.page.fill("#identifier", "sam@mail.example");
    await p.page.click("#next");
    await p.page.waitForURL(/two_step_password/);
    await p.shell.waitForAutofill((c) => c.event?.kind === "login_forms" && c.event.forms[0].formId === "step2");
    await p.page.fill("#password", "s3cret");
    await p.page.click("#in");
    const { event, host, url } = await p.next("login_submit");
    assert.deepEqual([event.username, event.password], ["sam@mail.example", "s3cret"]);
    const saved = await env.service.call("vault_save_login", {
      request: { title: "t", siteUrl: url, username: event.username, password: event.password, formFields: event.forms[0].fields },
    });
    // The password field is the form's only field; the user name is added after it.
    assert.deepEqual(saved.fields.map((f) => [f.label, f.value]), [["Password", "s3cret"], ["Email", "sam@mail.example"]]);
    assert.equal(host, "127.0.0.1");
    await closePage(p);
  });

  test("saving leaves out honeypots, check boxes and one-time codes; a sign-up saves its new password", async () => {
    const cases = [
      { fixture: "honeypot.html", fill: { "#u": "sam", "#p": "s3cret", "#otp": "123456" }, check: "#remember", go: "#go",
        want: [["User name", "sam"], ["Password", "s3cret"]] },
      { fixture: "signup.html", fill: { "#name": "Sam Doe", "#email": "sam@mail.example", "#pw": "n3w", "#pw2": "n3w" },
        check: "#terms", go: "#create", want: [["Email", "sam@mail.example"], ["Password", "n3w"]] },
    ];
    for (const c of cases) {
      const p = await openPage(c.fixture);
      await p.next("login_forms");
      for (const [selector, value] of Object.entries(c.fill)) await p.page.fill(selector, value);
      await p.page.check(c.check);
      await p.page.click(c.go);
      const { event, url } = await p.next("login_submit");
      const saved = await env.service.call("vault_save_login", {
        request: { title: "t", siteUrl: url, username: event.username, password: event.password, formFields: event.forms[0].fields },
      });
      assert.deepEqual(saved.fields.map((f) => [f.label, f.value]), c.want, c.fixture);
      await closePage(p);
    }
  });
});
