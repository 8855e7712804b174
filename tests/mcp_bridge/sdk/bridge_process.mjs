// The bridge mode of the real executable (ORVANTA_SIDECAR names it), driven
// line by line over its standard streams.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';

export const SIDECAR = process.env.ORVANTA_SIDECAR;
if (!SIDECAR) throw new Error('ORVANTA_SIDECAR must name the orvanta-sidecar executable');

// The environment the bridge runs with: ours, but the endpoint and token
// exactly as given.
export function bridgeEnv(url, token) {
  const env = { ...process.env, ORVANTA_MCP_URL: url, ORVANTA_MCP_TOKEN: token };
  if (url === undefined) delete env.ORVANTA_MCP_URL;
  if (token === undefined) delete env.ORVANTA_MCP_TOKEN;
  return env;
}

// Starts `orvanta-sidecar --mcp-bridge`. The returned object collects every
// output line with the time it arrived (performance.now()).
export function spawnBridge({ url, token }) {
  const child = spawn(SIDECAR, ['--mcp-bridge'], {
    env: bridgeEnv(url, token), stdio: ['pipe', 'pipe', 'pipe'] });
  const lines = [];
  const waiters = new Set();
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  createInterface({ input: child.stdout }).on('line', (line) => {
    lines.push({ line, at: performance.now() });
    for (const waiter of waiters) waiter();
  });
  const exited = once(child, 'exit');
  return {
    lines,
    get stderr() { return stderr; },
    // Writes one message line and returns the time it was written.
    send(message) {
      child.stdin.write(`${typeof message === 'string' ? message : JSON.stringify(message)}\n`);
      return performance.now();
    },
    // Resolves once `count` lines have arrived, or after `ms` milliseconds.
    waitForLines(count, ms) {
      return new Promise((resolve) => {
        const check = () => {
          if (lines.length < count) return;
          waiters.delete(check);
          clearTimeout(timer);
          resolve();
        };
        const timer = setTimeout(() => { waiters.delete(check); resolve(); }, ms);
        waiters.add(check);
        check();
      });
    },
    // Ends the input and resolves to the exit status.
    async close() {
      child.stdin.end();
      const [code] = await exited;
      return code;
    },
    kill() { child.kill('SIGKILL'); },
  };
}
