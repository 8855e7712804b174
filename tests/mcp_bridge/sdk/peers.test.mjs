// The MCP SDK on both sides of the bridge: its stdio client starts the
// bridge, and the bridge talks to its Streamable HTTP server in each of the
// endpoint's modes. Every call must be answered correctly and promptly; a
// short request time-out makes any message the bridge fails to answer fail
// its test instead of stalling for the SDK's default minute.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { after, before, describe, it } from 'node:test';

import { LATEST_PROTOCOL_VERSION } from '@modelcontextprotocol/sdk/types.js';

import { connectThroughBridge } from './clients.mjs';
import { README_TEXT, startEndpoint } from './endpoint.mjs';

const REQUEST_OPTIONS = { timeout: 5000 };

async function eventually(condition, ms = 2000) {
  const deadline = performance.now() + ms;
  while (!condition()) {
    if (performance.now() > deadline) return false;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  return true;
}

for (const mode of ['json', 'stream', 'stateful']) {
  describe(`SDK client through the bridge to a ${mode} endpoint`, () => {
    let endpoint;
    let client;
    let exited;
    const clientErrors = [];

    before(async () => {
      endpoint = await startEndpoint({ mode });
      let transport;
      ({ client, transport } = await connectThroughBridge(endpoint, REQUEST_OPTIONS));
      // A line the client cannot match to a request ends up here.
      client.onerror = (error) => clientErrors.push(String(error));
      // The transport keeps the child to itself; its exit status is checked
      // at the end.
      exited = once(transport._process, 'exit');
    });

    after(async () => {
      await client?.close();
      await endpoint?.close();
    });

    it('initializes, then sends the session and protocol version it was given', async () => {
      assert.equal(client.getServerVersion().name, 'orvanta-test-endpoint');
      await client.listTools(undefined, REQUEST_OPTIONS);
      const [initialize, ...later] = endpoint.requests;
      assert.equal(initialize.body.method, 'initialize');
      assert.equal(initialize.headers['mcp-session-id'], undefined);
      assert.equal(initialize.headers['mcp-protocol-version'], undefined);
      const sessionIds = new Set();
      for (const request of [initialize, ...later]) {
        assert.equal(request.headers.accept, 'application/json, text/event-stream');
      }
      for (const request of later) {
        assert.equal(request.headers['mcp-protocol-version'], LATEST_PROTOCOL_VERSION);
        sessionIds.add(request.headers['mcp-session-id']);
      }
      assert.equal(sessionIds.size, 1);
      if (mode === 'stateful') assert.match([...sessionIds][0], /^[0-9a-f-]{36}$/);
      else assert.equal([...sessionIds][0], undefined);
    });

    it('lists and calls tools, a slow one among concurrent calls', async () => {
      const { tools } = await client.listTools(undefined, REQUEST_OPTIONS);
      assert.deepEqual(tools.map((tool) => tool.name),
        ['echo', 'slow', 'gated', 'interrupted', 'large']);
      const finished = [];
      const call = (name, args) => client.callTool({ name, arguments: args }, undefined,
        REQUEST_OPTIONS).then((result) => { finished.push(name); return result; });
      const results = await Promise.all([
        call('slow', { ms: 2500 }),
        ...Array.from({ length: 8 }, (_, i) => call('echo', { text: `text ${i} \u00e9\n"` })),
      ]);
      assert.deepEqual(results[0].content, [{ type: 'text', text: 'slept 2500' }]);
      results.slice(1).forEach((result, i) => {
        assert.deepEqual(result.content, [{ type: 'text', text: `text ${i} \u00e9\n"` }]);
      });
      // The quick answers did not wait behind the slow one.
      assert.equal(finished.at(-1), 'slow');
    });

    it('reads a resource and gets a prompt', async () => {
      const { resources } = await client.listResources(undefined, REQUEST_OPTIONS);
      assert.deepEqual(resources.map((r) => r.uri), ['orvanta://notes/readme']);
      const read = await client.readResource({ uri: 'orvanta://notes/readme' }, REQUEST_OPTIONS);
      assert.equal(read.contents[0].text, README_TEXT);
      const prompt = await client.getPrompt({ name: 'greet', arguments: { name: 'Ada' } },
        REQUEST_OPTIONS);
      assert.equal(prompt.messages[0].content.text, 'Hello, Ada!');
    });

    it('answers a ping and delivers a notification', async () => {
      assert.deepEqual(await client.ping(REQUEST_OPTIONS), {});
      await client.sendRootsListChanged();
      assert.ok(await eventually(() => endpoint.notifications.length === 1));
      assert.deepEqual(endpoint.notifications, ['notifications/roots/list_changed']);
    });

    if (mode !== 'json') {
      it('passes on events as they arrive, before the answer is complete', async () => {
        // The tool answers only after the client has seen its progress
        // report; held back until the stream ends, the report would never
        // arrive.
        const result = await client.callTool({ name: 'gated', arguments: {} }, undefined,
          { ...REQUEST_OPTIONS, onprogress: () => endpoint.release() });
        assert.deepEqual(result.content, [{ type: 'text', text: 'released' }]);
      });
    }

    it('closes: the bridge ends with its input', async () => {
      await client.close();
      const [code] = await exited;
      assert.equal(code, 0);
      assert.deepEqual(clientErrors, []);
    });
  });
}
