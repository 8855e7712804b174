// A stand-in for the browser's MCP endpoint built the way a browser would
// build it: the MCP SDK's Streamable HTTP server on a free loopback port,
// guarded by a bearer token, in one of three modes:
//   "json"     stateless, every answer a JSON body;
//   "stream"   stateless, every answer an event stream;
//   "stateful" sessions (Mcp-Session-Id), answers as event streams.
// It serves the tools "echo" ({text}), "slow" ({ms}: answers after ms
// milliseconds) and "gated" (sends a progress notification, then answers
// once release() is called), the resource "orvanta://notes/readme" and the
// prompt "greet" ({name}). Every POST is recorded with the headers the
// bridge sends.
//
// Run as a program (`node endpoint.mjs MODE TOKEN`) it prints {"port":N}
// on one line once it listens, and serves until killed.
import { randomUUID } from 'node:crypto';
import http from 'node:http';
import { pathToFileURL } from 'node:url';

import { Server } from '@modelcontextprotocol/sdk/server/index.js';
import { StreamableHTTPServerTransport } from '@modelcontextprotocol/sdk/server/streamableHttp.js';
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

export async function startEndpoint({ mode = 'json', token = 'test-token' } = {}) {
  const requests = [];        // { headers, body } of every POST, in arrival order
  const notifications = [];   // methods of the notifications the servers received
  const sessions = new Map(); // session id -> transport (stateful mode)
  let releaseGate;
  let gate = new Promise((resolve) => { releaseGate = resolve; });

  function makeServer() {
    const server = new Server({ name: 'orvanta-test-endpoint', version: '1.0.0' },
      { capabilities: { tools: {}, resources: {}, prompts: {} } });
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
      return known;
    }
    const transport = new StreamableHTTPServerTransport({
      sessionIdGenerator: () => randomUUID(),
      onsessioninitialized: (sessionId) => sessions.set(sessionId, transport),
    });
    await makeServer().connect(transport);
    return transport;
  }

  const httpServer = http.createServer(async (req, res) => {
    try {
      if (req.headers.authorization !== `Bearer ${token}`) {
        return sendJson(res, 401, { error: 'invalid_token' });
      }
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
  await new Promise((resolve) => httpServer.listen(0, '127.0.0.1', resolve));
  const { port } = httpServer.address();

  return {
    port,
    url: `http://127.0.0.1:${port}/mcp`,
    token,
    requests,
    notifications,
    release() {
      releaseGate();
      gate = new Promise((resolve) => { releaseGate = resolve; });
    },
    async close() {
      for (const transport of sessions.values()) await transport.close();
      httpServer.closeAllConnections();
      await new Promise((resolve) => httpServer.close(resolve));
    },
  };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const endpoint = await startEndpoint({ mode: process.argv[2], token: process.argv[3] });
  process.stdout.write(`${JSON.stringify({ port: endpoint.port })}\n`);
}
