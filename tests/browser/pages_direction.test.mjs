// On a right-to-left page, left-to-right data keeps its own direction:
// titles and workspaces take the direction of their own text, hosts,
// addresses, dates and tool output read left to right, and none of them
// reorders the page text around it. The data mixes Arabic and Latin text,
// punctuation at both ends and numbers.
import assert from "node:assert/strict";
import { test } from "node:test";

import { keepOffline, useServiceAndBrowser } from "./fixture.mjs";

const HOSTILE_TITLES = ["?Ask HN: ما هو أفضل متصفح", "مرحبا Hello (1)!", "index.html/127.0.0.1 — دليل"];
const ADDRESSES = ["http://127.0.0.1:8080/a/index.html?x=1", "https://xn--mgbh0fb.example/صفحة/", "https://www.stackoverflow.com/q/1"];

const env = useServiceAndBrowser({
  setup: async (service) => {
    for (const [i, url] of ADDRESSES.entries()) {
      await service.call("record_visit", { url, title: HOSTILE_TITLES[i] });
      await service.call("add_bookmark", { url, title: HOSTILE_TITLES[i] });
    }
    await service.call("set_setting", { key: "app_language", value: "ar" });
  },
});

const b64 = (value) => Buffer.from(JSON.stringify(value)).toString("base64");
const withInit = (init) => (html) => html.replace(/const INIT_B64 = "[^"]*";/, `const INIT_B64 = "${b64(init)}";`);

// For every element matching a selector: its computed direction, whether it
// is isolated from the text around it, and its text.
function describe(selector) {
  return [...document.querySelectorAll(selector)].map((element) => {
    const style = getComputedStyle(element);
    return { direction: style.direction, isolated: /isolate|plaintext/.test(style.unicodeBidi), text: element.textContent };
  });
}

async function open(context, cmd, change = (html) => html) {
  const page = await context.newPage();
  const { html } = await env.service.call(cmd, {});
  assert.ok(html.includes('<html lang="ar" dir="rtl">'));
  await page.setContent(change(html), { waitUntil: "load" });
  await page.evaluate(() => { for (const d of document.querySelectorAll("details")) d.open = true; });
  return page;
}

for (const width of [360, 1280]) {
  test(`user and web data keep their direction on Arabic pages at ${width} px`, async () => {
    const context = await env.browser.newContext({ viewport: { width, height: 900 } });
    await keepOffline(context);

    for (const cmd of ["render_history_page", "render_bookmarks_page"]) {
      const page = await open(context, cmd);
      await page.waitForSelector(".row-url");
      const titles = await page.evaluate(describe, ".row-title");
      assert.equal(titles.length, 3, cmd);
      for (const title of titles) {
        assert.ok(title.isolated, `${cmd}: ${title.text}`);
        // A title takes the direction of its first strong letter.
        assert.equal(title.direction, /^[^\p{L}]*\p{Script=Arabic}/u.test(title.text) ? "rtl" : "ltr", title.text);
      }
      const urls = await page.evaluate(describe, ".row-url");
      assert.deepEqual(urls.map((u) => [u.direction, u.isolated]), urls.map(() => ["ltr", true]), cmd);
      // Hosts are shown in Unicode, not as Punycode.
      assert.ok(urls.some((u) => u.text.startsWith("مثال.example")), cmd);
      assert.ok(!urls.some((u) => u.text.includes("xn--")), cmd);
      // Group and site labels, dates and workspaces are isolated.
      for (const selector of [".domain-group > summary .label, .group > summary .label", ".entry-meta bdi, .card-meta bdi"]) {
        const found = await page.evaluate(describe, selector);
        assert.ok(found.length > 0 && found.every((f) => f.isolated), `${cmd} ${selector}`);
      }
      await page.close();
    }

    const tools = await open(context, "render_network_tools_page",
      withInit({ whoisOutput: "Domain Name: EXAMPLE.COM\n>>> Last update <<<", whoisOk: true }));
    for (const selector of ["#whoisInput", "#pingInput", "#whoisOut"]) {
      const [found] = await tools.evaluate(describe, selector);
      assert.equal(found.direction, "ltr", selector);
    }
    await tools.close();

    const privacy = await open(context, "render_privacy_page", withInit({
      host: "xn--mgbh0fb.example",
      section: "blocked",
      blocked: [{ url: "https://ads.example/a.js?x=1", reason: "ad", firstParty: "news.example" }],
    }));
    const [url] = await privacy.evaluate(describe, "#list .url");
    assert.equal(url.direction, "ltr");
    const hosts = await privacy.evaluate(describe, ".host, #list .source bdi");
    assert.ok(hosts.length >= 2 && hosts.every((h) => h.direction === "ltr" && h.isolated));
    assert.ok(hosts.some((h) => h.text === "مثال.example"));
    await privacy.close();

    const config = await open(context, "render_configuration_page");
    for (const selector of ["#homeUrl", "#aiBaseUrl", "#dohCustomUrl"]) {
      const [found] = await config.evaluate(describe, selector);
      assert.equal(found.direction, "ltr", selector);
    }
    await config.close();
    await context.close();
  });
}
