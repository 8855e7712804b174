// The configuration page in headless Chromium behind the stand-in shell: the
// form, the save object it sends, Reset form, the Ask AI section and its
// answers from the shell, translation and escaping.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchBrowser, Shell, startService } from "./fixture.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// A fresh profile with `settings` stored, and a shell showing the page. The
// shell's save runs save_configuration with the decoded payload, as the
// browser's shell does, and keeps each decoded save object in `saved`.
async function openPage(settings = {}, { hashes = {}, args = {} } = {}) {
  const service = await startService();
  for (const [key, value] of Object.entries(settings)) await service.call("set_setting", { key, value });
  const saved = [];
  const shell = await Shell.open({
    browser,
    service,
    render: { cmd: "render_configuration_page", args },
    actions: {
      "save-configuration": async ({ params, service: s }) => {
        const object = await decodePayload(s, params.payload);
        saved.push(object);
        const outcome = await s.call("save_configuration", object);
        return { statusMessage: outcome.statusMessage, statusOk: outcome.statusOk };
      },
      "ai-remove": async ({ params, service: s }) => s.call("ai_remove_provider", { provider: params.provider }),
    },
    hashes,
  });
  const close = async () => {
    shell.assertNoErrors();
    await shell.close();
    await service.close();
  };
  return { service, shell, page: shell.page, saved, close };
}

// The save object a payload carries: the vault page's decoder where the
// service has it, else the same Base64-of-UTF-8-JSON reading.
async function decodePayload(service, b64) {
  const answer = await service.request("vault_decode_payload", { b64 });
  if ("ok" in answer) return answer.ok;
  assert.match(answer.err, /unknown command/);
  return JSON.parse(Buffer.from(b64, "base64").toString("utf8"));
}

const value = (page, id) => page.$eval(`#${id}`, (e) => (e.type === "checkbox" ? e.checked : e.value));
const visible = (page, selector) => page.isVisible(selector);

test("the form shows the page data, and Reset form restores it", async () => {
  const { page, close } = await openPage({
    home_url: "https://example.org/start",
    search_engine: "google",
    tab_layout: "bottom",
    theme: "neon-dusk",
    chrome_auto_hide: "1",
    history_auto_clear_enabled: "0",
    history_retention_days: "30",
    doh_resolver: "custom",
    doh_custom_url: "https://dns.example/q",
  });
  const expected = {
    homeUrl: "https://example.org/start",
    searchEngine: "google",
    tabLayout: "bottom",
    themeId: "neon-dusk",
    autoHideChrome: true,
    historyAutoClear: false,
    historyRetentionDays: "30",
    dohEnabled: true,
    dohResolver: "custom",
    dohCustomUrl: "https://dns.example/q",
    aiProvider: "off",
  };
  const check = async () => {
    for (const [id, want] of Object.entries(expected)) assert.equal(await value(page, id), want, id);
    assert.equal(await page.$eval("#historyRetentionDays", (e) => e.disabled), true);
    assert.equal(await visible(page, "#dohCustomRow"), true);
    assert.equal(await visible(page, "#aiModelRow"), false);
  };
  await check();

  await page.fill("#homeUrl", "https://changed.example");
  await page.selectOption("#searchEngine", "bing");
  await page.selectOption("#themeId", "golden-hour");
  await page.click("#historyAutoClear");
  await page.fill("#historyRetentionDays", "12");
  await page.click("#dohEnabled");
  await page.selectOption("#dohResolver", "quad9");
  await page.selectOption("#aiProvider", "groq");
  assert.equal(await visible(page, "#dohCustomRow"), false);
  await page.click("#resetBtn");
  await check();
  assert.equal(await page.textContent("#status"), "Form reset.");
  await close();
});

