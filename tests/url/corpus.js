// Builds the differential corpus: every web-platform-tests urltestdata input
// (with its base) mutated in the ways that stress a URL parser. A fixed seed
// makes every run, and so every failure, reproducible.
'use strict';
const fs = require('fs');
const path = require('path');

const SEED = 20261213;
const TARGET_SIZE = 12000;

// mulberry32: a small deterministic PRNG.
function prng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function loadWptEntries(root) {
  const file = path.join(root, 'tests/data/wpt-url/urltestdata.json');
  return JSON.parse(fs.readFileSync(file, 'utf8')).filter((e) => typeof e === 'object');
}

const IDN_LABELS = ['bücher', 'faß', 'пример', '例え', 'ΑΒΓ', 'ﬁ', 'ＡＢＣ', 'xn--bcher-kva', 'straße'];
const PERCENT_PIECES = ['%', '%25', '%2e', '%2E', '%41', '%zz', '%c3%a9', '%00', '%'];
const DOT_PIECES = ['/..', '/.', '/%2e%2e', '/.%2E', '/../..', '/a/..'];
const QUERY_PIECES = ['&&', '&a=1&a=2', '&&&', '&=', '&a', '&a+b=c+d', '&%3D=%26', '&'];

function hostSpan(s) {
  const start = s.indexOf('//');
  if (start < 0) return null;
  let end = s.length;
  for (const c of ['/', '?', '#', '\\']) {
    const i = s.indexOf(c, start + 2);
    if (i >= 0 && i < end) end = i;
  }
  return [start + 2, end];
}

function makeMutators(random) {
  const pick = (list) => list[Math.floor(random() * list.length)];
  const insertAt = (s, piece) => {
    const i = Math.floor(random() * (s.length + 1));
    return s.slice(0, i) + piece + s.slice(i);
  };
  const intoQuery = (s, piece) => {
    const hash = s.indexOf('#');
    const [head, tail] = hash < 0 ? [s, ''] : [s.slice(0, hash), s.slice(hash)];
    return (head.includes('?') ? head + piece : head + '?' + piece.replace(/^&/, '')) + tail;
  };
  return {
    whitespace: (s) => insertAt(s, pick(['\t', '\n', '\r', '\t\n'])),
    upperHost: (s) => {
      const span = hostSpan(s);
      if (!span) return s.toUpperCase();
      return s.slice(0, span[0]) + s.slice(span[0], span[1]).toUpperCase() + s.slice(span[1]);
    },
    idnLabel: (s) => {
      const span = hostSpan(s);
      const label = pick(IDN_LABELS);
      if (!span) return 'https://' + label + '.example/' + s;
      return s.slice(0, span[0]) + label + '.' + s.slice(span[0]);
    },
    percent: (s) => insertAt(s, pick(PERCENT_PIECES)),
    backslash: (s) => {
      const slashes = [...s].map((c, i) => (c === '/' ? i : -1)).filter((i) => i >= 0);
      if (slashes.length === 0) return insertAt(s, '\\');
      const i = pick(slashes);
      return s.slice(0, i) + '\\' + s.slice(i + 1);
    },
    dotSegments: (s) => {
      const end = [s.indexOf('?'), s.indexOf('#')].filter((i) => i >= 0);
      const at = end.length ? Math.min(...end) : s.length;
      return s.slice(0, at) + pick(DOT_PIECES) + s.slice(at);
    },
    queryPieces: (s) => intoQuery(s, pick(QUERY_PIECES)),
    nameWithoutEquals: (s) => intoQuery(s, '&' + pick(['flag', 'x', 'utm_source', 'a%20b'])),
  };
}

// Returns [{input, base, source}], `source` being the index of the
// urltestdata entry the input was made from.
function buildCorpus(root) {
  const entries = loadWptEntries(root);
  const random = prng(SEED);
  const mutators = Object.values(makeMutators(random));
  const seen = new Set();
  const corpus = [];
  const add = (rawInput, base, source) => {
    // Mutations can split a surrogate pair; a URL string is a sequence of
    // scalar values, so do what browsers do and use U+FFFD instead.
    const input = rawInput.replace(
        /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
    const key = JSON.stringify([input, base]);
    if (seen.has(key)) return;
    seen.add(key);
    corpus.push({ input, base, source });
  };
  entries.forEach((e, i) => add(e.input, e.base, i));
  for (let round = 0; corpus.length < TARGET_SIZE && round < 100; ++round) {
    entries.forEach((e, i) => {
      let s = e.input;
      const steps = 1 + Math.floor(random() * 2);
      for (let k = 0; k < steps; ++k) s = mutators[Math.floor(random() * mutators.length)](s);
      add(s, e.base, i);
    });
  }
  return { entries, corpus };
}

module.exports = { buildCorpus, SEED, prng };
