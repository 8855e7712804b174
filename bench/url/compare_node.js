// Times parsing and serialising the realistic corpus with Node's URL and with
// our parser (url_corpus_bench), and prints our time per URL divided by
// Node's. Usage: node bench/url/compare_node.js <url_corpus_bench>
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { buildCorpus } = require('./realistic_corpus');

// CPU time of the best round: on a shared machine wall-clock time mostly
// measures the other processes.
const ROUNDS = 30;
const TURNS = 5;

function cpuNs() {
  const usage = process.cpuUsage();
  return (usage.user + usage.system) * 1000;
}

function timeNode(urls) {
  let best = Infinity;
  let sink = 0;
  for (let round = 0; round < ROUNDS; ++round) {
    const start = cpuNs();
    for (const s of urls) sink += new URL(s).href.length;
    best = Math.min(best, (cpuNs() - start) / urls.length);
  }
  if (sink === 0) throw new Error('nothing parsed');
  return best;
}

function main() {
  const program = process.argv[2];
  if (!program) throw new Error('usage: compare_node.js <url_corpus_bench>');
  const urls = buildCorpus();
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'url-bench-')), 'corpus.txt');
  fs.writeFileSync(file, urls.join('\n') + '\n');
  // Alternate the two a few times and keep each one's best, so that a busy
  // moment on the machine does not fall on one side only.
  let nodeNs = Infinity;
  let oursNs = Infinity;
  for (let turn = 0; turn < TURNS; ++turn) {
    nodeNs = Math.min(nodeNs, timeNode(urls));
    const ours = execFileSync(program, [file, String(ROUNDS)]).toString().trim();
    oursNs = Math.min(oursNs, Number(/([\d.]+) ns\/url/.exec(ours)[1]));
  }
  console.log(`corpus: ${urls.length} URLs; parse + serialise; CPU time of the best of ${TURNS} x ${ROUNDS} rounds each`);
  console.log(`node ${process.version} URL: ${nodeNs.toFixed(1)} ns/url`);
  console.log(`ours: ${oursNs.toFixed(1)} ns/url`);
  console.log(`ratio ours/node: ${(oursNs / nodeNs).toFixed(2)} (goal: at most 1.00)`);
  fs.rmSync(path.dirname(file), { recursive: true });
}

main();
