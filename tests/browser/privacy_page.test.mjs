// The privacy page in Chromium: the first tab, the per-site switch, the
// blocked list and the status line.
import assert from "node:assert/strict";
import { test } from "node:test";

import { useServiceAndBrowser } from "./fixture.mjs";

const env = useServiceAndBrowser();

const open = (args, actions = {}) => env.open({ render: { cmd: "render_privacy_page", args }, actions });
const activeTab = (page) => page.textContent("#tabs .tab.is-active");
const visiblePanel = (page) => page.$eval(".panel.is-active", (p) => p.dataset.panel);

test("the page opens on the tab named by section", async () => {
  const cases = [
    [{}, "overview"],
    [{ section: "settings" }, "settings"],
    [{ section: "blocked" }, "blocked"],
    [{ section: "Blocked" }, "overview"],
    [{ section: 3 }, "overview"],
  ];
  for (const [args, want] of cases) {
    const shell = await open(args);
    assert.equal(await visiblePanel(shell.page), want, JSON.stringify(args));
    assert.equal((await activeTab(shell.page)).toLowerCase(), want);
    shell.assertNoErrors();
    await shell.close();
  }
});

test("a new profile shows protection on, no site and no status", async () => {
  const shell = await open({});
  const page = shell.page;
  assert.equal(await page.textContent("#masterLabel"), "Protection is ON");
  assert.equal(await page.textContent("#privateLabel"), "Private mode");
  assert.equal(await page.textContent("#blkCount"), "0");
  for (const id of ["#siteWrap", "#siteSettingsWrap"]) {
    assert.equal(await page.textContent(id), "Open a regular website, then reopen this page to manage per-site blocking.");
  }
  assert.equal(await page.isHidden("#status"), true);
  await page.click("#goBlocked");
  assert.equal(await visiblePanel(page), "blocked");
  assert.equal(await page.isVisible("#empty"), true);
  shell.assertNoErrors();
  await shell.close();
});

test("the settings form sends 0 for every unchecked box and 0 then 1 for a checked one", async () => {
  const shell = await open({ section: "settings", host: "shop.example" });
  const page = shell.page;
  await page.uncheck("#adBlocking");
  await page.check("#forgetOnQuit");
  await page.selectOption("#mode", "strict");
  await page.click("#saveBtn");
  const { query, params } = await shell.waitForAction("save-protection", { since: 0 });
  assert.deepEqual(query.getAll("ad"), ["0"]);
  assert.deepEqual(query.getAll("forget"), ["0", "1"]);
  assert.deepEqual(query.getAll("private_on"), ["0"]);
  assert.equal(query.has("downloadScan"), false);
  assert.deepEqual([params.mode, params.section, params.host], ["strict", "settings", "shop.example"]);
  shell.assertNoErrors();
  await shell.close();
});

test("an allowlisted site offers Protect this site, which sends protect=1", async () => {
  await env.service.call("set_site_allowlisted", { host: "news.example", allowlisted: true });
  const shell = await open({ host: "news.example", section: "settings" }, {
    "protection-allowlist": async ({ params, service: s }) => {
      await s.call("set_site_allowlisted", { host: params.host, allowlisted: params.protect === "0" });
      return { statusMessage: "Protection is on for this site.", statusOk: true, args: { section: params.section } };
    },
  });
  const page = shell.page;
  assert.equal(await page.textContent("#siteWrap .pill"), "Allowed (not blocked)");
  assert.equal(await page.textContent("#allowlistBtn"), "Protect this site");
  await page.click("#allowlistBtn");
  const { params } = await shell.waitForAction("protection-allowlist", { since: 0 });
  assert.deepEqual(params, { host: "news.example", protect: "1", section: "settings" });
  await page.waitForSelector("#status.ok");
  assert.equal(await page.textContent("#status"), "Protection is on for this site.");
  assert.equal(await page.textContent("#allowlistBtn"), "Allow this site");
  assert.equal(await page.textContent("#siteSettingsWrap .pill"), "Protected");
  assert.equal(await env.service.call("is_site_allowlisted", { host: "news.example" }), false);
  shell.assertNoErrors();
  await shell.close();
});

