// The bookmarks page in Chromium: stored text shown literally, grouping by
// month, a large collection without long tasks, and removing a bookmark.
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

async function withService(bookmarks, run) {
  const service = await startService();
  try {
    for (const bookmark of bookmarks) await service.call("add_bookmark", bookmark);
    await run(service);
  } finally {
    await service.close();
  }
}

// Waits until every group that is open has all its cards.
const allCardsBuilt = (page) =>
  page.waitForFunction(() => [...document.querySelectorAll("details.group[open]")].every(
    (g) => g.querySelectorAll(".card").length === Number(g.querySelector(".count").textContent)));

test("a title holding </script> is shown literally", async () => {
  const title = '</script><script>window.hacked = 1</script><b>x</b> & "q"';
  await withService([{ url: "https://a.example/", title }], async (service) => {
    const shell = await Shell.open({ browser, service, render: { cmd: "render_bookmarks_page", args: {} } });
    const page = shell.page;
    await allCardsBuilt(page);
    assert.equal(await page.textContent(".card .row-title"), title);
    assert.equal(await page.evaluate(() => window.hacked), undefined);
    assert.equal(await page.locator(".card b").count(), 0);
    assert.equal(await page.getAttribute(".card [data-act=open]", "title"), `Open ${title} in a new tab`);
    shell.assertNoErrors();
    await shell.close();
  });
});

test("grouping by month puts an unparsable date under Unknown date", async () => {
  const bookmarks = [
    { url: "https://now.example/", title: "Now" },
    { url: "https://nodate.example/", title: "No date" },
  ];
  await withService(bookmarks, async (service) => {
    const render = async () => {
      const { html } = await service.call("render_bookmarks_page");
      return html.replace(/("url":"https:\/\/nodate\.example\/","title":"No date","created_at":")[^"]*"/, '$1not a date"');
    };
    const shell = await Shell.open({ browser, service, render });
    const page = shell.page;
    await page.selectOption("#groupBy", "month");
    const labels = await page.$$eval("details.group > summary .label", (l) => l.map((x) => x.textContent));
    const month = new Date().toLocaleDateString("en", { month: "long", year: "numeric" });
    assert.deepEqual(labels.sort(), [month, "Unknown date"].sort());
    assert.deepEqual(await page.$$eval("#stats span", (s) => s.map((x) => x.textContent)),
      ["Bookmarks: 2", "Groups: 2", "Domains: 2"]);
    await page.fill("#search", "zzz");
    assert.match(await page.textContent("#groups"), /No matching bookmarks/);
    shell.assertNoErrors();
    await shell.close();
  });
});

// The page's own measure of long tasks is reported, not asserted: this
// machine's load decides wall-clock times. What keeps every task short is
// asserted instead: cards arrive in batches of at most 48, one per frame.
test("2,000 bookmarks fill their group 48 cards at a time", async (t) => {
  const service = await startService();
  let shell;
  try {
    const adds = [];
    for (let i = 0; i < 2000; i++) {
      adds.push(service.call("add_bookmark", { url: `https://site${i % 300}.example/page/${i}`, title: `Bookmark ${i}` }));
    }
    await Promise.all(adds);
    shell = await Shell.open({ browser, service, render: { cmd: "render_bookmarks_page", args: {} } });
    const page = shell.page;
    await page.addInitScript(() => {
      window.__longTasks = [];
      window.__batches = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.__longTasks.push(Math.round(entry.duration));
      }).observe({ type: "longtask", buffered: true });
      new MutationObserver((records) => {
        for (const record of records) {
          const cards = [...record.addedNodes].filter((n) => n.classList && n.classList.contains("card")).length;
          if (cards) window.__batches.push(cards);
        }
      }).observe(document, { childList: true, subtree: true });
    });
    await shell.render();
    await allCardsBuilt(page);
    assert.equal(await page.locator(".card").count(), 2000);
    const batches = await page.evaluate(() => window.__batches);
    assert.equal(batches.reduce((a, b) => a + b, 0), 2000);
    assert.ok(Math.max(...batches) <= 48, JSON.stringify(batches));
    const longTasks = await page.evaluate(() => window.__longTasks);
    t.diagnostic(`long tasks (ms): ${JSON.stringify(longTasks)}; longest ${Math.max(0, ...longTasks)}`);
    shell.assertNoErrors();
  } finally {
    await shell?.close();
    await service.close();
  }
});

test("removing a bookmark animates the card and then asks the shell", async () => {
  await withService([{ url: "https://a.example/", title: "A" }, { url: "https://b.example/", title: "B" }], async (service) => {
    const shell = await Shell.open({
      browser, service, render: { cmd: "render_bookmarks_page", args: {} },
      actions: {
        "delete-bookmark": async ({ params, service: s }) => {
          await s.call("delete_bookmark", { id: params.id });
          return { args: {} };
        },
      },
    });
    const page = shell.page;
    await allCardsBuilt(page);
    const card = page.locator(".card", { has: page.locator(".row-title", { hasText: /^A$/ }) });
    const id = await card.getAttribute("data-id");
    await card.locator("[data-act=remove]").click();
    assert.match(await card.getAttribute("class"), /removing/);
    assert.deepEqual((await shell.waitForAction("delete-bookmark", { since: 0 })).params, { id });
    await shell.settled();
    await allCardsBuilt(page);
    assert.deepEqual(await page.$$eval(".card .row-title", (t) => t.map((x) => x.textContent)), ["B"]);
    shell.assertNoErrors();
    await shell.close();
  });
});
