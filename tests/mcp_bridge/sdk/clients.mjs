// SDK clients of an endpoint started by endpoint.mjs: one through the
// bridge, as an MCP client that only speaks stdio would use it, and one
// talking to the endpoint itself over the SDK's Streamable HTTP client.
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';

import { bridgeEnv, SIDECAR } from './bridge_process.mjs';

function newClient() {
  return new Client({ name: 'bridge-test', version: '1.0.0' },
    { capabilities: { roots: { listChanged: true } } });
}

// A connected client whose messages go through `orvanta-sidecar
// --mcp-bridge`; `transport.pid` is the bridge's process id.
export async function connectThroughBridge(endpoint, options) {
  const transport = new StdioClientTransport({
    command: SIDECAR, args: ['--mcp-bridge'],
    env: bridgeEnv(endpoint.url, endpoint.token), stderr: 'pipe' });
  const client = newClient();
  await client.connect(transport, options);
  return { client, transport };
}

// A connected client that posts to the endpoint directly.
export async function connectDirect(endpoint, options) {
  const transport = new StreamableHTTPClientTransport(new URL(endpoint.url), {
    requestInit: { headers: { Authorization: `Bearer ${endpoint.token}` } } });
  const client = newClient();
  await client.connect(transport, options);
  return { client, transport };
}