test("Save sends the save object and shows the outcome", async () => {
  const { page, shell, saved, service, close } = await openPage({ history_retention_days: "-5" });
  // -5 is embedded as it is and shown as 365.
  assert.equal(await value(page, "historyRetentionDays"), "365");
  await page.fill("#homeUrl", "  https://home.example/  ");
  await page.selectOption("#tabLayout", "bottom");
  let mark = shell.log.length;
  await page.click("#saveBtn");
  await shell.waitForAction("save-configuration", { since: mark });
  await shell.settled();
  assert.deepEqual(saved[0], {
    home_url: "https://home.example/",
    search_engine: "duckduckgo",
    chrome_auto_hide: "0",
    history_auto_clear_enabled: "1",
    history_retention_days: "365",
    tab_layout: "bottom",
    theme: "orvanta-park",
    doh_resolver: "cloudflare",
    doh_custom_url: "",
    ai_provider: "off",
    ai_model: "",
    ai_base_url: "",
  });
  await page.waitForSelector(".save-banner.ok");
  assert.equal(await page.textContent(".save-banner"), "Configuration saved.");
  // The banner carries the outcome; the status line does not repeat it.
  assert.equal(await page.textContent("#status"), "");
  assert.equal(await service.call("get_tab_layout"), "bottom");

  // Unticking DoH sends it; an emptied home field and retention 0 send defaults.
  await page.click("#dohEnabled");
  await page.fill("#homeUrl", "   ");
  await page.fill("#historyRetentionDays", "0");
  mark = shell.log.length;
  await page.click("#saveBtn");
  await shell.waitForAction("save-configuration", { since: mark });
  await shell.settled();
  assert.equal(saved[1].doh_enabled, "0");
  assert.equal(saved[1].home_url, "orvanta://manifest");
  assert.equal(saved[1].history_retention_days, "365");
  assert.equal(await service.call("get_setting", { key: "doh_enabled" }), "0");
  await page.waitForSelector(".save-banner.ok");
  assert.equal(await value(page, "dohEnabled"), false);
  await close();
});

test("each provider shows its own rows and guide", async () => {
  const { page, close } = await openPage();
  const rows = ["aiModelRow", "aiKeyRow", "aiBaseRow", "aiTestRow"];
  const cases = [
    ["off", [], ""],
    ["gemini", ["aiModelRow", "aiKeyRow", "aiTestRow"], "gemini-3.8-flash"],
    ["groq", ["aiModelRow", "aiKeyRow", "aiTestRow"], "openai/gpt-oss-120b"],
    ["ollama", ["aiModelRow", "aiBaseRow", "aiTestRow"], "llama3.2"],
    ["openai", ["aiModelRow", "aiKeyRow", "aiTestRow"], "gpt-4.1-mini"],
    ["anthropic", ["aiModelRow", "aiKeyRow", "aiTestRow"], "claude-sonnet-5-5"],
    ["mistral", ["aiModelRow", "aiKeyRow", "aiTestRow"], "mistral-small-latest"],
  ];
  for (const [provider, shown, model] of cases) {
    await page.selectOption("#aiProvider", provider);
    for (const row of rows) assert.equal(await visible(page, `#${row}`), shown.includes(row), `${provider} ${row}`);
    const guides = await page.$$eval(".ai-guide", (all) => all.filter((g) => !g.hidden).map((g) => g.dataset.provider));
    assert.deepEqual(guides, [provider]);
    if (model) assert.equal(await value(page, "aiModelSelect"), model, provider);
  }
  await page.selectOption("#aiProvider", "ollama");
  assert.equal(await value(page, "aiBaseUrl"), "http://127.0.0.1:11434");
  await close();
});

