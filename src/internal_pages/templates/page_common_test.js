// Runs the shared page helpers under Node: node page_common_test.js
// Exits with status 1 and a message on the first wrong result.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const source = fs.readFileSync(path.join(__dirname, "page_common.js"), "utf8");

// A fresh page context; without TextDecoder when `withDecoder` is false, as
// in older web views.
function page(withDecoder) {
  const context = { atob, URLSearchParams, window: { location: { href: "" } } };
  if (withDecoder) context.TextDecoder = TextDecoder;
  vm.createContext(context);
  vm.runInContext(source, context);
  return context;
}

// The Base64 the service embeds for
// {"statusMessage":"บันทึกการตั้งค่าแล้ว","statusOk":true}.
const thai =
  "eyJzdGF0dXNNZXNzYWdlIjoi4Lia4Lix4LiZ4LiX4Li24LiB4LiB4Liy4Lij4LiV4Lix4LmJ4LiH4LiE4LmI4Liy" +
  "4LmB4Lil4LmJ4LinIiwic3RhdHVzT2siOnRydWV9";

for (const withDecoder of [true, false]) {
  const p = page(withDecoder);
  const read = (b64) => JSON.stringify(p.readInit(b64));
  assert.equal(read(thai), JSON.stringify({ statusMessage: "บันทึกการตั้งค่าแล้ว", statusOk: true }));
  assert.equal(read("e30="), "{}");
  for (const bad of ["", "not base64!", "{{init_b64}}", "bnVsbA==" /* null */, "NDI=" /* 42 */]) {
    assert.equal(read(bad), "{}", `readInit(${JSON.stringify(bad)})`);
  }
}

const p = page(true);
assert.equal(p.esc(`<a href="x">Tom & Jerry</a>`), "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&lt;/a&gt;");

const classes = new Set();
const element = {
  textContent: "",
  classList: { add: (c) => classes.add(c), remove: (...cs) => cs.forEach((c) => classes.delete(c)) },
};
p.showStatus(element, "", true);
assert.equal(element.textContent, "");
p.showStatus(element, "Saved", true);
assert.deepEqual([element.textContent, [...classes]], ["Saved", ["ok"]]);
p.showStatus(element, "Failed", false);
assert.deepEqual([element.textContent, [...classes]], ["Failed", ["err"]]);
p.showStatus(element, "Note", undefined);
assert.deepEqual([element.textContent, [...classes]], ["Note", []]);

p.go("history-clear", { scope: "all" });
assert.equal(p.window.location.href, "orvanta://history-clear?scope=all");
p.go("protection-refresh");
assert.equal(p.window.location.href, "orvanta://protection-refresh");
console.log("page_common.js: all checks passed");
