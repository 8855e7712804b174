// Per-call time of an MCP tool call through the bridge next to the MCP SDK's
// own Streamable HTTP client, both talking to the same SDK endpoint (see
// tests/mcp_bridge/sdk). The direct client is the floor: the bridge adds a
// stdio hop, a thread and a fresh loopback connection per message.
//
// Rounds alternate between the two clients so that both see the same load;
// each figure is the median over rounds. "sequential" is one call at a time;
// "concurrent" fires 200 calls at once and divides the wall time by 200.
// CPU is the time used by this process (client and endpoint) plus, for the
// bridge, the bridge process itself.
//
// BM_LargeResult then times one call whose result is a 5 MiB text, end to
// end (median over rounds), with the endpoint in a process of its own so
// that the processor time splits into endpoint, client (this process) and
// bridge.
//   ORVANTA_SIDECAR=build/orvanta-sidecar node bench/mcp_bridge/sdk_compare_bench.mjs
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { connectDirect, connectThroughBridge } from '../../tests/mcp_bridge/sdk/clients.mjs';
import { startEndpoint } from '../../tests/mcp_bridge/sdk/endpoint.mjs';

const ROUNDS = Number(process.env.ROUNDS ?? 10);
const SEQUENTIAL_CALLS = 50;
const CONCURRENT_CALLS = 200;
const CLOCK_TICKS_PER_MS = 100 / 1000;  // USER_HZ on Linux

// CPU milliseconds used so far by process `pid` (Linux /proc).
function processCpuMs(pid) {
  if (pid === undefined) return 0;
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS_PER_MS;
}

function ownCpuMs() {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
}

const call = (client, i) =>
  client.callTool({ name: 'echo', arguments: { text: `call ${i}` } });

async function sequential(client) {
  for (let i = 0; i < SEQUENTIAL_CALLS; ++i) await call(client, i);
  return SEQUENTIAL_CALLS;
}

async function concurrent(client) {
  await Promise.all(Array.from({ length: CONCURRENT_CALLS }, (_, i) => call(client, i)));
  return CONCURRENT_CALLS;
}

// Wall and CPU milliseconds per call of one run of `workload`.
async function measure(peer, workload) {
  const cpu0 = ownCpuMs() + processCpuMs(peer.pid);
  const t0 = performance.now();
  const calls = await workload(peer.client);
  const wall = performance.now() - t0;
  const cpu = ownCpuMs() + processCpuMs(peer.pid) - cpu0;
  return { wall: wall / calls, cpu: cpu / calls };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const spread = (values) => Math.min(...values).toFixed(3) + '..' + Math.max(...values).toFixed(3);

for (const mode of ['json', 'stream']) {
  const endpoint = await startEndpoint({ mode });
  const bridged = await connectThroughBridge(endpoint);
  const direct = await connectDirect(endpoint);
  const peers = {
    bridge: { client: bridged.client, pid: bridged.transport.pid },
    sdk_http: { client: direct.client, pid: undefined },
  };
  for (const [name, workload] of [['sequential', sequential], ['concurrent', concurrent]]) {
    await workload(peers.bridge.client);  // warm up both
    await workload(peers.sdk_http.client);
    const results = { bridge: [], sdk_http: [] };
    const load0 = loadavg()[0];
    for (let round = 0; round < ROUNDS; ++round) {
      const order = round % 2 === 0 ? ['bridge', 'sdk_http'] : ['sdk_http', 'bridge'];
      for (const peer of order) results[peer].push(await measure(peers[peer], workload));
    }
    const line = (peer) => {
      const wall = results[peer].map((r) => r.wall);
      const cpu = results[peer].map((r) => r.cpu);
      return `${peer.padEnd(8)} wall ${median(wall).toFixed(3)} ms/call (${spread(wall)})` +
        `  cpu ${median(cpu).toFixed(3)} ms/call`;
    };
    const added = median(results.bridge.map((r) => r.wall)) -
      median(results.sdk_http.map((r) => r.wall));
    console.log(`BM_SdkCompare/${mode}/${name}  load ${load0.toFixed(1)}..${loadavg()[0].toFixed(1)}`);
    console.log(`  ${line('bridge')}\n  ${line('sdk_http')}\n  bridge adds ${added.toFixed(3)} ms/call`);
  }
  await bridged.client.close();
  await direct.client.close();
  await endpoint.close();
}

// The SDK endpoint as a program of its own.
async function endpointProcess(mode) {
  const token = 'bench-token';
  const child = spawn(process.execPath,
    [fileURLToPath(new URL('../../tests/mcp_bridge/sdk/endpoint.mjs', import.meta.url)), mode, token],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = await once(createInterface({ input: child.stdout }), 'line');
  return { url: `http://127.0.0.1:${JSON.parse(line).port}/mcp`, token, child };
}

const LARGE_BYTES = 5 * 1024 * 1024;
const LARGE_ROUNDS = Number(process.env.LARGE_ROUNDS ?? 20);
for (const mode of ['json', 'stream']) {
  const endpoint = await endpointProcess(mode);
  const bridged = await connectThroughBridge(endpoint);
  const direct = await connectDirect(endpoint);
  const peers = {
    bridge: { client: bridged.client, pid: bridged.transport.pid },
    sdk_http: { client: direct.client, pid: undefined },
  };
  const callLarge = (client) => client.callTool({ name: 'large', arguments: { bytes: LARGE_BYTES } },
    undefined, { timeout: 120000 });
  const results = { bridge: [], sdk_http: [] };
  for (let round = 0; round <= LARGE_ROUNDS; ++round) {
    const order = round % 2 === 0 ? ['bridge', 'sdk_http'] : ['sdk_http', 'bridge'];
    for (const name of order) {
      const peer = peers[name];
      const before = { own: ownCpuMs(), bridge: processCpuMs(peer.pid),
        endpoint: processCpuMs(endpoint.child.pid) };
      const t0 = performance.now();
      const result = await callLarge(peer.client);
      const wall = performance.now() - t0;
      if (result.content[0].text.length !== LARGE_BYTES) throw new Error('short result');
      // Round 0 warms both up.
      if (round > 0) {
        results[name].push({ wall, client: ownCpuMs() - before.own,
          bridge: processCpuMs(peer.pid) - before.bridge,
          endpoint: processCpuMs(endpoint.child.pid) - before.endpoint });
      }
    }
  }
  // Processor time comes in clock ticks of 10 ms: the mean over all rounds
  // is the figure, not the median of mostly zero or one tick.
  console.log(`BM_LargeResult/${mode}/5MiB  (wall: median of ${LARGE_ROUNDS}; cpu: mean, ms/call)`);
  for (const name of ['bridge', 'sdk_http']) {
    const mean = (key) => (results[name].reduce((sum, r) => sum + r[key], 0) /
      results[name].length).toFixed(1);
    const wall = median(results[name].map((r) => r.wall)).toFixed(1);
    console.log(`  ${name.padEnd(8)} wall ${wall} ms  cpu: endpoint ${mean('endpoint')}` +
      `  client ${mean('client')}  bridge ${mean('bridge')}`);
  }
  await bridged.client.close();
  await direct.client.close();
  endpoint.child.kill();
}
