// Agent calls that set up and clean up the topic suites' data on the shared sandbox broker.

const SANDBOX_BOOTSTRAP = `127.0.0.1:${process.env.ORVEK_SANDBOX_PLAINTEXT_PORT ?? 9092}`;

/** A tag unique to this run, so parallel runs on the shared broker never see each other's topics. */
export const runTag = () =>
  `${Date.now().toString(36)}${Math.floor(Math.random() * 1296).toString(36)}`;

async function call(agentOrigin, method, path, body) {
  const response = await fetch(`${agentOrigin}/api/v1${path}`, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${path} → ${response.status} ${text}`);
  return text === '' ? null : JSON.parse(text);
}

/** Registers the sandbox broker's plain listener and answers its cluster id. */
export async function registerSandbox(agentOrigin, name) {
  const cluster = await call(agentOrigin, 'POST', '/clusters', {
    name,
    bootstrapServers: SANDBOX_BOOTSTRAP,
    description: null,
    color: '',
    securityProtocol: 'PLAINTEXT',
    saslMechanism: null,
    saslUsername: null,
    saslPassword: null,
    oauthTokenEndpoint: null,
    oauthClientId: null,
    oauthClientSecret: null,
    oauthScope: null,
    sslTruststoreLocation: null,
    sslTruststorePassword: null,
    sslKeystoreLocation: null,
    sslKeystorePassword: null,
    sslKeyPassword: null,
  });
  return cluster.id;
}

export const topicPath = (clusterId, name) =>
  `/clusters/${clusterId}/topics/${encodeURIComponent(name)}`;

export function createTopic(agentOrigin, clusterId, name, { partitions = 1, configs = {} } = {}) {
  return call(agentOrigin, 'POST', `/clusters/${clusterId}/topics`, {
    name,
    partitions,
    replicationFactor: 1,
    configs,
  });
}

export function getTopic(agentOrigin, clusterId, name) {
  return call(agentOrigin, 'GET', topicPath(clusterId, name));
}

/** The status the agent answers for a topic: 200 while it exists, 404 once it is gone. */
export async function topicStatus(agentOrigin, clusterId, name) {
  const response = await fetch(`${agentOrigin}/api/v1${topicPath(clusterId, name)}`);
  await response.arrayBuffer();
  return response.status;
}

/** Creates topics a few at a time: one broker shared by every developer. */
export async function createTopics(agentOrigin, clusterId, names) {
  for (let i = 0; i < names.length; i += 8) {
    await Promise.all(
      names.slice(i, i + 8).map((name) => createTopic(agentOrigin, clusterId, name)),
    );
  }
}

/** Deletes every topic whose name contains `tag`; failures are reported, not thrown, in clean-up. */
export async function deleteTopicsTagged(agentOrigin, clusterId, tag) {
  const page = await call(
    agentOrigin,
    'GET',
    `/clusters/${clusterId}/topics?page=0&size=500&includeInternal=false&search=${encodeURIComponent(tag)}`,
  );
  for (const topic of page.content) {
    await call(agentOrigin, 'DELETE', topicPath(clusterId, topic.name)).catch((error) =>
      console.error(error.message),
    );
  }
}

/** Writes `count` small records into one partition, a few requests at a time. */
export async function produceRecords(agentOrigin, clusterId, name, partition, count) {
  const record = (i) => ({
    key: null,
    keyEncoding: 'NULL',
    value: `record ${i}`,
    valueEncoding: 'STRING',
    partition,
    headers: [],
  });
  for (let i = 0; i < count; i += 25) {
    const batch = Array.from({ length: Math.min(25, count - i) }, (_, j) => record(i + j));
    await Promise.all(
      batch.map((body) =>
        call(agentOrigin, 'POST', `${topicPath(clusterId, name)}/messages`, body),
      ),
    );
  }
}
