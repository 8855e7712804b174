// Keyboard use: the privacy tabs follow the arrow keys (mirrored on a
// right-to-left page), and the history clear panel takes the focus when it
// opens and gives it back to its button when it closes.
import assert from "node:assert/strict";
import { test } from "node:test";

import { useServiceAndBrowser } from "./fixture.mjs";

const env = useServiceAndBrowser({
  setup: (service) => service.call("record_visit", { url: "https://news.example/", title: "News" }),
});

const selected = (page) => page.$eval('#tabs [aria-selected="true"]', (tab) => [tab.dataset.s, document.activeElement === tab]);
const focusedId = (page) => page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.dataset.value));

test("arrow keys, Home and End move between the privacy tabs", async () => {
  for (const [lang, forward] of [["en", "ArrowRight"], ["ar", "ArrowLeft"]]) {
    await env.service.call("set_setting", { key: "app_language", value: lang });
    const shell = await env.open({ render: { cmd: "render_privacy_page", args: {} } });
    const { page } = shell;
    const back = forward === "ArrowRight" ? "ArrowLeft" : "ArrowRight";
    await page.focus('#tabs [data-s="overview"]');
    const steps = [[forward, "settings"], [forward, "blocked"], [forward, "overview"], [back, "blocked"], ["Home", "overview"],
      ["End", "blocked"]];
    for (const [key, want] of steps) {
      await page.keyboard.press(key);
      assert.deepEqual(await selected(page), [want, true], `${lang} ${key}`);
      assert.equal(await page.isVisible(`#panel-${want}`), true);
    }
    // Only the selected tab is in the tab order.
    assert.deepEqual(await page.$$eval("#tabs .tab", (tabs) => tabs.map((t) => t.tabIndex)), [-1, -1, 0]);
    shell.assertNoErrors();
    await shell.close();
  }
  await env.service.call("set_setting", { key: "app_language", value: "en" });
});

test("the history clear panel takes the focus and gives it back", async () => {
  const shell = await env.open({ render: { cmd: "render_history_page", args: {} } });
  const { page } = shell;
  for (const close of [(p) => p.keyboard.press("Escape"), (p) => p.click("#clearClose")]) {
    await page.focus("#clearMenuBtn");
    await page.keyboard.press("Enter");
    assert.equal(await page.isVisible("#clearPanel"), true);
    assert.equal(await focusedId(page), "today");
    await close(page);
    assert.equal(await page.isVisible("#clearPanel"), false);
    assert.equal(await focusedId(page), "clearMenuBtn");
  }
  shell.assertNoErrors();
  await shell.close();
});
