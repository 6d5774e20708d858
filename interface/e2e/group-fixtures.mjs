// Real consumers on the shared sandbox broker for the group suite, through e2e/GroupConsumer.java.
import { execFile, spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { promisify } from 'node:util';
import { SANDBOX_BOOTSTRAP, SANDBOX_LIBS } from './agent-api.mjs';

const PROGRAM = resolve('e2e/GroupConsumer.java');
const READY_WITHIN_MS = 60_000;

const javaArgs = (group, topic, ...rest) => [
  '-cp',
  `${SANDBOX_LIBS}/*`,
  PROGRAM,
  SANDBOX_BOOTSTRAP,
  group,
  topic,
  ...rest,
];

/** A group member that stays subscribed to `topic` until `stop()`; resolves once it has read everything. */
export async function runConsumer(group, topic) {
  const child = spawn('java', javaArgs(group, topic, 'run'), { stdio: ['pipe', 'pipe', 'pipe'] });
  const exited = new Promise((done) => child.once('exit', done));
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      // Closing its input lets it leave the group cleanly; a kill only if it does not.
      child.stdin.end();
      const timer = setTimeout(() => child.kill('SIGKILL'), 15_000);
      await exited;
      clearTimeout(timer);
    }
  };
  try {
    await new Promise((done, fail) => {
      const timer = setTimeout(
        () => fail(new Error(`consumer not caught up: ${errors}`)),
        READY_WITHIN_MS,
      );
      child.stdout.on('data', (chunk) => {
        if (String(chunk).includes('caught up')) {
          clearTimeout(timer);
          done();
        }
      });
      child.once('exit', (code) => fail(new Error(`consumer exited with ${code}: ${errors}`)));
    });
  } catch (error) {
    await stop();
    throw error;
  }
  return { stop };
}

/** A member that commits `offsets` ({partition: offset}) for `group` on `topic` and leaves. */
export async function commitOffsets(group, topic, offsets) {
  const pairs = Object.entries(offsets).map(([partition, offset]) => `${partition}=${offset}`);
  await promisify(execFile)('java', javaArgs(group, topic, 'commit', ...pairs), {
    timeout: 120_000,
  });
}
