// Test setup through the agent's own HTTP API: register the sandbox broker, make and remove
// topics, write records. Floods go straight to the broker, faster than one request a record.
import { execFile } from 'node:child_process';
import { resolve } from 'node:path';
import { promisify } from 'node:util';

export const SANDBOX_BOOTSTRAP = `127.0.0.1:${process.env.ORVEK_SANDBOX_PLAINTEXT_PORT ?? 9092}`;

/** The Kafka jars of the sandbox broker, for the small Java helpers the suites run. */
export const SANDBOX_LIBS = resolve(process.env.ORVEK_SANDBOX_DIR ?? '../build/sandbox', 'libs');

/** Writes `count` records {"n":i} with keys k<i> to partition 0 of `topic`, `perSecond` a second. */
export async function floodTopic(topic, count, perSecond) {
  await promisify(execFile)(
    'java',
    [
      '-cp',
      `${SANDBOX_LIBS}/*`,
      resolve('e2e/FloodTopic.java'),
      SANDBOX_BOOTSTRAP,
      topic,
      String(count),
      String(perSecond),
    ],
    { timeout: 120_000 },
  );
}

/** A name no other run on the shared broker uses. */
export function uniqueName(prefix) {
  return `${prefix}-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 7)}`;
}

/** One request to the agent's API, answered as it comes. */
export function agentRequest(agentOrigin, method, path, body) {
  return fetch(`${agentOrigin}/api/v1${path}`, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
}

/** One JSON call to the agent's API; a non-2xx answer throws with the agent's message. */
export async function agentCall(agentOrigin, method, path, body) {
  const response = await agentRequest(agentOrigin, method, path, body);
  const text = await response.text();
  if (!response.ok) {
    throw new Error(`${method} ${path} answered ${response.status}: ${text}`);
  }
  return text === '' ? null : JSON.parse(text);
}

export const topicPath = (clusterId, topic) =>
  `/clusters/${clusterId}/topics/${encodeURIComponent(topic)}`;

export function agentApi(agentOrigin) {
  const call = (method, path, body) => agentCall(agentOrigin, method, path, body);

  const clusters = async () => (await call('GET', '/clusters?page=0&size=100')).content;

  return {
    /** Registers a cluster; `fields` override a PLAINTEXT registration without a colour. */
    registerCluster: (fields) =>
      call('POST', '/clusters', { color: '', securityProtocol: 'PLAINTEXT', ...fields }),
    cluster: (id) => call('GET', `/clusters/${id}`),
    overview: (id) => call('GET', `/clusters/${id}/overview`),
    clusterNames: async () => (await clusters()).map((cluster) => cluster.name),
    deleteAllClusters: async () => {
      for (const cluster of await clusters()) await call('DELETE', `/clusters/${cluster.id}`);
    },
    /** Registers the sandbox broker's plain listener; answers the cluster with its id. */
    registerSandbox: (name = uniqueName('e2e-sandbox'), more = {}) =>
      call('POST', '/clusters', {
        name,
        bootstrapServers: SANDBOX_BOOTSTRAP,
        securityProtocol: 'PLAINTEXT',
        ...more,
      }),
    createTopic: (clusterId, name, partitions = 1) =>
      call('POST', `/clusters/${clusterId}/topics`, {
        name,
        partitions,
        replicationFactor: 1,
        configs: {},
      }),
    deleteTopic: (clusterId, name) => call('DELETE', topicPath(clusterId, name)),
    /** Writes one record; `record` is a produce request with every member. */
    produce: (clusterId, topic, record) =>
      call('POST', `${topicPath(clusterId, topic)}/messages`, record),
  };
}
