// The vault page in Chromium with the stand-in shell: the whole journey of a
// user, the address and payload of every action, escaping of stored texts,
// the list's tools and the password generator.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchBrowser, Shell, startService } from "./fixture.mjs";

const PASSWORD = "Journey pass 1";
const RESET_PHRASE = "DELETE MY VAULT";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// Runs a vault command and turns its answer into the outcome the page is
// rendered with, as the browser's shell does.
async function outcome(service, cmd, args, success) {
  const response = await service.request(cmd, args);
  if ("err" in response) return { statusMessage: response.err, statusOk: false };
  return { statusMessage: success, statusOk: true };
}

const decode = (service, params) => service.call("vault_decode_payload", { b64: params.payload });

// What the page shows while an action is on its way: the disabled buttons'
// texts and the status line.
const busyState = (page) =>
  page.evaluate(() => {
    const el = document.getElementById("status");
    return {
      buttons: [...document.querySelectorAll("button:disabled")].map((b) => b.textContent),
      status: el.textContent,
      kind: ["ok", "err", "busy"].filter((c) => el.classList.contains(c)),
    };
  });

// The shell's handling of the vault page's addresses. Every decoded payload
// is kept in `payloads`, in order, and what the page showed when the action
// arrived in `busy`.
function vaultActions(payloads, busy = []) {
  const decoded = async (service, params, shell) => {
    busy.push(await busyState(shell.page));
    const payload = params.payload === undefined ? undefined : await decode(service, params);
    payloads.push(payload);
    return payload;
  };
  return {
    "vault-setup": async ({ service, params, shell }) =>
      outcome(service, "vault_setup", await decoded(service, params, shell), "Vault created."),
    "vault-unlock": async ({ service, params, shell }) =>
      outcome(service, "vault_unlock", await decoded(service, params, shell), "Vault unlocked."),
    "vault-lock": async ({ service, params, shell }) => {
      await decoded(service, params, shell);
      return outcome(service, "vault_lock", {}, "Vault locked.");
    },
    "vault-reset": async ({ service, params, shell }) => {
      const { confirmPhrase } = await decoded(service, params, shell);
      if (confirmPhrase !== RESET_PHRASE) return { statusMessage: "Type the phrase to confirm.", statusOk: false };
      return outcome(service, "vault_reset", {}, "Vault reset.");
    },
    "vault-edit": async ({ params }) => {
      payloads.push({ editId: params.id });
      return { args: { editId: params.id } };
    },
    "vault-save": async ({ service, params, shell }) => {
      const { entry } = await decoded(service, params, shell);
      return outcome(service, "vault_save_entry", { entry }, "Login saved.");
    },
    "vault-delete": async ({ service, params, shell }) => {
      const { id } = await decoded(service, params, shell);
      return outcome(service, "vault_delete_entry", { id }, "Login deleted.");
    },
  };
}

async function openVault(service, payloads = [], busy = []) {
  const shell = await Shell.open({
    browser,
    service,
    render: { cmd: "render_vault_page", args: {} },
    actions: vaultActions(payloads, busy),
  });
  shell.page.on("dialog", (dialog) => dialog.accept());
  return shell;
}

// Which of the four panels show.
async function panels(page) {
  return page.evaluate(() =>
    ["setupPanel", "unlockPanel", "resetPanel", "mainPanel"].filter(
      (id) => !document.getElementById(id).classList.contains("hidden"),
    ),
  );
}

async function status(page) {
  return page.evaluate(() => {
    const el = document.getElementById("status");
    return { text: el.textContent, kind: ["ok", "err", "busy"].filter((c) => el.classList.contains(c)) };
  });
}

const listedTitles = (page) => page.$$eval("#entryList .entry-title", (items) => items.map((i) => i.textContent));

