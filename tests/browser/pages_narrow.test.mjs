// Every page fits a phone-sized window: at 360 px nothing makes the page
// scroll sideways, in a left-to-right and a right-to-left language, and the
// vault's reset phrase stays on one line.
import assert from "node:assert/strict";
import { test } from "node:test";

import { keepOffline, useServiceAndBrowser } from "./fixture.mjs";

const b64 = (value) => Buffer.from(JSON.stringify(value)).toString("base64");
const withInit = (init) => (html) => html.replace(/const INIT_B64 = "[^"]*";/, `const INIT_B64 = "${b64(init)}";`);
const same = (html) => html;
const LONG = "https://a-very-long-subdomain-name.example/with/a/very/long/path/that/does/not/break/anywhere";
const ENTRY = {
  id: "e1", title: "Bank", site: LONG,
  fields: [{ id: "f1", label: "Username", value: "someone@example.com", kind: "text" },
    { id: "f2", label: "Password", value: "secret", kind: "secret" }],
};

const env = useServiceAndBrowser({
  setup: async (service) => {
    await service.call("record_visit", { url: LONG, title: "A title without spaces".replaceAll(" ", "_").repeat(6) });
    await service.call("add_bookmark", { url: LONG, title: "Bookmark" });
  },
});

const PAGES = [
  ["render_configuration_page", same],
  ["render_privacy_page", withInit({ host: "news.example", blocked: [{ url: LONG, reason: "ad", firstParty: "news.example" }] })],
  ["render_history_page", same],
  ["render_bookmarks_page", same],
  ["render_network_tools_page", withInit({ whoisOutput: LONG.repeat(3), whoisOk: true })],
  ["render_vault_page", withInit({ configured: true })],
  ["render_vault_page", withInit({ configured: false })],
  ["render_vault_page", withInit({ configured: true, unlocked: true, entries: [ENTRY], edit_entry: ENTRY })],
];

test("every page fits 360 px without sideways scrolling", async () => {
  const context = await env.browser.newContext({ viewport: { width: 360, height: 780 } });
  await keepOffline(context);
  const wide = [];
  for (const lang of ["en", "de", "ar"]) {
    await env.service.call("set_setting", { key: "app_language", value: lang });
    for (const [cmd, change] of PAGES) {
      const page = await context.newPage();
      const { html } = await env.service.call(cmd, {});
      await page.setContent(change(html), { waitUntil: "load" });
      await page.evaluate(() => { for (const d of document.querySelectorAll("details")) d.open = true; });
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      if (width > 360) wide.push(`${cmd} ${lang}: ${width} px`);
      await page.close();
    }
  }
  await context.close();
  await env.service.call("set_setting", { key: "app_language", value: "en" });
  assert.deepEqual(wide, []);
});

test("the vault opens with the master password field focused and the reset phrase on one line", async () => {
  const context = await env.browser.newContext({ viewport: { width: 360, height: 780 } });
  for (const [init, field] of [[{ configured: true }, "unlockPass"], [{ configured: false }, "setupPass"]]) {
    const page = await context.newPage();
    const { html } = await env.service.call("render_vault_page", {});
    await page.setContent(withInit(init)(html), { waitUntil: "load" });
    assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), field);
    if (init.configured) {
      const lines = await page.$eval("#resetPanel code", (code) => code.getClientRects().length);
      assert.equal(lines, 1);
    }
    await page.close();
  }
  await context.close();
});
