// The history page in Chromium: periods by local time, site groups, titles,
// the clear menu and the empty page.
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

// The service's history page with the visit times of the stored rows
// replaced by `stamps` (URL -> RFC 3339 text), as if the visits had been
// recorded then. The rows are written back the way the service embeds them.
async function historyWithStamps(service, stamps) {
  const { html } = await service.call("render_history_page");
  const open = '<script type="application/json" id="history-data">';
  const start = html.indexOf(open) + open.length;
  const end = html.indexOf("</script>", start);
  const rows = JSON.parse(html.slice(start, end));
  for (const row of rows) if (row.url in stamps) row.visited_at = stamps[row.url];
  const json = JSON.stringify(rows).replace(/</g, "\\u003c").replace(/>/g, "\\u003e").replace(/&/g, "\\u0026");
  return html.slice(0, start) + json + html.slice(end);
}

async function withService(visits, run) {
  const service = await startService();
  try {
    for (const visit of visits) await service.call("record_visit", visit);
    await run(service);
  } finally {
    await service.close();
  }
}

const periodLabels = (page) =>
  page.$$eval("details.period-group > summary .label", (labels) => labels.map((l) => l.textContent));

test("a Sunday-morning visit is this week until the next Sunday", async () => {
  await withService([{ url: "https://sunday.example/", title: "Sunday" }], async (service) => {
    // 1 March 2026 is a Sunday; 09:00 in Berlin.
    const render = () => historyWithStamps(service, { "https://sunday.example/": "2026-03-01T08:00:00+00:00" });
    const shell = await Shell.open({ browser, service, render, contextOptions: { timezoneId: "Europe/Berlin" } });
    const cases = [
      ["2026-03-01T10:00:00+01:00", ["Today"]],
      ["2026-03-07T23:30:00+01:00", ["This Week"]],  // the following Saturday
      ["2026-03-08T00:30:00+01:00", ["This Month"]], // the next Sunday
      ["2026-04-08T12:00:00+02:00", ["Last Month"]],
    ];
    for (const [now, want] of cases) {
      await shell.page.clock.setFixedTime(new Date(now));
      await shell.render();
      assert.deepEqual(await periodLabels(shell.page), want, now);
    }
    shell.assertNoErrors();
    await shell.close();
  });
});

test("hosts that differ only by www. form one site group; a title equal to the URL shows the host", async () => {
  const visits = [
    { url: "https://www.example.com/a", title: "Page A" },
    { url: "https://example.com/b", title: "https://example.com/b" },
    { url: "https://other.example/<b>", title: "<b>not bold</b>" },
  ];
  await withService(visits, async (service) => {
    const shell = await Shell.open({ browser, service, render: { cmd: "render_history_page", args: {} } });
    const page = shell.page;
    const groups = await page.$$eval("details.domain-group", (all) =>
      all.map((g) => [g.querySelector(".label").textContent, g.querySelector(".count").textContent]));
    assert.deepEqual(groups.sort(), [["example.com", "2"], ["other.example", "1"]]);
    const titles = await page.$$eval(".entry .row-title", (all) => all.map((t) => t.textContent));
    assert.deepEqual(titles.sort(), ["<b>not bold</b>", "Page A", "example.com"]);
    assert.equal(await page.locator(".entry b").count(), 0);
    assert.deepEqual(await page.$$eval("#stats span", (s) => s.map((x) => x.textContent)),
      ["Pages: 3", "Periods: 1", "Sites: 2"]);
    shell.assertNoErrors();
    await shell.close();
  });
});

test("the clear menu asks first and sends its scope and value", async () => {
  await withService([
    { url: "https://www.example.com/a", title: "A" },
    { url: "https://news.example/", title: "News" },
  ], async (service) => {
    const shell = await Shell.open({
      browser, service, render: { cmd: "render_history_page", args: {} },
      actions: {
        "history-clear": async ({ params, service: s }) => {
          if (params.scope !== "all") return null;
          await s.call("history_clear");
          return { args: {} };
        },
      },
    });
    const page = shell.page;
    const questions = [];
    let answer = false;
    page.on("dialog", (dialog) => {
      questions.push(dialog.message());
      answer ? dialog.accept() : dialog.dismiss();
    });

    await page.click("#clearMenuBtn");
    assert.deepEqual(await page.$$eval("#clearPeriods button", (b) => b.map((x) => x.textContent)), ["Today (2)"]);
    assert.deepEqual(await page.$$eval("#clearDomain option", (o) => o.map((x) => [x.value, x.textContent])).then((o) => o.sort()),
      // Hosts are isolated from the count, so that a right-to-left page keeps them whole.
      [["example.com", "\u2068example.com\u2069 (1)"], ["news.example", "\u2068news.example\u2069 (1)"]]);

    // Declined: nothing is sent.
    await page.click("#clearAll");
    assert.deepEqual(questions, ["Clear all browsing history?"]);
    answer = true;
    await page.selectOption("#clearDomain", "example.com");
    await page.click("#clearDomainBtn");
    assert.deepEqual((await shell.waitForAction("history-clear", { since: 0 })).params, { scope: "domain", value: "example.com" });
    await page.click("#clearMenuBtn");
    await page.click("#clearPeriods button");
    assert.deepEqual((await shell.waitForAction("history-clear", { since: 1 })).params, { scope: "period", value: "today" });
    assert.deepEqual(questions.slice(1), ["Clear history for example.com?", "Clear history for Today?"]);

    // Escape closes the panel.
    await page.click("#clearMenuBtn");
    await page.keyboard.press("Escape");
    assert.equal(await page.isHidden("#clearPanel"), true);

    const since = shell.log.length;
    await page.click("#clearMenuBtn");
    await page.click("#clearAll");
    assert.deepEqual((await shell.waitForAction("history-clear", { since })).params, { scope: "all" });
    await shell.settled();
    await page.waitForSelector("text=No history yet");
    shell.assertNoErrors();
    await shell.close();
  });
});

