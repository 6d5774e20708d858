// Starts the real local agent on a free port with a throw-away data folder, and stops it again.
import { spawn } from 'node:child_process';
import { createWriteStream, existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';

const READY_WITHIN_MS = 90_000;

export function agentJarPath() {
  return resolve(process.env.ORVEK_AGENT_JAR ?? '../backend/agent/build/libs/orvek-agent.jar');
}

/** A loopback port that nothing listens on at the moment of asking. */
export async function freePort() {
  const probe = createServer();
  await new Promise((done) => probe.listen(0, '127.0.0.1', done));
  const { port } = probe.address();
  await new Promise((done) => probe.close(done));
  return port;
}

/** Launches the agent, allowing `allowedOrigin`, and waits until its health answers. */
export async function startAgent(allowedOrigin) {
  const jar = agentJarPath();
  if (!existsSync(jar)) {
    throw new Error(`No agent archive at ${jar}: build it (make agent) or set ORVEK_AGENT_JAR`);
  }
  const port = await freePort();
  const dataDir = await mkdtemp(join(tmpdir(), 'orvek-e2e-agent-'));
  const log = join(dataDir, 'agent.log');
  const out = createWriteStream(log);
  // The test run names the staged runtime; in the jar's folder, as the host starts it, its class archive matches.
  const child = spawn(process.env.ORVEK_AGENT_JAVA ?? 'java', ['-jar', jar], {
    cwd: dirname(jar),
    env: {
      ...process.env,
      ORVEK_AGENT_PORT: String(port),
      ORVEK_AGENT_DATA_DIR: dataDir,
      ORVEK_AGENT_ALLOWED_ORIGINS: allowedOrigin,
      // The malloc settings the host starts the agent with.
      MALLOC_ARENA_MAX: '2',
      MALLOC_MMAP_THRESHOLD_: '131072',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout.pipe(out);
  child.stderr.pipe(out);
  const exited = new Promise((done) => child.once('exit', done));
  const origin = `http://127.0.0.1:${port}`;

  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 10_000);
      await exited;
      clearTimeout(timer);
    }
    out.end();
    await rm(dataDir, { recursive: true, force: true });
  };

  const deadline = Date.now() + READY_WITHIN_MS;
  while (!(await healthy(origin))) {
    if (child.exitCode !== null || Date.now() > deadline) {
      const why =
        child.exitCode !== null ? `exited with ${child.exitCode}` : 'did not answer in time';
      const output = (await readFile(log, 'utf8').catch(() => '')).slice(-2_000);
      await stop();
      throw new Error(`The agent ${why}; the end of its output:\n${output}`);
    }
    await new Promise((done) => setTimeout(done, 250));
  }
  return { origin, stop };
}

async function healthy(origin) {
  try {
    const response = await fetch(`${origin}/actuator/health`, {
      signal: AbortSignal.timeout(2_000),
    });
    return response.status === 200;
  } catch {
    return false;
  }
}