test("blocked requests are counted by kind and shown as text", async () => {
  const blocked = [
    { url: "https://m.example/x", reason: "Malware host", firstParty: "a.example", at: "10:01" },
    { url: "https://p.example/x", reason: "Known phishing site", firstParty: "a.example" },
    { url: "https://s.example/x", reason: "Tracker (strict mode)", firstParty: "b.example" },
    { url: "https://f.example/x", reason: "Fingerprinting script" },
    { url: "https://ads.example/<img src=x>", reason: "<b>Ad</b> host", firstParty: "<i>c</i>" },
  ];
  const shell = await open({ section: "blocked", blocked });
  const page = shell.page;
  const cases = [
    ["all", "Blocked requests: 5", 5],
    ["malware", "Blocked requests: 2", 2],
    ["strict", "Blocked requests: 1", 1],
    ["fingerprint", "Blocked requests: 1", 1],
    ["ads", "Blocked requests: 1", 1],
  ];
  for (const [filter, count, items] of cases) {
    await page.click(`.fbtn[data-f="${filter}"]`);
    assert.equal(await page.textContent("#count"), count, filter);
    assert.equal(await page.locator("#list .item").count(), items, filter);
  }
  assert.equal(await page.textContent("#list .item .url"), "https://ads.example/<img src=x>");
  assert.equal(await page.textContent("#list .item .reason"), "<b>Ad</b> host");
  assert.equal(await page.textContent("#list .item .source"), "Blocked on <i>c</i>");
  assert.equal(await page.locator("#list img, #list i").count(), 0);
  await page.click('.fbtn[data-f="all"]');
  assert.deepEqual(await page.$$eval("#list .item .source", (s) => s.map((x) => x.textContent)).then((s) => s.slice(3, 4)),
    ["Blocked on Unknown site"]);
  assert.equal(await page.textContent("#list .item .at"), "10:01");
  assert.equal(await page.textContent("#blkCount"), "5");
  shell.assertNoErrors();
  await shell.close();

  // Not a list: shown as no entries.
  const odd = await open({ section: "blocked", blocked: { url: "x" } });
  assert.equal(await odd.page.textContent("#count"), "Blocked requests: 0");
  odd.assertNoErrors();
  await odd.close();
});

test("a statusOk of the text false is no boolean, so the message shows as success", async () => {
  const cases = [
    [{ statusMessage: "Saved.", statusOk: "false" }, "status ok"],
    [{ statusMessage: "Failed.", statusOk: false }, "status err"],
  ];
  for (const [args, want] of cases) {
    const shell = await open(args);
    assert.equal(await shell.page.getAttribute("#status", "class"), want);
    assert.equal(await shell.page.textContent("#status"), args.statusMessage);
    shell.assertNoErrors();
    await shell.close();
  }
});

test("Install ClamAV goes through the shell's page object, else through the hash", async () => {
  const shell = await open({ section: "settings", host: "a b.example" });
  const page = shell.page;
  await page.evaluate(() => {
    window.__sent = [];
    window.__orvanta__ = { action: (url) => window.__sent.push(url) };
  });
  await page.click("#installClamavBtn");
  assert.deepEqual(await page.evaluate(() => window.__sent),
    ["orvanta://install-clamav?return=privacy&host=a%20b.example"]);
  await page.evaluate(() => {
    window.__orvanta__ = { action: () => { throw new Error("gone"); } };
  });
  await page.click("#installClamavBtn");
  const record = await shell.waitForAction("install-clamav", { since: 0 });
  assert.deepEqual([record.via, record.params], ["hash", { return: "privacy", host: "a b.example" }]);
  shell.assertNoErrors();
  await shell.close();
});
