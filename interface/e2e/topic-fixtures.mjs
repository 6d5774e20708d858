// Agent calls that set up and clean up the topic suites' data on the shared sandbox broker.

import { agentApi, agentCall as call, agentRequest, topicPath } from './agent-api.mjs';

/** A tag unique to this run, so parallel runs on the shared broker never see each other's topics. */
export const runTag = () =>
  `${Date.now().toString(36)}${Math.floor(Math.random() * 1296).toString(36)}`;

/** Registers the sandbox broker's plain listener (with any further members) and answers its cluster id. */
export async function registerSandbox(agentOrigin, name, more = {}) {
  return (await agentApi(agentOrigin).registerSandbox(name, more)).id;
}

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
  const response = await agentRequest(agentOrigin, 'GET', topicPath(clusterId, name));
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
