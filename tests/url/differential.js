// Differential test: our URL parser against Node's URL and URLSearchParams
// on the mutated web-platform-tests corpus (corpus.js). Every difference
// fails the test unless node_disagreements.json lists the input with the
// urltestdata entry that decides it against Node (the test data wins) or,
// where no entry covers the case, with the answer of the URL Standard's
// reference implementation, which must equal ours. Usage:
//   node tests/url/differential.js <url_diff_driver> [--write-disagreements]
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { buildCorpus, SEED } = require('./corpus');

const ROOT = path.resolve(__dirname, '../..');
const LIST = path.join(__dirname, 'node_disagreements.json');

function nodeDescribe(input, base) {
  let url;
  try {
    url = base === null ? new URL(input) : new URL(input, base);
  } catch {
    return null;
  }
  return [url.href, url.hostname, new URLSearchParams(url.search).toString()];
}

function nodeMatchesWpt(e) {
  const got = nodeDescribe(e.input, e.base);
  if (e.failure) return got === null;
  return got !== null && got[0] === e.href && got[1] === e.hostname;
}

// Why `node` differs from `ours` for `item`: {decidedBy, reason} naming the
// urltestdata entry that settles it, or {reference, reason} with the answer
// of the URL Standard's reference implementation when no entry covers the
// case; undefined when nothing explains it. Used only to write the list;
// the check re-verifies every listed entry.
function explain(item, ours, node, entries, nodeWrong, reference) {
  const decided = (e, reason) => e && { decidedBy: { input: e.input, base: e.base }, reason };
  const find = (pred) => entries.find(pred);
  if (ours && node && ours[0].replace(/%5E/g, '^') === node[0]) {
    const special = /^(https?|wss?|ftp|file):/i.test(ours[0]);
    return decided(find((e) => e.input.includes('^') && (special ? /^wss:/.test(e.input) : /^foo:/.test(e.input))),
                   'Node does not percent-encode "^" in paths');
  }
  if (ours && node && ours[0].replace(/%20([?#])/g, ' $1') === node[0]) {
    return decided(find((e) => e.input.startsWith('non-special:opaque  ?')),
                   'Node leaves a space before "?" or "#" in an opaque path unencoded');
  }
  if (ours && node === null && /(^|\.)xn--/.test(ours[1])) {
    return decided(find((e) => e.input === 'https://xn--/'), 'Node validates ASCII "xn--" labels');
  }
  if (ours === null && node && item.base && /^[a-z][a-z0-9+.-]*:[^/]/i.test(item.base) &&
      !item.input.trimStart().startsWith('#') && !/^[a-z][a-z0-9+.-]*:/i.test(item.input.trimStart())) {
    return decided(find((e) => e.input === '?i' && e.base === 'sc:sd' && e.failure),
                   'a base with an opaque path takes only a fragment; Node accepts more when a "#" follows');
  }
  if (reference) {
    let answer;
    try {
      answer = (item.base === null ? new reference.URL(item.input) : new reference.URL(item.input, item.base)).href;
    } catch {
      answer = null;
    }
    if (answer === (ours ? ours[0] : null)) {
      const dotDot = ours && node && ours[0].replace(/\/(?=[?#]|$)/, '') === node[0];
      return { reference: { href: answer, implementation: reference.name },
               reason: (dotDot ? 'Node drops the empty segment that a final ".." leaves in a non-special path; '
                               : '') +
                       'no urltestdata entry covers this, the reference implementation agrees with us' };
    }
  }
  if (nodeWrong.has(item.source)) {
    return decided(entries[item.source], 'Node gets the unmutated entry wrong');
  }
  return undefined;
}

function isExplained(listing, ours, entries) {
  if (listing.decidedBy) {
    const d = listing.decidedBy;
    return entries.some((e) => e.input === d.input && e.base === d.base);
  }
  return listing.reference !== undefined && listing.reference.href === (ours ? ours[0] : null);
}

function key(input, base) {
  return JSON.stringify([input, base]);
}

function main() {
  const driver = process.argv[2];
  const write = process.argv.includes('--write-disagreements');
  if (!driver) throw new Error('usage: differential.js <url_diff_driver> [--write-disagreements]');

  const { entries, corpus } = buildCorpus(ROOT);
  const request = corpus.map((c) => JSON.stringify([c.input, c.base])).join('\n') + '\n';
  const ours = execFileSync(driver, { input: request, maxBuffer: 1 << 28 })
    .toString('utf8').trimEnd().split('\n').map((l) => JSON.parse(l));
  if (ours.length !== corpus.length) throw new Error('driver answered ' + ours.length + ' lines');

  // --write-disagreements may consult the URL Standard's reference
  // implementation (npm whatwg-url) for cases no urltestdata entry covers:
  // REFERENCE_URL_MODULE=/path/to/node_modules/whatwg-url.
  const referencePath = process.env.REFERENCE_URL_MODULE;
  const reference = write && referencePath ? {
    URL: require(referencePath).URL,
    name: 'whatwg-url ' + require(path.join(referencePath, 'package.json')).version,
  } : undefined;
  const nodeWrong = new Set();
  entries.forEach((e, i) => { if (!nodeMatchesWpt(e)) nodeWrong.add(i); });

  const listed = write ? new Map() : new Map(
    JSON.parse(fs.readFileSync(LIST, 'utf8')).map((d) => [key(d.input, d.base), d]));
  const written = [];
  let same = 0, excused = 0;
  const failures = [];
  corpus.forEach((item, i) => {
    const node = nodeDescribe(item.input, item.base);
    if (JSON.stringify(node) === JSON.stringify(ours[i])) { ++same; return; }
    const k = key(item.input, item.base);
    if (write) {
      const why = explain(item, ours[i], node, entries, nodeWrong, reference);
      if (why) {
        written.push({ input: item.input, base: item.base, ...why });
        ++excused;
        return;
      }
    } else if (listed.has(k)) {
      if (isExplained(listed.get(k), ours[i], entries)) { ++excused; return; }
      failures.push(`listed, but its explanation no longer holds: ${JSON.stringify(listed.get(k))}`);
    }
    failures.push(`${k}\n    ours: ${JSON.stringify(ours[i])}\n    node: ${JSON.stringify(node)}`);
  });
  if (write) fs.writeFileSync(LIST, JSON.stringify(written, null, 1) + '\n');

  console.log(`node differential (seed ${SEED}, Node ${process.version}): ${corpus.length} inputs, ` +
              `${same} same, ${excused} listed differences where Node is wrong, ` +
              `${failures.length} failed`);
  for (const f of failures.slice(0, 50)) console.log('FAIL ' + f);
  process.exit(failures.length === 0 ? 0 : 1);
}

main();
