// The vault page with a damaged row: the readable logins are listed, the
// damaged one is named with a Delete button, and deleting it removes only it.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { after, before, test } from "node:test";

import { launchBrowser, Shell, startService } from "./fixture.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

function login(id, title) {
  return {
    id,
    title,
    site_url: `https://${id}.example/`,
    fields: [{ id: "f0", label: "User", value: "bob", kind: "text" }],
    notes: "",
    related_urls: [],
    created_at: "",
    updated_at: "",
  };
}

test("a damaged row is listed apart and can be deleted on its own", async () => {
  const service = await startService();
  await service.call("vault_setup", { masterPassword: "Damaged pass 1" });
  await service.call("vault_save_entry", { entry: login("good", "Good") });
  await service.call("vault_save_entry", { entry: login("bad", "Bad") });
  // Another program damages one row of the profile.
  execFileSync("sqlite3", [
    "-cmd",
    ".timeout 5000",
    path.join(service.dataDir, "orvanta.db"),
    "UPDATE vault_entries SET nonce = X'00' WHERE id = 'bad'",
  ]);

  const deleted = [];
  const shell = await Shell.open({
    browser,
    service,
    render: { cmd: "render_vault_page", args: {} },
    actions: {
      "vault-delete": async ({ params }) => {
        const { id } = await service.call("vault_decode_payload", { b64: params.payload });
        deleted.push(id);
        await service.call("vault_delete_entry", { id });
        return { statusMessage: "Login deleted.", statusOk: true };
      },
    },
  });
  shell.page.on("dialog", (dialog) => dialog.accept());
  const { page } = shell;
  const titles = () => page.$$eval("#entryList .entry-title", (items) => items.map((i) => i.textContent));
  try {
    assert.deepEqual(await titles(), ["Good"]);
    assert.equal(await page.isVisible("#unreadablePanel"), true);
    assert.deepEqual(
      await page.$$eval("#unreadableList button.entry-delete", (buttons) => buttons.map((b) => b.dataset.id)),
      ["bad"],
    );

    const since = shell.log.length;
    await page.dispatchEvent("#unreadableList button.entry-delete", "click");
    await shell.waitForAction("vault-delete", { since, timeout: 60000 });
    await shell.settled();
    await page.waitForLoadState();
    assert.deepEqual(deleted, ["bad"]);
    assert.deepEqual(await titles(), ["Good"]);
    assert.equal(await page.isVisible("#unreadablePanel"), false);
    const state = await service.call("vault_get_state");
    assert.deepEqual(state.unreadable_entry_ids, []);
    assert.deepEqual(
      state.entries.map((e) => e.id),
      ["good"],
    );
  } finally {
    await shell.close();
    await service.close();
  }
});
