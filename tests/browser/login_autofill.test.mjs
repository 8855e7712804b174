// The login autofill scripts inside real pages: the hook script's events, the
// probe script's value and the fill script, each obtained from the running
// service the way the shell obtains them.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { useServiceAndBrowser } from "./fixture.mjs";

const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), "fixtures", "login_autofill");

// The global through which the shell offers pages its bridge object (the
// hook script names the same one).
const BRIDGE_GLOBAL = "__orvantaShell";
const INVOKE_FAILED = "[Orvanta] login autofill invoke failed:";

let hookScript;
let probeScript;

const env = useServiceAndBrowser({
  setup: async (service) => {
    hookScript = await service.call("vault_autofill_hook_script");
    probeScript = await service.call("vault_autofill_script");
    await service.call("vault_setup", { masterPassword: "Browser pass 1" });
  },
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until `done()` holds (the machine may be busy: timers run late).
async function waitFor(done, what, timeout = 8000) {
  const until = Date.now() + timeout;
  while (!done()) {
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// Opens a fixture page the way the shell shows a web page: with the bridge
// object in place before any page script runs and, unless `hook` is 0, the
// hook script injected `hook` times at document start. The bridge records
// every invoke (or rejects each one when `rejecting`).
async function openPage(fixture, { hook = 1, rejecting = false } = {}) {
  const shell = await env.open({ render: async () => "<!doctype html><title>blank</title>" });
  const page = shell.page;
  const invokes = [];
  const consoleLines = [];
  page.on("console", (message) => consoleLines.push(message.text()));
  await page.exposeFunction("__testRecordInvoke", (command, args) => {
    invokes.push({ command, event: args.event, at: Date.now() });
    return null;
  });
  await page.addInitScript(
    ({ name, rejecting }) => {
      window[name] = {
        invoke: (command, args) =>
          rejecting ? Promise.reject(new Error("bridge refused")) : window.__testRecordInvoke(command, args),
      };
    },
    { name: BRIDGE_GLOBAL, rejecting },
  );
  for (let i = 0; i < hook; i++) await page.addInitScript(hookScript);
  const url = shell.serve("/" + fixture, readFileSync(path.join(fixtures, fixture), "utf8"));
  await page.goto(url);
  await page.waitForLoadState("load");
  const events = (kind) => invokes.filter((i) => i.event.kind === kind);
  return { shell, page, invokes, events, consoleLines, url };
}

async function closePage({ shell }) {
  shell.assertNoErrors();
  await shell.close();
}

describe("hook script", () => {
  test("reports the login form after load, through the bridge's invoke", async () => {
    const p = await openPage("plain_login.html");
    await waitFor(() => p.events("login_forms").length > 0, "a login_forms event after load");
    const forms = p.events("login_forms");
    assert.ok(p.invokes.every((i) => i.command === "login_autofill_event"));
    const event = forms[0].event;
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

  test("injected twice, sends one event per trigger", async () => {
    for (const hook of [1, 2]) {
      const p = await openPage("plain_login.html", { hook });
      await p.page.evaluate(hookScript); // once more after load, as a shell re-injecting would
      await sleep(1200); // the load-time reports are over
      p.invokes.length = 0;
      await p.page.focus("#password");
      await p.page.evaluate(() => document.body.append(document.createElement("p")));
      await p.page.evaluate(() => document.getElementById("login").requestSubmit());
      await waitFor(() => p.invokes.length >= 3, "the three reports");
      await sleep(400); // a second copy of the hook would report at the same moments
      assert.deepEqual(
        p.invokes.map((i) => i.event.kind).sort(),
        ["login_forms", "login_submit", "password_focus"],
        `hook injected ${hook + 1} times`,
      );
      await closePage(p);
    }
  });

  test("reports a form added two seconds after load about 800 ms after it appears", async () => {
    const p = await openPage("late_form.html");
    await waitFor(() => p.events("login_forms").length > 0, "the late form's report");
    await sleep(400);
    const forms = p.events("login_forms");
    assert.equal(forms.length, 1, JSON.stringify(p.invokes.map((i) => i.event.kind)));
    const addedAt = await p.page.evaluate(() => window.formAddedAt);
    const delay = forms[0].at - addedAt;
    assert.ok(delay >= 780 && delay < 2500, `reported ${delay} ms after the form appeared`);
    assert.equal(forms[0].event.forms[0].formId, "late");
    await closePage(p);
  });

  test("submissions: nothing without a password field, else the user name by the rule", async () => {
    const p = await openPage("plain_login.html");
    await sleep(1000);
    p.invokes.length = 0;
    await p.page.fill("#q", "shoes");
    await p.page.click("#search-go");
    await p.page.fill("#email", "sam@mail.example");
    await p.page.fill("#member", "sam-42");
    await p.page.fill("#password", 'pa"ss');
    p.invokes.length = 0; // focusing the password field reported password_focus
    await p.page.click("#sign-in");
    await sleep(200);
    assert.deepEqual(
      p.invokes.map((i) => i.event.kind),
      ["login_submit"],
    );
    const { event } = p.invokes[0];
    // "email" comes first, but "login_id" names a login: it wins.
    assert.equal(event.username, "sam-42");
    assert.equal(event.password, 'pa"ss');
    assert.equal(event.formAction, new URL("/session", p.url).href);
    await closePage(p);
  });

  test("pages without login forms send nothing, a submission without password neither", async () => {
    const p = await openPage("no_password.html");
    await p.page.fill("#news-email", "a@b.example");
    await p.page.focus("#news-name");
    await p.page.click("button");
    await sleep(1500);
    assert.deepEqual(p.invokes, []);
    await closePage(p);
  });

  test("a rejecting bridge is logged and the page keeps working", async () => {
    const p = await openPage("plain_login.html", { rejecting: true });
    await sleep(1000);
    await p.page.focus("#password");
    await p.page.click("#counter");
    await p.page.click("#sign-in");
    await p.page.click("#counter");
    await sleep(200);
    assert.equal(await p.page.textContent("#counter"), "clicked 2");
    const failures = p.consoleLines.filter((line) => line.startsWith(INVOKE_FAILED));
    assert.ok(failures.length >= 3, `load, focus and submit each logged: ${failures.length}`);
    assert.match(failures.at(-1), /bridge refused/);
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
    assert.equal(await p.page.evaluate(() => Object.keys(window).filter((k) => k.startsWith("__orvanta")).length), 1);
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
  async function saveEntry(fields) {
    const entry = { id: "", title: "t", site_url: "https://example.com", fields, created_at: "", updated_at: "" };
    return (await env.service.call("vault_save_entry", { entry })).id;
  }
  const field = (label, value, kind) => ({ id: label, label, value, kind });
  const target = (id, name, type) => ({ id, name, type, autocomplete: "", label: "" });

  async function fill(page, entryId, formFields) {
    const { script } = await env.service.call("vault_apply_fill", { entryId, formFields });
    await page.evaluate(script);
    await sleep(600); // the fill runs again after 120 and 400 ms
  }

  test("fills the input inside a wrapper named by id", async () => {
    const id = await saveEntry([field("Username", "bob", "text"), field("Password", "pw", "secret")]);
    const p = await openPage("wrapped_input.html", { hook: 0 });
    await fill(p.page, id, [target("user-field", "", "text"), target("pw", "", "password")]);
    assert.equal(await p.page.inputValue(".text-field__input"), "bob");
    assert.equal(await p.page.inputValue("#pw"), "pw");
    await closePage(p);
  });

  test("fills visible nameless inputs first", async () => {
    const id = await saveEntry([field("First", "one", "text"), field("Second", "two", "text")]);
    const p = await openPage("nameless_inputs.html", { hook: 0 });
    await fill(p.page, id, [target("", "", "text"), target("", "", "text")]);
    assert.equal(await p.page.inputValue(".second"), "one");
    assert.equal(await p.page.inputValue(".first"), "two");
    await closePage(p);
  });

  test("a framework that replaced the input's setter sees the value; stored text arrives unchanged", async () => {
    const secret = 'q"uo\'te \\ back\nline\u2028sep</script><script>window.pwned=1</script>';
    const id = await saveEntry([field("User", "sam \"the\" man", "text"), field("Password", secret, "secret")]);
    const p = await openPage("framework_input.html", { hook: 0 });
    // The secret goes to the text area (described as a password field), which
    // keeps line breaks where an input would drop them.
    await fill(p.page, id, [target("fw-user", "", "text"), target("secret-area", "", "password")]);
    assert.deepEqual(await p.page.evaluate(() => window.frameworkState), { user: 'sam "the" man' });
    assert.equal(await p.page.inputValue("#secret-area"), secret);
    assert.equal(await p.page.evaluate(() => window.pwned), undefined);
    await closePage(p);
  });
});
