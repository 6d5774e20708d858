// The three-node sandbox cluster (scripts/sandbox/cluster.sh) for the broker suites: started when
// it is not running (and then stopped again by `release`), single nodes taken away and brought back.
import { execFile } from 'node:child_process';
import { resolve } from 'node:path';
import { promisify } from 'node:util';

const SCRIPT = resolve('../scripts/sandbox/cluster.sh');
const FIRST_PORT = Number(process.env.ORVEK_SANDBOX_CLUSTER_PORT ?? 9192);
export const CLUSTER_BOOTSTRAP = [0, 1, 2].map((i) => `127.0.0.1:${FIRST_PORT + i}`).join(',');

const run = (...args) => promisify(execFile)(SCRIPT, args, { timeout: 300_000 });

/** Makes sure the cluster runs; answers a function that stops it if this call started it. */
export async function useCluster() {
  const running = await run('status').then(
    () => true,
    () => false,
  );
  if (running) return async () => {};
  await run('start');
  return async () => {
    await run('stop');
  };
}

export const stopBroker = (node) => run('stop-broker', String(node));
export const startBroker = (node) => run('start-broker', String(node));