test("the shell's model list and test answer reach the page", async () => {
  const models = [
    { id: "gpt-5", label: "GPT-5" },
    { id: "gpt-4.1-mini", label: "GPT-4.1 mini" },
  ];
  const whileAsking = [];
  const { page, shell, saved, close } = await openPage(
    { ai_provider: "openai", ai_key_openai: "sk-saved-secret-key", ai_model_openai: "gpt-4-old", ai_model: "gpt-4-old" },
    {
      hashes: {
        "ai-models": ({ params, shell: s }) =>
          s.page.evaluate(([p, list]) => window.__orvantaAiModels(p, list, "", "gpt-4.1-mini"), [params.provider, models]),
        "ai-test": async ({ params, shell: s }) => {
          whileAsking.push(await s.page.textContent("#aiTestResult"));
          await s.page.evaluate((p) => {
            window.__orvantaAiTest("groq", false, "not for this provider");
            window.__orvantaAiTest(p, true, "It works.");
          }, params.provider);
        },
      },
    },
  );
  assert.equal(await page.content().then((html) => html.includes("sk-saved-secret-key")), false);
  assert.equal(await visible(page, "#aiKeySavedNote"), true);
  const request = await shell.waitForAction("ai-models", { since: 0 });
  assert.equal(request.params.provider, "openai");
  await page.waitForSelector("#aiModelNote.warn");
  assert.equal(await value(page, "aiModelSelect"), "gpt-4.1-mini");
  const options = await page.$$eval("#aiModelSelect option", (all) => all.map((o) => [o.textContent, o.disabled]));
  assert.deepEqual(options, [
    ["GPT-4.1 mini (gpt-4.1-mini) — Recommended", false],
    ["GPT-5 (gpt-5)", false],
    ["gpt-4-old — no longer offered", true],
    ["Other (type a name)", false],
  ]);
  assert.equal(
    await page.textContent("#aiModelNote"),
    "The saved model is no longer offered. The recommended model is selected instead. Click Save configuration to keep it.",
  );

  let mark = shell.log.length;
  await page.click("#aiTestBtn");
  await shell.waitForAction("ai-test", { since: mark });
  await page.waitForSelector("#aiTestResult.ok");
  assert.deepEqual(whileAsking, ["Asking a short test question…"]);
  assert.equal(await page.textContent("#aiTestResult"), "✓ It works.");
  assert.equal(await page.$eval("#aiTestBtn", (b) => b.disabled), false);

  // The saved key is kept: Save sends no key, only the recommended model.
  mark = shell.log.length;
  await page.click("#saveBtn");
  await shell.waitForAction("save-configuration", { since: mark });
  await shell.settled();
  assert.equal(saved[0].ai_model, "gpt-4.1-mini");
  assert.equal("ai_api_key" in saved[0], false);
  await page.waitForSelector(".save-banner.ok");
  assert.equal(await page.textContent(".save-banner"), "Configuration saved. OpenAI is ready.");
  await close();
});

test("a saved provider's pill removes it after confirmation", async () => {
  const { page, shell, service, close } = await openPage({ ai_provider: "groq", ai_key_groq: "gsk_saved_key_1" });
  assert.equal(await visible(page, "#aiSavedLabel"), true);
  assert.equal(await visible(page, "#aiNoneReady"), false);
  const messages = [];
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    dialog.accept();
  });
  const mark = shell.log.length;
  await page.click('.ai-pill__remove[data-provider="groq"]');
  await shell.waitForAction("ai-remove", { since: mark });
  await shell.settled();
  assert.deepEqual(messages, ["Groq\n\nRemove this AI and its saved key from this device?"]);
  assert.equal(await service.call("get_setting", { key: "ai_key_groq" }), "");
  await page.waitForSelector("#aiNoneReady", { state: "visible" });
  assert.equal(await page.textContent("#status"), "Groq was removed from this device.");
  await close();
});

test("a German rendering is translated and marked", async () => {
  const { page, close } = await openPage({ app_language: "de" });
  assert.equal(await page.getAttribute("html", "lang"), "de");
  assert.equal(await page.textContent("#general h2"), "Allgemein");
  assert.equal(await page.$eval(".lang-flag.active", (b) => b.dataset.code), "de");
  await close();
});

test("stored texts are shown as text and run nothing", async () => {
  const attack = '"><script>alert(1)</script>';
  const { page, close } = await openPage({ home_url: attack, doh_custom_url: attack, theme: attack });
  const dialogs = [];
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.message());
    dialog.dismiss();
  });
  assert.equal(await value(page, "homeUrl"), attack);
  assert.equal(await value(page, "dohCustomUrl"), attack);
  assert.equal(await page.$$eval("script", (all) => all.length), 1);
  await page.reload();
  assert.deepEqual(dialogs, []);
  await close();
});