test("an empty history says so and offers nothing to clear", async () => {
  await withService([], async (service) => {
    const shell = await Shell.open({ browser, service, render: { cmd: "render_history_page", args: {} } });
    const page = shell.page;
    assert.match(await page.textContent("#list"), /No history yet\s*Browse the web and your visited pages will appear here\./);
    assert.equal(await page.isHidden("#insights"), true);
    assert.equal(await page.textContent("#stats"), "");
    assert.deepEqual(await page.$$eval("#clearDomain option", (o) => o.map((x) => [x.value, x.textContent])), [["", "No domains"]]);
    assert.equal(await page.isDisabled("#clearDomainBtn"), true);
    await page.fill("#search", "x");
    assert.equal(await page.getAttribute("#searchWrap", "class"), "search has-value");
    await page.waitForSelector("#list >> text=No matching history");
    // Nothing to clear: no question, no action.
    page.on("dialog", () => assert.fail("no question expected"));
    await page.click("#clearMenuBtn");
    await page.click("#clearAll");
    assert.equal(shell.log.length, 0);
    shell.assertNoErrors();
    await shell.close();
  });
});

const periodState = (page) => page.$$eval("details.period-group", (groups) => groups.map((g) =>
  [g.dataset.period, g.open, g.querySelector("summary .count").textContent, g.querySelectorAll(".entry").length]));

test("a closed period holds its rows back until it is opened; the search covers closed periods once typing pauses", async () => {
  await withService([
    { url: "https://news.example/", title: "News" },
    { url: "https://archive.example/scroll", title: "Ancient scroll" },
  ], async (service) => {
    const render = () => historyWithStamps(service, { "https://archive.example/scroll": "2001-05-04T10:00:00+00:00" });
    const shell = await Shell.open({ browser, service, render });
    const page = shell.page;
    await page.clock.install();
    await shell.render();
    assert.deepEqual(await periodState(page), [["today", true, "1", 1], ["older", false, "1", 0]]);

    await page.click("details[data-period=older] > summary");
    await page.waitForSelector("details[data-period=older] .entry");
    assert.deepEqual(await page.$$eval("details[data-period=older] .row-title", (t) => t.map((x) => x.textContent)),
      ["Ancient scroll"]);

    // The list stays as it is while typing goes on, then shows the match,
    // in its period, closed as before.
    await page.fill("#search", "ancient");
    await page.clock.runFor(50);
    assert.equal((await periodState(page)).length, 2);
    await page.clock.runFor(100);
    assert.deepEqual(await periodState(page), [["older", false, "1", 0]]);
    assert.deepEqual(await page.$$eval("#stats span", (s) => s.map((x) => x.textContent)),
      ["Pages: 1", "Periods: 1", "Sites: 1"]);
    await page.click("details[data-period=older] > summary");
    await page.waitForSelector("details[data-period=older] .entry >> text=Ancient scroll");

    // Clearing the search shows everything again at once.
    await page.click("#searchClear");
    assert.deepEqual(await periodState(page), [["today", true, "1", 1], ["older", false, "1", 0]]);
    shell.assertNoErrors();
    await shell.close();
  });
});

test("an open period with many sites and visits shows every one of them", async () => {
  const visits = Array.from({ length: 90 }, (_, i) => ({ url: `https://site${i % 30}.example/${i}`, title: `Visit ${i}` }));
  await withService(visits, async (service) => {
    const shell = await Shell.open({ browser, service, render: { cmd: "render_history_page", args: {} } });
    const page = shell.page;
    await page.waitForFunction(() => document.querySelectorAll("details[data-period=today] .entry").length === 90);
    const sites = await page.$$eval("details.domain-group", (groups) => groups.map((g) =>
      [g.dataset.host, g.querySelector("summary .count").textContent, g.querySelectorAll(".entry").length]));
    assert.equal(sites.length, 30);
    for (const [host, count, shown] of sites) assert.deepEqual([count, shown], ["3", 3], host);
    const titles = await page.$$eval(".entry .row-title", (t) => t.map((x) => x.textContent));
    assert.equal(new Set(titles).size, 90);
    shell.assertNoErrors();
    await shell.close();
  });
});
