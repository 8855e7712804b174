// axe-core on every page, in light and dark, in English and Arabic: no
// violation of serious or critical impact.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { test } from "node:test";

import { keepOffline, useServiceAndBrowser } from "./fixture.mjs";

const AXE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const b64 = (value) => Buffer.from(JSON.stringify(value)).toString("base64");
const withInit = (init) => (html) => html.replace(/const INIT_B64 = "[^"]*";/, `const INIT_B64 = "${b64(init)}";`);
const same = (html) => html;
const ENTRY = { id: "e1", title: "Bank", site: "https://bank.example/", fields: [
  { id: "f1", label: "User", value: "me", kind: "text" }, { id: "f2", label: "PIN", value: "1", kind: "secret" }] };

const env = useServiceAndBrowser({
  setup: async (service) => {
    await service.call("record_visit", { url: "https://news.example/a", title: "News" });
    await service.call("add_bookmark", { url: "https://news.example/a", title: "News" });
  },
});

const openGenerator = (page) => page.click("#genOpenBtn");
const PAGES = [
  ["render_configuration_page", same],
  ["render_privacy_page", withInit({ host: "news.example", blocked: [{ url: "https://ads.example/", reason: "ad" }] })],
  ["render_history_page", same],
  ["render_bookmarks_page", same],
  ["render_network_tools_page", withInit({ whoisOutput: "x", whoisOk: true })],
  ["render_vault_page", withInit({ configured: true })],
  ["render_vault_page", withInit({ configured: true, unlocked: true, entries: [ENTRY], edit_entry: ENTRY })],
  ["render_vault_page", withInit({ configured: true, unlocked: true, entries: [ENTRY] }), openGenerator],
];

export async function seriousViolations(browser, service, languages, schemes) {
  const found = [];
  for (const colorScheme of schemes) {
    const context = await browser.newContext({ colorScheme, viewport: { width: 1280, height: 900 } });
    await keepOffline(context);
    for (const lang of languages) {
      await service.call("set_setting", { key: "app_language", value: lang });
      for (const [cmd, change, step] of PAGES) {
        const page = await context.newPage();
        const { html } = await service.call(cmd, {});
        await page.setContent(change(html), { waitUntil: "load" });
        await page.evaluate(() => { for (const d of document.querySelectorAll("details")) d.open = true; });
        if (step) await step(page);
        await page.addScriptTag({ content: AXE });
        const violations = await page.evaluate(async () => (await window.axe.run(document, {
          resultTypes: ["violations"],
        })).violations.filter((v) => v.impact === "serious" || v.impact === "critical")
          .map((v) => `${v.impact} ${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", ")} (${v.nodes.length})`));
        for (const v of violations) found.push(`${cmd} ${lang} ${colorScheme}: ${v}`);
        await page.close();
      }
    }
    await context.close();
  }
  await service.call("set_setting", { key: "app_language", value: "en" });
  return found;
}

test("no page has a serious or critical axe-core violation", async () => {
  const found = await seriousViolations(env.browser, env.service, ["en", "ar", "de", "ja"], ["light", "dark"]);
  assert.deepEqual(found, []);
});
