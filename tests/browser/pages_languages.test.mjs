// Every interface language: the translated privacy, history, bookmarks and
// network tools pages still run (a translation inside a page script must not
// break it) and show their translated texts.
import assert from "node:assert/strict";
import { test } from "node:test";
import vm from "node:vm";

import { keepOffline, useServiceAndBrowser } from "./fixture.mjs";

const LANGUAGES = ["en", "es", "fr", "de", "it", "pt-BR", "ja", "ko", "zh-CN", "zh-TW", "ru", "ar", "hi", "nl", "pl", "tr",
  "th", "id", "vi"];
const PAGES = [
  ["render_privacy_page", { host: "news.example" }, "#siteSettingsWrap button"],
  ["render_history_page", {}, ".entry [data-act=open]"],
  ["render_bookmarks_page", {}, ".card [data-act=open]"],
  ["render_network_tools_page", { whoisOutput: "x" }, "#whoisStatus.ok"],
];

const env = useServiceAndBrowser({
  setup: async (service) => {
    await service.call("record_visit", { url: "https://news.example/", title: "News" });
    await service.call("add_bookmark", { url: "https://news.example/", title: "News" });
  },
});

// Every inline script of a page (not the embedded JSON data).
function scriptsOf(html) {
  return [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
}

test("page scripts stay valid JavaScript in every language", async () => {
  for (const lang of LANGUAGES) {
    await env.service.call("set_setting", { key: "app_language", value: lang });
    for (const [cmd, args] of PAGES) {
      const { html } = await env.service.call(cmd, args);
      assert.ok(html.includes(`<html lang="${lang}"`), `${cmd} ${lang}`);
      const scripts = scriptsOf(html);
      assert.equal(scripts.length, 1, `${cmd} ${lang}`);
      assert.doesNotThrow(() => new vm.Script(scripts[0]), `${cmd} ${lang}`);
    }
  }
});

test("pages run in Chromium in languages of other scripts and directions", async () => {
  const context = await env.browser.newContext();
  await keepOffline(context);
  for (const lang of ["ja", "ko", "hi", "tr", "ar"]) {
    await env.service.call("set_setting", { key: "app_language", value: lang });
    for (const [cmd, args, ready] of PAGES) {
      // A fresh page each time: scripts of an earlier document must not
      // share its global scope.
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      const { html } = await env.service.call(cmd, args);
      await page.setContent(html, { waitUntil: "domcontentloaded" });
      await page.waitForSelector(ready, { state: "attached" });
      assert.deepEqual(errors, [], `${cmd} ${lang}`);
      await page.close();
    }
  }
  await context.close();
});

test("texts that page scripts build from translated markup are translated", async () => {
  await env.service.call("set_setting", { key: "app_language", value: "de" });
  const shell = await env.open({ render: { cmd: "render_history_page", args: {} } });
  assert.equal(await shell.page.textContent(".entry [data-act=open]"), "Öffnen");
  assert.equal(await shell.page.textContent(".group-wrap > [data-clear=period]"), "Zeitraum löschen");
  await shell.close();
  const privacy = await env.open({ render: { cmd: "render_privacy_page", args: {} } });
  assert.equal(await privacy.page.textContent("#privateLabel"), "Privater Modus");
  assert.equal(await privacy.page.textContent("#privatePill"), "Aus");
  await privacy.close();
  await env.service.call("set_setting", { key: "app_language", value: "en" });
});
