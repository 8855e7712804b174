// What an MCP client sees through the bridge when the endpoint fails: one
// readable error line per request id, answered on the failure itself, and
// nothing for a notification.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import http from 'node:http';
import { createInterface } from 'node:readline';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { spawnBridge } from './bridge_process.mjs';
import { startEndpoint } from './endpoint.mjs';

const UNREACHABLE = "Can't reach Orvanta. Open Orvanta and turn on Configuration \u25b8 " +
  'Claude Control \u25b8 Allow Claude to Connect.';
const TOKEN_REJECTED = 'Orvanta rejected the token. Copy the config again from ' +
  'Configuration \u25b8 Claude Control.';
const noReply = (status) => `Orvanta answered HTTP ${status} without a reply to this request.`;

const REQUESTS = [
  { jsonrpc: '2.0', id: 1, method: 'tools/call', params: { name: 'slow', arguments: { ms: 60000 } } },
  { jsonrpc: '2.0', id: 'two', method: 'tools/call', params: { name: 'slow', arguments: { ms: 60000 } } },
];
const NOTIFICATION = { jsonrpc: '2.0', method: 'notifications/roots/list_changed' };
// The calls ask for a minute and the bridge's own waits are 30 s and more, so
// an answer within this bound comes from the failure, not from a wait; the
// bound leaves room for a loaded machine and a sanitizer build.
const ANSWERED_WITHIN_MS = 10000;

// Serves every request with `handler(req, res)` on a free loopback port.
async function cannedEndpoint(handler) {
  const server = http.createServer(async (req, res) => {
    for await (const chunk of req) void chunk;  // read the whole request first
    handler(req, res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/mcp`,
    async close() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// A port that nothing listens on any more.
async function freedPort() {
  const server = http.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// The SDK endpoint in its own process, to be killed in the middle of a call.
async function endpointProcess(mode, token) {
  const child = spawn(process.execPath,
    [fileURLToPath(new URL('./endpoint.mjs', import.meta.url)), mode, token],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = await once(createInterface({ input: child.stdout }), 'line');
  return { url: `http://127.0.0.1:${JSON.parse(line).port}/mcp`, child };
}

const CASES = [
  {
    name: 'wrong token',
    async start() {
      const endpoint = await startEndpoint({ mode: 'json', token: 'right' });
      return { url: endpoint.url, token: 'wrong', close: () => endpoint.close() };
    },
    message: TOKEN_REJECTED,
  },
  {
    name: 'nothing listening',
    async start() {
      return { url: `http://127.0.0.1:${await freedPort()}/mcp`, token: 't', close() {} };
    },
    message: UNREACHABLE,
  },
  {
    name: 'server killed mid-call',
    async start() {
      const { url, child } = await endpointProcess('stream', 't');
      return {
        url, token: 't',
        // The calls have reached the endpoint; it dies while working on them.
        async afterSend() {
          await new Promise((resolve) => setTimeout(resolve, 300));
          child.kill('SIGKILL');
          await once(child, 'exit');
        },
        close() { child.kill('SIGKILL'); },
      };
    },
    message: UNREACHABLE,
  },
  {
    name: '406 with an id-null error',
    async start() {
      const endpoint = await cannedEndpoint((req, res) => {
        res.writeHead(406, { 'Content-Type': 'application/json' }).end(JSON.stringify({
          jsonrpc: '2.0', id: null,
          error: { code: -32000, message: 'Not Acceptable: Client must accept both ' +
            'application/json and text/event-stream' } }));
      });
      return { url: endpoint.url, token: 't', close: () => endpoint.close() };
    },
    message: `${noReply(406).slice(0, -1)}: Not Acceptable: Client must accept both ` +
      'application/json and text/event-stream',
  },
  {
    name: '500 with plain text',
    async start() {
      const endpoint = await cannedEndpoint((req, res) => {
        res.writeHead(500, { 'Content-Type': 'text/plain' }).end('Internal Server Error\n');
      });
      return { url: endpoint.url, token: 't', close: () => endpoint.close() };
    },
    message: noReply(500),
  },
  {
    name: '200 with an empty body',
    async start() {
      const endpoint = await cannedEndpoint((req, res) => {
        res.writeHead(200, { 'Content-Type': 'application/json' }).end();
      });
      return { url: endpoint.url, token: 't', close: () => endpoint.close() };
    },
    message: noReply(200),
  },
  {
    name: 'event stream cut mid-event',
    async start() {
      const endpoint = await cannedEndpoint((req, res) => {
        res.writeHead(200, { 'Content-Type': 'text/event-stream' });
        res.write('event: message\ndata: {"jsonrpc":"2.0","id":');
        setTimeout(() => res.socket.destroy(), 50);
      });
      return { url: endpoint.url, token: 't', close: () => endpoint.close() };
    },
    message: UNREACHABLE,
  },
];

describe('endpoint failures through the bridge', () => {
  for (const c of CASES) {
    it(c.name, async () => {
      const endpoint = await c.start();
      const bridge = spawnBridge({ url: endpoint.url, token: endpoint.token });
      try {
        let sentAt = 0;
        for (const message of [...REQUESTS, NOTIFICATION]) sentAt = bridge.send(message);
        if (endpoint.afterSend) {
          await endpoint.afterSend();
          sentAt = performance.now();
        }
        await bridge.waitForLines(REQUESTS.length, ANSWERED_WITHIN_MS);
        const replies = bridge.lines.map(({ line }) => JSON.parse(line));
        assert.deepEqual(
          replies.sort((a, b) => String(a.id).localeCompare(String(b.id))),
          REQUESTS.map(({ id }) => ({ error: { code: -32000, message: c.message }, id,
            jsonrpc: '2.0' })));
        for (const { at } of bridge.lines) assert.ok(at - sentAt < ANSWERED_WITHIN_MS, `${at - sentAt} ms`);
        // Nothing more comes, for the notification or anything else.
        assert.equal(await bridge.close(), 0);
        assert.equal(bridge.lines.length, REQUESTS.length);
        assert.equal(bridge.stderr, '');
      } finally {
        bridge.kill();
        await endpoint.close();
      }
    });
  }
});
