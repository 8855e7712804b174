// A stand-in for the browser's MCP endpoint built the way a browser would
// build it: the MCP SDK's Streamable HTTP server on a free loopback port,
// guarded by a bearer token, in one of three modes:
//   "json"     stateless, every answer a JSON body;
//   "stream"   stateless, every answer an event stream;
//   "stateful" sessions (Mcp-Session-Id), answers as event streams; with
//              `resumable`, its streams keep their events in an event store
//              and can be resumed with Last-Event-ID.
// It serves the tools "echo" ({text}), "slow" ({ms}: answers after ms
// milliseconds), "gated" (sends a progress notification, then answers
// once release() is called), "interrupted" (closes its own event stream
// after the priming event, then answers on the stored stream), "large"
// ({bytes}: a text of that many bytes), the resource "orvanta://notes/readme"
// and the prompt "greet" ({name}). Every POST is recorded with the headers the
// bridge sends, and every request's method and headers in `exchanges`.
// `port` asks for a given port, to restart an endpoint where it was.
//
// Run as a program (`node endpoint.mjs MODE TOKEN`) it prints {"port":N}
// on one line once it listens, and serves until killed.
import { randomUUID } from 'node:crypto';
import http from 'node:http';
import { pathToFileURL } from 'node:url';

import { Server } from '@modelcontextprotocol/sdk/server/index.js';
import { StreamableHTTPServerTransport } from '@modelcontextprotocol/sdk/server/streamableHttp.js';
import { InMemoryEventStore } from '@modelcontextprotocol/sdk/examples/shared/inMemoryEventStore.js';
import {
  CallToolRequestSchema,
  GetPromptRequestSchema,
  ListPromptsRequestSchema,
  ListResourcesRequestSchema,
  ListToolsRequestSchema,
  ReadResourceRequestSchema,
  RootsListChangedNotificationSchema,
} from '@modelcontextprotocol/sdk/types.js';

export const README_TEXT = 'Notes kept by the browser.';

const TOOLS = [
  { name: 'echo', description: 'Returns its text.',
    inputSchema: { type: 'object', properties: { text: { type: 'string' } } } },
  { name: 'slow', description: 'Answers after ms milliseconds.',
    inputSchema: { type: 'object', properties: { ms: { type: 'number' } } } },
  { name: 'gated', description: 'Reports progress, then waits to be released.',
    inputSchema: { type: 'object', properties: {} } },
  { name: 'interrupted', description: 'Drops its stream, then answers on the stored one.',
    inputSchema: { type: 'object', properties: {} } },
  { name: 'large', description: 'Returns a text of the given size.',
    inputSchema: { type: 'object', properties: { bytes: { type: 'number' } } } },
];

function text(value) {
  return { content: [{ type: 'text', text: String(value) }] };
}

// Reads a request body as JSON; undefined when it is not JSON.
async function readJson(req) {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  try {
    return JSON.parse(Buffer.concat(chunks).toString('utf8'));
  } catch {
    return undefined;
  }
}

function sendJson(res, status, value) {
  res.writeHead(status, { 'Content-Type': 'application/json' }).end(JSON.stringify(value));
}

