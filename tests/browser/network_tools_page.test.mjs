// The network tools page in Chromium: outputs and statuses as text, the
// running and empty-field messages, and the actions.
import assert from "node:assert/strict";
import { test } from "node:test";

import { useServiceAndBrowser } from "./fixture.mjs";

const env = useServiceAndBrowser();

const open = (args, actions = {}) => env.open({ render: { cmd: "render_network_tools_page", args }, actions });

// Text and class of both status lines and the text of both outputs.
const state = (page) => page.evaluate(() => ["whoisStatus", "pingStatus", "whoisOut", "pingOut"].map((id) => {
  const element = document.getElementById(id);
  return id.endsWith("Out") ? element.textContent : [element.textContent, element.className];
}));

test("without arguments nothing has run yet", async () => {
  const shell = await open({});
  const page = shell.page;
  assert.deepEqual(await state(page), [["", "status"], ["", "status"], "No output yet.", "No output yet."]);
  assert.deepEqual([await page.inputValue("#whoisInput"), await page.inputValue("#pingInput")], ["", ""]);
  assert.equal(await page.isDisabled("#stopBtn"), true);
  assert.equal(await page.isDisabled("#pingStopBtn"), true);
  shell.assertNoErrors();
  await shell.close();
});

test("outputs and statuses are shown as text, never as markup", async () => {
  const cases = [
    [{ whoisTarget: "example.com", whoisOutput: "<b>Registrar</b>\n<img src=x>" },
      [["WHOIS completed.", "status ok"], ["", "status"], "<b>Registrar</b>\n<img src=x>", "No output yet."]],
    [{ pingOutput: "64 bytes", pingOk: "false" },
      [["", "status"], ["PING completed.", "status ok"], "No output yet.", "64 bytes"]],
    [{ pingOutput: "timeout", pingOk: false },
      [["", "status"], ["PING returned an error.", "status err"], "No output yet.", "timeout"]],
    [{ globalStatus: "<i>Stopped.</i>", globalOk: false },
      [["<i>Stopped.</i>", "status err"], ["<i>Stopped.</i>", "status err"], "No output yet.", "No output yet."]],
    [{ globalStatus: "Stopped.", globalOk: false, whoisOutput: "partial", whoisOk: false },
      [["WHOIS returned an error.", "status err"], ["Stopped.", "status err"], "partial", "No output yet."]],
  ];
  for (const [args, want] of cases) {
    const shell = await open(args);
    assert.deepEqual(await state(shell.page), want, JSON.stringify(args));
    assert.equal(await shell.page.locator("pre b, pre img, .status i").count(), 0);
    shell.assertNoErrors();
    await shell.close();
  }
});

test("an empty field asks for a target; a run shows its progress and navigates", async () => {
  const shell = await open({ whoisTarget: "kept.example" });
  const page = shell.page;
  assert.equal(await page.inputValue("#whoisInput"), "kept.example");
  await page.fill("#whoisInput", "   ");
  await page.click("#whoisBtn");
  await page.click("#pingBtn");
  assert.deepEqual((await state(page)).slice(0, 2),
    [["Please enter a domain name.", "status err"], ["Please enter an IP or domain.", "status err"]]);
  assert.equal(shell.log.length, 0);

  await page.fill("#pingInput", "  8.8.8.8 ");
  await page.press("#pingInput", "Enter");
  assert.deepEqual((await shell.waitForAction("network-tools-ping", { since: 0 })).params, { target: "8.8.8.8" });
  assert.deepEqual((await state(page)).slice(1), [["Running PING...", "status"], "No output yet.", "Loading..."]);

  await page.fill("#whoisInput", "example.com");
  await page.click("#whoisBtn");
  assert.deepEqual((await shell.waitForAction("network-tools-whois", { since: 1 })).params, { target: "example.com" });
  assert.deepEqual((await state(page))[0], ["Running WHOIS...", "status"]);
  shell.assertNoErrors();
  await shell.close();
});

test("a shell that reports a running action gets the running message and the stop buttons", async () => {
  // The service never reports a running action; the page's own rule is
  // checked on its data as the shell could send it.
  const render = async () => {
    const { html } = await env.service.call("render_network_tools_page");
    const init = Buffer.from(JSON.stringify({ running: true, runningKind: "Ping", runningTarget: "" })).toString("base64");
    return html.replace(/const INIT_B64 = "[^"]*";/, `const INIT_B64 = "${init}";`);
  };
  const shell = await env.open({ render });
  const page = shell.page;
  assert.deepEqual((await state(page)).slice(0, 2), [["", "status"], ["Running Ping on target...", "status"]]);
  assert.equal(await page.isDisabled("#pingBtn"), true);
  assert.equal(await page.getAttribute("#pingStopBtn", "class"), "btn stop-active");
  await page.fill("#whoisInput", "example.com");
  await page.press("#whoisInput", "Enter");
  assert.deepEqual((await state(page))[0], ["Another action is running. Stop it first.", "status err"]);
  assert.equal(shell.log.length, 0);
  await page.click("#stopBtn");
  assert.equal((await shell.waitForAction("network-tools-stop", { since: 0 })).action, "network-tools-stop");
  shell.assertNoErrors();
  await shell.close();
});
