// The MCP SDK's stateful server behind the bridge, doing what a browser's
// endpoint does over a working day: it forgets its sessions when it
// restarts, sends messages of its own between calls, ends a call's stream
// early for the client to resume, and sees calls cancelled.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { afterEach, describe, it } from 'node:test';

import { ToolListChangedNotificationSchema } from '@modelcontextprotocol/sdk/types.js';

import { connectThroughBridge } from './clients.mjs';
import { startEndpoint } from './endpoint.mjs';

const REQUEST_OPTIONS = { timeout: 10000 };

async function eventually(condition, ms = 5000) {
  const deadline = performance.now() + ms;
  while (!condition()) {
    if (performance.now() > deadline) return false;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  return true;
}

const textOf = (result) => result.content[0].text;

describe('SDK client through the bridge to a stateful endpoint', () => {
  const cleanups = [];
  afterEach(async () => {
    while (cleanups.length > 0) await cleanups.pop()();
  });

  // A stateful endpoint and a client connected to it through the bridge.
  async function connect(options = {}) {
    let endpoint = await startEndpoint({ mode: 'stateful', ...options });
    const { client, transport } = await connectThroughBridge(endpoint, REQUEST_OPTIONS);
    const clientErrors = [];
    client.onerror = (error) => clientErrors.push(String(error));
    const exited = once(transport._process, 'exit');
    const peer = {
      client, exited, clientErrors,
      get endpoint() { return endpoint; },
      // Stops the endpoint, forgetting every session, and starts a fresh
      // one on the same port.
      async restart() {
        await endpoint.close();
        endpoint = await startEndpoint({ mode: 'stateful', ...options, port: endpoint.port });
      },
    };
    cleanups.push(async () => {
      await client.close();
      await endpoint.close();
    });
    return peer;
  }

  it('opens a new session when the endpoint has forgotten the old one', async () => {
    const peer = await connect();
    assert.equal(textOf(await peer.client.callTool({ name: 'echo', arguments: { text: 'before' } },
      undefined, REQUEST_OPTIONS)), 'before');
    const [clientInitialize] = peer.endpoint.requests;
    await peer.restart();
    assert.equal(peer.endpoint.sessionCount, 0);

    const after = await peer.client.callTool({ name: 'echo', arguments: { text: 'after' } },
      undefined, REQUEST_OPTIONS);
    assert.equal(textOf(after), 'after');
    // The client's own initialize went again, under an id of the bridge's,
    // and so did its initialized notification; the client saw none of it.
    // (The call may have met the forgotten session first, or the GET
    // stream may have.)
    const methods = peer.endpoint.requests.map((r) => r.body.method);
    assert.deepEqual(methods.filter((m) => m !== 'tools/call'),
      ['initialize', 'notifications/initialized']);
    assert.equal(methods.at(-1), 'tools/call');
    const replayed = peer.endpoint.requests.find((r) => r.body.method === 'initialize').body;
    assert.deepEqual(replayed.params, clientInitialize.body.params);
    assert.notEqual(replayed.id, clientInitialize.body.id);
    assert.equal(peer.endpoint.sessionCount, 1);
    assert.deepEqual(peer.clientErrors, []);
  });

  it('passes on what the endpoint sends between calls', async () => {
    const peer = await connect();
    let changes = 0;
    peer.client.setNotificationHandler(ToolListChangedNotificationSchema, () => { changes += 1; });
    assert.ok(await eventually(() => peer.endpoint.exchanges.some((e) => e.method === 'GET')),
      'the bridge opened no GET stream');
    const get = peer.endpoint.exchanges.find((e) => e.method === 'GET');
    assert.equal(get.headers.accept, 'text/event-stream');
    assert.match(get.headers['mcp-session-id'], /^[0-9a-f-]{36}$/);
    // The server takes the stream for its own messages before the head goes
    // out; a notification sent earlier would go nowhere.
    assert.ok(await eventually(() => get.response.headersSent));
    await peer.endpoint.notifyToolsChanged();
    assert.ok(await eventually(() => changes === 1), 'no tools/list_changed reached the client');
  });

  it('resumes a stream the endpoint closed before the answer', async () => {
    const peer = await connect({ resumable: true });
    const result = await peer.client.callTool({ name: 'interrupted', arguments: {} }, undefined,
      REQUEST_OPTIONS);
    assert.equal(textOf(result), 'answered after the stream was closed');
    assert.equal(peer.endpoint.streamsClosed, 1);
    assert.ok(peer.endpoint.exchanges.some((e) => e.method === 'GET' && e.headers['last-event-id']),
      'no GET with Last-Event-ID');
    assert.deepEqual(peer.clientErrors, []);
  });

  it('stops waiting for a cancelled call and ends the session with its input', async () => {
    const peer = await connect();
    const controller = new AbortController();
    const call = peer.client.callTool({ name: 'gated', arguments: {} }, undefined,
      { ...REQUEST_OPTIONS, signal: controller.signal });
    assert.ok(await eventually(() => peer.endpoint.requests.some(
      (r) => r.body.params?.name === 'gated')));
    controller.abort('no longer needed');
    await assert.rejects(call);
    const sessionId = peer.endpoint.requests.at(-1).headers['mcp-session-id'];

    // The SDK's close() ends the input, waits two seconds for the bridge to
    // exit, then kills it: status 0 means it exited by itself. The guard only
    // keeps a hanging bridge from stalling the test.
    let guard;
    const timedOut = new Promise((resolve) => { guard = setTimeout(resolve, 5000, 'timed out'); });
    await peer.client.close();
    const outcome = await Promise.race([peer.exited, timedOut]);
    clearTimeout(guard);
    assert.deepEqual(outcome, [0, null]);
    peer.endpoint.release();

    const deletes = peer.endpoint.exchanges.filter((e) => e.method === 'DELETE');
    assert.deepEqual(deletes.map((e) => e.headers['mcp-session-id']), [sessionId]);
    assert.ok(peer.endpoint.notifications.length === 0);
    assert.deepEqual(peer.clientErrors, []);
  });
});