export async function startEndpoint({ mode = 'json', token = 'test-token', port: wantedPort = 0,
  resumable = false } = {}) {
  const requests = [];        // { headers, body } of every POST, in arrival order
  const exchanges = [];       // { method, headers, response } of every request, in arrival order
  const notifications = [];   // methods of the notifications the servers received
  const sessions = new Map(); // session id -> { transport, server } (stateful mode)
  let streamsClosed = 0;      // event streams "interrupted" closed itself
  let releaseGate;
  let gate = new Promise((resolve) => { releaseGate = resolve; });

  function makeServer() {
    const server = new Server({ name: 'orvanta-test-endpoint', version: '1.0.0' },
      { capabilities: { tools: { listChanged: true }, resources: {}, prompts: {} } });
    server.setRequestHandler(ListToolsRequestSchema, async () => ({ tools: TOOLS }));
    server.setRequestHandler(CallToolRequestSchema, async (request, extra) => {
      const args = request.params.arguments ?? {};
      switch (request.params.name) {
        case 'echo':
          return text(args.text);
        case 'slow':
          await new Promise((resolve) => setTimeout(resolve, args.ms ?? 0));
          return text(`slept ${args.ms}`);
        case 'gated': {
          const progressToken = request.params._meta?.progressToken;
          if (progressToken !== undefined) {
            await extra.sendNotification({ method: 'notifications/progress',
              params: { progressToken, progress: 1, total: 2 } });
          }
          await gate;
          return text('released');
        }
        case 'interrupted':
          if (extra.closeSSEStream) {
            extra.closeSSEStream();
            streamsClosed += 1;
          }
          await new Promise((resolve) => setTimeout(resolve, 200));
          return text('answered after the stream was closed');
        case 'large':
          return text('x'.repeat(args.bytes ?? 0));
        default:
          return { isError: true, ...text(`no tool ${request.params.name}`) };
      }
    });
    server.setRequestHandler(ListResourcesRequestSchema, async () => ({
      resources: [{ uri: 'orvanta://notes/readme', name: 'readme', mimeType: 'text/plain' }],
    }));
    server.setRequestHandler(ReadResourceRequestSchema, async (request) => ({
      contents: [{ uri: request.params.uri, mimeType: 'text/plain', text: README_TEXT }],
    }));
    server.setRequestHandler(ListPromptsRequestSchema, async () => ({
      prompts: [{ name: 'greet', arguments: [{ name: 'name', required: true }] }],
    }));
    server.setRequestHandler(GetPromptRequestSchema, async (request) => ({
      messages: [{ role: 'user',
        content: { type: 'text', text: `Hello, ${request.params.arguments?.name}!` } }],
    }));
    server.setNotificationHandler(RootsListChangedNotificationSchema, async (n) => {
      notifications.push(n.method);
    });
    return server;
  }

  async function statelessTransport(res) {
    const server = makeServer();
    const transport = new StreamableHTTPServerTransport({
      sessionIdGenerator: undefined, enableJsonResponse: mode === 'json' });
    res.on('close', () => { transport.close(); server.close(); });
    await server.connect(transport);
    return transport;
  }

  async function statefulTransport(req, res) {
    const id = req.headers['mcp-session-id'];
    if (id !== undefined) {
      const known = sessions.get(id);
      if (!known) sendJson(res, 404, { jsonrpc: '2.0', id: null,
        error: { code: -32001, message: 'Session not found' } });
      return known?.transport;
    }
    const server = makeServer();
    const transport = new StreamableHTTPServerTransport({
      sessionIdGenerator: () => randomUUID(),
      onsessioninitialized: (sessionId) => sessions.set(sessionId, { transport, server }),
      onsessionclosed: (sessionId) => sessions.delete(sessionId),
      ...(resumable ? { eventStore: new InMemoryEventStore(), retryInterval: 100 } : {}),
    });
    await server.connect(transport);
    return transport;
  }

  const httpServer = http.createServer(async (req, res) => {
    try {
      if (req.headers.authorization !== `Bearer ${token}`) {
        return sendJson(res, 401, { error: 'invalid_token' });
      }
      exchanges.push({ method: req.method, headers: { ...req.headers }, response: res });
      const body = await readJson(req);
      if (req.method === 'POST') requests.push({ headers: { ...req.headers }, body });
      if (body === undefined && req.method === 'POST') {
        return sendJson(res, 400, { jsonrpc: '2.0', id: null,
          error: { code: -32700, message: 'Parse error' } });
      }
      const transport = mode === 'stateful'
        ? await statefulTransport(req, res) : await statelessTransport(res);
      if (transport) await transport.handleRequest(req, res, body);
    } catch (error) {
      if (!res.headersSent) res.writeHead(500, { 'Content-Type': 'text/plain' });
      res.end(String(error));
    }
  });
  // Clients that keep connections open (the SDK's own HTTP client does) must
  // not race the server closing an idle one.
  httpServer.keepAliveTimeout = 60000;
  await new Promise((resolve) => httpServer.listen(wantedPort, '127.0.0.1', resolve));
  const { port } = httpServer.address();

  return {
    port,
    url: `http://127.0.0.1:${port}/mcp`,
    token,
    requests,
    exchanges,
    notifications,
    get streamsClosed() { return streamsClosed; },
    get sessionCount() { return sessions.size; },
    // Tells every open session that the tool list changed.
    async notifyToolsChanged() {
      for (const { server } of sessions.values()) await server.sendToolListChanged();
    },
    release() {
      releaseGate();
      gate = new Promise((resolve) => { releaseGate = resolve; });
    },
    async close() {
      for (const { transport } of sessions.values()) await transport.close();
      httpServer.closeAllConnections();
      await new Promise((resolve) => httpServer.close(resolve));
    },
  };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const endpoint = await startEndpoint({ mode: process.argv[2], token: process.argv[3] });
  process.stdout.write(`${JSON.stringify({ port: endpoint.port })}\n`);
}
