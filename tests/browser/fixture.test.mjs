// The stand-in shell itself: each way a page reports an action reaches the
// handler, and the page is shown again with the outcome.
import assert from "node:assert/strict";
import { test } from "node:test";

import { useServiceAndBrowser } from "./fixture.mjs";

// A page that shows its status and offers each kind of request.
const page = ({ statusMessage = "", statusOk }) => `<!doctype html><html><head>
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'; form-action 'self' orvanta:;"></head>
<body><p id="status">${statusMessage}|${statusOk}</p>
<a id="go" href="orvanta://demo-action?x=1&y=%C3%A9">go</a>
<form id="form" method="get" action=""><input type="hidden" name="orvanta_action" value="demo-form"><input name="v" value="a b"><button id="submit">send</button></form>
<button id="hash" onclick="location.hash = '#orvanta-demo-hash?q=2&n=' + Date.now()">hash</button>
<script>window.reply = (text) => { document.getElementById("status").textContent = text; };</script>
</body></html>`;

const env = useServiceAndBrowser();

test("the service answers through the fixture", async () => {
  assert.equal(await env.service.call("ping"), "pong");
  await assert.rejects(env.service.call("no_such_command"), /unknown command/);
});

test("navigations, form submissions and hash requests reach their handlers", async () => {
  const shell = await env.open({
    render: async (args) => page(args),
    actions: {
      "demo-action": async ({ params }) => ({ statusMessage: `nav ${params.x} ${params.y}`, statusOk: true }),
      "demo-form": async ({ params }) => ({ statusMessage: `form ${params.v}`, statusOk: false }),
    },
    hashes: {
      "demo-hash": async ({ params, shell }) => shell.page.evaluate((q) => window.reply(`hash ${q}`), params.q),
    },
  });

  await shell.page.click("#go");
  assert.deepEqual((await shell.waitForAction("demo-action")).params, { x: "1", y: "é" });
  await shell.settled();
  assert.equal(await shell.page.textContent("#status"), "nav 1 é|true");

  await shell.page.click("#submit");
  assert.equal((await shell.waitForAction("demo-form")).via, "form");
  await shell.page.waitForFunction(() => document.getElementById("status").textContent.startsWith("form"));
  assert.equal(await shell.page.textContent("#status"), "form a b|false");

  await shell.page.click("#hash");
  assert.equal((await shell.waitForAction("demo-hash")).params.q, "2");
  await shell.settled();
  assert.equal(await shell.page.textContent("#status"), "hash 2");

  shell.assertNoErrors();
  await shell.close();
});

test("an action without a handler leaves the page in place", async () => {
  const shell = await env.open({ render: async (args) => page(args) });
  await shell.page.click("#go");
  await shell.waitForAction("demo-action");
  await shell.settled();
  assert.equal(await shell.page.textContent("#status"), "|undefined");
  shell.assertNoErrors();
  await shell.close();
});