// Clicks `selector`, waits for the page's action and for the page that the
// shell renders after it. Clicks and key presses are dispatched as DOM events:
// after a page has navigated to an orvanta:// address, Chromium dropped
// some real input events on the page rendered next (a click landing on the
// wrong element, a cleared field keeping its text, an Enter never arriving),
// and on a busy machine the derivation behind an action takes seconds.
async function act(shell, selector, action) {
  const since = shell.log.length;
  await shell.page.dispatchEvent(selector, "click");
  const record = await shell.waitForAction(action, { since, timeout: 60000 });
  await shell.settled();
  await shell.page.waitForLoadState();
  return record;
}

function login(title, site, labels, extra = {}) {
  return {
    id: "",
    title,
    site_url: site,
    fields: labels.map((label, i) => ({ id: `f${i}`, label, value: `value ${i}`, kind: i === 1 ? "secret" : "text" })),
    notes: "",
    related_urls: [],
    created_at: "",
    updated_at: "",
    ...extra,
  };
}

test("a user sets up the vault, keeps a login, locks, unlocks, deletes and resets", async () => {
  const service = await startService();
  const payloads = [];
  const busy = [];
  const shell = await openVault(service, payloads, busy);
  const { page } = shell;
  try {
    assert.equal(await page.textContent("#stateBadge"), "Not set up");
    assert.deepEqual(await panels(page), ["setupPanel"]);

    await page.fill("#setupPass", PASSWORD);
    await page.fill("#setupPass2", PASSWORD);
    await act(shell, "#setupBtn", "vault-setup");
    assert.deepEqual(payloads.at(-1), { masterPassword: PASSWORD, masterPasswordConfirm: PASSWORD });
    assert.deepEqual(busy.at(-1), {
      buttons: ["Creating vault…"],
      status: "Securing your vault — this may take a few seconds.",
      kind: ["busy"],
    });
    assert.equal(await page.textContent("#stateBadge"), "Unlocked");
    assert.deepEqual(await panels(page), ["mainPanel"]);
    assert.equal(await page.textContent("#listSummary"), "No entries yet. Click New login to store your first site.");
    assert.equal(await page.isVisible("#listTools"), false);

    // A new login with a generated password and one more field.
    await page.dispatchEvent("#newEntryBtn", "click");
    assert.equal(await page.textContent("#editorTitle"), "New login");
    assert.equal(await page.isVisible("#deleteEntryBtn"), false);
    const rows = () =>
      page.$$eval("#fieldsEditor .field-row", (list) =>
        list.map((r) => ({
          id: r.dataset.id,
          label: r.querySelector(".row-label").value,
          kind: r.querySelector(".row-kind").value,
          type: r.querySelector(".row-value").type,
        })),
      );
    assert.deepEqual(
      (await rows()).map(({ label, kind, type }) => [label, kind, type]),
      [
        ["Username", "text", "text"],
        ["Password", "secret", "password"],
      ],
    );
    await page.fill("#entryTitle", "  Mail  ");
    await page.fill("#entrySite", " https://www.mail.example/login ");
    await page.fill("#fieldsEditor .field-row:nth-child(1) .row-value", "bob@mail.example");
    await page.dispatchEvent("#fieldsEditor .field-row:nth-child(2) .row-generate", "click");
    const generated = await page.inputValue("#genOutput");
    assert.equal(generated.length, 20);
    await page.dispatchEvent("#genUseBtn", "click");
    assert.equal(await page.inputValue("#fieldsEditor .field-row:nth-child(2) .row-value"), generated);
    assert.equal(await page.getAttribute("#fieldsEditor .field-row:nth-child(2) .row-value", "type"), "text");
    assert.deepEqual(await status(page), { text: "Password added. Save the login to keep it.", kind: ["ok"] });
    await page.dispatchEvent("#addFieldBtn", "click");
    await page.fill("#fieldsEditor .field-row:nth-child(3) .row-label", " Security answer ");
    await page.fill("#fieldsEditor .field-row:nth-child(3) .row-value", " blue house ");
    const ids = (await rows()).map((r) => r.id);
    for (const id of ids) assert.match(id, /^f_[0-9a-z]{8}$/);

    await act(shell, "#saveEntryBtn", "vault-save");
    assert.deepEqual(busy.at(-1).buttons, ["Saving…"]);
    assert.deepEqual(payloads.at(-1), {
      entry: {
        id: "",
        title: "Mail",
        site_url: "https://www.mail.example/login",
        fields: [
          { id: ids[0], label: "Username", value: "bob@mail.example", kind: "text" },
          { id: ids[1], label: "Password", value: generated, kind: "secret" },
          { id: ids[2], label: "Security answer", value: " blue house ", kind: "text" },
        ],
        notes: "",
        related_urls: [],
        created_at: "",
        updated_at: "",
      },
    });
    assert.deepEqual(await status(page), { text: "Login saved.", kind: ["ok"] });
    assert.deepEqual(await listedTitles(page), ["Mail"]);
    assert.equal(await page.textContent("#listSummary"), "1 saved login");
    assert.equal(await page.textContent("#entryList .entry-site"), "mail.example/login · 3 field(s)");

    // The search looks at field labels too.
    await page.fill("#entrySearch", "  SECURITY ");
    assert.deepEqual(await listedTitles(page), ["Mail"]);
    await page.fill("#entrySearch", "bank");
    assert.deepEqual(await listedTitles(page), []);
    assert.equal(await page.textContent("#listSummary"), "0 of 1 saved logins");
    await page.$eval("#entrySearch", (input) => {
      input.value = "";
      input.dispatchEvent(new Event("input"));
    });

    // Edit and save again.
    const { id } = (await service.call("vault_get_state")).entries[0];
    const stored = await service.call("vault_get_entry", { id });
    const edit = await act(shell, "#entryList .entry-edit", "vault-edit");
    assert.equal(edit.params.id, id);
    assert.equal(await page.textContent("#editorTitle"), "Edit login");
    assert.equal(await page.inputValue("#entryTitle"), "Mail");
    assert.equal(await page.isVisible("#deleteEntryBtn"), true);
    await page.fill("#entryTitle", "Mail at work");
    await act(shell, "#saveEntryBtn", "vault-save");
    assert.equal(payloads.at(-1).entry.id, id);
    assert.equal(payloads.at(-1).entry.created_at, stored.created_at);
    assert.deepEqual(await listedTitles(page), ["Mail at work"]);

    await act(shell, "#lockBtn", "vault-lock");
    assert.equal(payloads.at(-1), undefined);
    assert.equal(await page.textContent("#stateBadge"), "Locked");
    assert.deepEqual(await panels(page), ["unlockPanel", "resetPanel"]);

    // An empty field sends nothing; a wrong password comes back as an error.
    const before = shell.log.length;
    await page.dispatchEvent("#unlockBtn", "click");
    assert.deepEqual(await status(page), { text: "Enter your master password.", kind: ["err"] });
    assert.equal(shell.log.length, before);
    await page.fill("#unlockPass", "wrong pass 1");
    await act(shell, "#unlockBtn", "vault-unlock");
    assert.deepEqual(payloads.at(-1), { masterPassword: "wrong pass 1" });
    assert.deepEqual(busy.at(-1), {
      buttons: ["Unlocking…"],
      status: "Checking master password — this may take a few seconds.",
      kind: ["busy"],
    });
    assert.deepEqual(await status(page), { text: "Incorrect master password", kind: ["err"] });
    assert.equal(await page.textContent("#stateBadge"), "Locked");

    await page.fill("#unlockPass", PASSWORD);
    const since = shell.log.length;
    await page.$eval("#unlockPass", (input) => input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" })));
    await shell.waitForAction("vault-unlock", { since, timeout: 60000 });
    await shell.settled();
    await page.waitForLoadState();
    assert.equal(await page.textContent("#stateBadge"), "Unlocked");
    assert.deepEqual(await listedTitles(page), ["Mail at work"]);

    await act(shell, "#entryList .entry-edit", "vault-edit");
    await act(shell, "#deleteEntryBtn", "vault-delete");
    assert.deepEqual(payloads.at(-1), { id });
    assert.deepEqual(await listedTitles(page), []);

    await act(shell, "#lockBtn", "vault-lock");
    await page.fill("#resetConfirm", RESET_PHRASE);
    await act(shell, "#resetBtn", "vault-reset");
    assert.deepEqual(payloads.at(-1), { confirmPhrase: RESET_PHRASE });
    assert.deepEqual(busy.at(-1), { buttons: ["Resetting…"], status: "Removing vault data…", kind: ["busy"] });
    assert.equal(await page.textContent("#stateBadge"), "Not set up");
    assert.deepEqual(await panels(page), ["setupPanel"]);
    shell.assertNoErrors();
  } finally {
    await shell.close();
    await service.close();
  }
});

test("the editor's addresses and messages, and the status of a rendering", async () => {
  const service = await startService();
  await service.call("vault_setup", { masterPassword: PASSWORD });
  const saved = await service.call("vault_save_entry", {
    entry: login("Bank", "https://bank.example/", ["Card", "PIN"], { related_urls: ["bank.example.net"] }),
  });
  const shell = await openVault(service);
  const { page } = shell;
  try {
    // A stored entry handed over by the browser after load keeps its further
    // addresses and creation time when saved.
    const entry = await service.call("vault_get_entry", { id: saved.id });
    await page.evaluate((e) => window.__orvantaVaultEdit(e), entry);
    assert.equal(await page.textContent("#editorTitle"), "Edit login");

    // The shell leaves the page as it is for open-tab, so the address is all
    // there is to see.
    const open = await act(shell, "#openSiteBtn", "open-tab");
    assert.deepEqual(open.params, { url: "https://bank.example/", fill: saved.id });
    await page.fill("#entrySite", "  ");
    await page.dispatchEvent("#openSiteBtn", "click");
    assert.deepEqual(await status(page), { text: "Enter a site URL first.", kind: ["err"] });

    const since = shell.log.length;
    await page.dispatchEvent("#fieldsEditor .field-row:nth-child(1) .row-remove", "click");
    await page.dispatchEvent("#fieldsEditor .field-row:nth-child(1) .row-remove", "click");
    await page.dispatchEvent("#saveEntryBtn", "click");
    assert.deepEqual(await status(page), { text: "Add at least one field.", kind: ["err"] });
    assert.equal(shell.log.length, since);

    await page.dispatchEvent("#addFieldBtn", "click");
    await page.fill("#fieldsEditor .field-row .row-value", "1234");
    const save = await act(shell, "#saveEntryBtn", "vault-save");
    const { entry: sent } = await decode(service, save.params);
    assert.deepEqual(sent.related_urls, ["bank.example.net"]);
    assert.equal(sent.created_at, entry.created_at);
    assert.equal(sent.updated_at, "");

    // A status that is not ok shows as an error, one that is as a success.
    await shell.render({ statusMessage: "Vault is locked", statusOk: false });
    assert.deepEqual(await status(page), { text: "Vault is locked", kind: ["err"] });
    await shell.render({ statusMessage: "Saved", statusOk: true });
    assert.deepEqual(await status(page), { text: "Saved", kind: ["ok"] });

    await shell.settled();
    shell.assertNoErrors();
  } finally {
    await shell.close();
    await service.close();
  }
});

test("stored texts are shown as text, never as markup", async () => {
  const service = await startService();
  await service.call("vault_setup", { masterPassword: PASSWORD });
  const hostile = "<img src=x onerror=alert(1)>";
  const saved = await service.call("vault_save_entry", {
    entry: login(hostile, '"><b id="injected">x</b>', ["</script><script>alert(2)</script>", "&amp;"]),
  });
  const shell = await openVault(service);
  const { page } = shell;
  let dialogs = 0;
  page.on("dialog", () => dialogs++);
  try {
    assert.deepEqual(await listedTitles(page), [hostile]);
    assert.deepEqual(await page.$$eval("#entryList .pill", (pills) => pills.map((p) => p.textContent)), [
      "</script><script>alert(2)</script>",
      "&amp;",
    ]);
    assert.equal(await page.getAttribute("#entryList .entry-site", "title"), '"><b id="injected">x</b>');
    assert.equal(await page.$$eval("#entryList img, #injected", (found) => found.length), 0);

    await shell.render({ editId: saved.id });
    assert.equal(await page.inputValue("#entryTitle"), hostile);
    assert.equal(await page.inputValue("#fieldsEditor .field-row:nth-child(1) .row-label"),
                 "</script><script>alert(2)</script>");
    assert.equal(await page.$$eval("img, #injected", (found) => found.length), 0);
    assert.equal(dialogs, 0);
    shell.assertNoErrors();
  } finally {
    await shell.close();
    await service.close();
  }
});

test("the list sorts three ways and shortens site addresses", async () => {
  const service = await startService();
  await service.call("vault_setup", { masterPassword: PASSWORD });
  for (const [title, site] of [
    ["beta", "https://c.example/"],
    ["Alpha", "https://b.example/"],
    ["gamma", "https://A.example/"],
  ]) {
    await service.call("vault_save_entry", { entry: login(title, site, ["User"]) });
  }
  const shell = await openVault(service);
  const { page } = shell;
  try {
    assert.deepEqual(await listedTitles(page), ["Alpha", "beta", "gamma"]);
    await page.selectOption("#entrySort", "site");
    assert.deepEqual(await listedTitles(page), ["gamma", "Alpha", "beta"]);
    await page.selectOption("#entrySort", "recent");
    assert.deepEqual(await listedTitles(page), ["gamma", "Alpha", "beta"]);
    assert.equal(await page.textContent("#listSummary"), "3 saved logins");

    const long = "/" + "a".repeat(30) + "b".repeat(30);
    const cases = [
      ["", ""],
      ["   ", ""],
      ["https://WWW.Example.com/", "example.com"],
      ["https://www.example.com:8443/login", "example.com:8443/login"],
      ["https://example.com/path?x=1", "example.com/path?…"],
      ["https://example.com/#top", "example.com?…"],
      [`https://example.com${long}`, `example.com${long.slice(0, 31)}…${long.slice(-24)}`],
      ["example.com/login", "example.com/login"],
      ["x".repeat(80), "x".repeat(80)],
      ["x".repeat(81), "x".repeat(79) + "…"],
    ];
    for (const [site, want] of cases) {
      assert.equal(await page.evaluate((s) => shortSite(s), site), want, site);
    }
    shell.assertNoErrors();
  } finally {
    await shell.close();
    await service.close();
  }
});

// Chi-square statistic of `counts` against `expected` (both by character).
function chiSquare(counts, expected) {
  let sum = 0;
  for (const [c, e] of expected) sum += ((counts.get(c) ?? 0) - e) ** 2 / e;
  return sum;
}

// The value a chi-square statistic with `df` degrees of freedom exceeds with
// probability 0.001 (Wilson–Hilferty; within 1% for df above 30).
function chiSquareCritical(df) {
  const z = 3.090232;
  const a = 2 / (9 * df);
  return df * (1 - a + z * Math.sqrt(a)) ** 3;
}

test("the password generator", async () => {
  const service = await startService();
  await service.call("vault_setup", { masterPassword: PASSWORD });
  const shell = await openVault(service);
  const { page } = shell;
  try {
    await page.dispatchEvent("#genOpenBtn", "click");
    assert.equal(await page.isVisible("#genUseBtn"), false);
    assert.equal((await page.inputValue("#genOutput")).length, 20);
    assert.equal(await page.textContent("#genStrength"), "Excellent · about 129 bits of randomness");

    // Impossible settings. The page's own controls keep the length at 6 or
    // more and offer at most five groups, so the last text needs a direct
    // call.
    for (const id of ["#genUpper", "#genLower", "#genDigits", "#genSymbols"]) await page.uncheck(id);
    assert.equal(await page.textContent("#genError"), "Choose at least one kind of character to use.");
    assert.equal(await page.inputValue("#genOutput"), "");
    await page.check("#genDigits");
    await page.fill("#genExclude", "0123456789");
    assert.equal(await page.textContent("#genError"),
                 "One of the chosen kinds has no characters left after your exclusions.");
    const short = await page.evaluate(() =>
      generatePassword({ length: 4, upper: true, lower: true, digits: true, symbols: true, symbolSet: "!",
                         extra: "£", exclude: "", noLookalike: false }),
    );
    assert.deepEqual(short, { error: "Make the password longer to fit every kind of character you chose." });

    // Options are kept for the next time the dialog opens.
    await page.fill("#genExclude", "");
    await page.fill("#genLength", "300");
    await page.dispatchEvent("#genLength", "change");
    assert.equal(await page.inputValue("#genLength"), "128");
    assert.equal(await page.inputValue("#genLengthRange"), "64");
    assert.equal((await page.inputValue("#genOutput")).length, 128);
    await page.dispatchEvent("#genCloseBtn", "click");
    assert.equal(await page.inputValue("#genOutput"), "");
    await shell.render();
    await page.dispatchEvent("#genOpenBtn", "click");
    assert.equal(await page.inputValue("#genLength"), "128");
    assert.equal(await page.isChecked("#genUpper"), false);

    // Frequencies over more than 20,000 characters of one setting.
    const options = { length: 32, upper: true, lower: true, digits: true, symbols: true,
                      symbolSet: "!@#$%^&*()-_=+[]{};:,.?/~", extra: " £€", exclude: "xyz", noLookalike: true };
    const lookalikes = new Set("0Oo1lI|xyz ");
    const groups = ["ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789", options.symbolSet, "£€"]
      .map((g) => [...g].filter((c) => !lookalikes.has(c)));
    const pool = [...new Set(groups.flat())];
    const passwords = 700;
    const expected = new Map(pool.map((c) => [c, 0]));
    for (const group of groups) for (const c of group) expected.set(c, expected.get(c) + passwords / group.length);
    for (const c of pool) expected.set(c, expected.get(c) + (passwords * (options.length - groups.length)) / pool.length);
    const critical = chiSquareCritical(pool.length - 1);

    const sample = async (biased) =>
      page.evaluate(
        ({ options, passwords, biased }) => {
          // A generator with modulo bias: small values come up more often.
          const skewed = (n) => crypto.getRandomValues(new Uint8Array(1))[0] % n;
          const out = [];
          for (let i = 0; i < passwords; i++) out.push(generatePassword(options, biased ? skewed : undefined).password);
          return out;
        },
        { options, passwords, biased },
      );
    const counts = (list) => {
      const map = new Map();
      for (const password of list) for (const c of password) map.set(c, (map.get(c) ?? 0) + 1);
      return map;
    };

    const fair = await sample(false);
    assert.ok(fair.length * options.length >= 20000);
    const fairCounts = counts(fair);
    assert.deepEqual([...fairCounts.keys()].sort(), [...pool].sort());
    for (const password of fair) {
      assert.equal([...password].length, options.length);
      for (const group of groups) assert.ok([...password].some((c) => group.includes(c)), password);
    }
    const statistic = chiSquare(fairCounts, expected);
    assert.ok(statistic < critical, `chi-square ${statistic} above ${critical}`);
    const biasedStatistic = chiSquare(counts(await sample(true)), expected);
    assert.ok(biasedStatistic > critical, `biased chi-square ${biasedStatistic} not above ${critical}`);
    shell.assertNoErrors();
  } finally {
    await shell.close();
    await service.close();
  }
});
