// Brokers, broker configuration and the health card against the real agent and the three-node
// sandbox cluster, with one node taken away and brought back.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { agentCall, topicPath, uniqueName } from './agent-api.mjs';
import { CLUSTER_BOOTSTRAP, startBroker, stopBroker, useCluster } from './broker-cluster.mjs';
import { shotBothThemes, startHarness } from './harness.mjs';

const AWAY = 3;
const toast = (page, title) => page.getByRole('status').filter({ hasText: title });
const configRow = (page, key) =>
  page.locator('app-cluster-config-card tr').filter({ has: page.getByText(key, { exact: true }) });
const figure = (page, label) =>
  page.locator('app-cluster-health-card a').filter({ hasText: label }).locator('p').nth(1);

/** Clicks the health card's refresh until `label` shows `value` (the agent keeps a reading a few seconds). */
async function awaitFigure(page, label, value) {
  const deadline = Date.now() + 60_000;
  for (;;) {
    const shown = (await figure(page, label).innerText()).replace(/\s+/g, ' ').trim();
    if (shown === value) return;
    if (Date.now() > deadline) assert.fail(`${label} still shows ${shown}, not ${value}`);
    await page.waitForTimeout(1_000);
    await page.getByRole('button', { name: 'Refresh health' }).click();
  }
}

describe('broker pages', () => {
  let harness;
  let releaseCluster;
  let agent;
  let clusterId;
  let topic;

  before(async () => {
    releaseCluster = await useCluster();
    harness = await startHarness();
    agent = harness.agentOrigin;
    ({ id: clusterId } = await agentCall(agent, 'POST', '/clusters', {
      name: 'Three brokers',
      bootstrapServers: CLUSTER_BOOTSTRAP,
      securityProtocol: 'PLAINTEXT',
    }));
    topic = uniqueName('e2e-replicated');
    await agentCall(agent, 'POST', `/clusters/${clusterId}/topics`, {
      name: topic,
      partitions: 3,
      replicationFactor: 3,
      configs: {},
    });
  });

  after(async () => {
    await startBroker(AWAY).catch((error) => console.error(error.message));
    if (clusterId && topic) {
      await agentCall(agent, 'DELETE', topicPath(clusterId, topic)).catch((error) =>
        console.error(error.message),
      );
    }
    await harness?.stop();
    await releaseCluster?.();
  });

  it("lists the brokers and edits one broker's dynamic configuration in the dialog", async () => {
    const { page, context, problems } = await harness.openApp({
      route: `clusters/${clusterId}/overview`,
    });
    await page.getByRole('link', { name: 'Brokers', exact: true }).first().click();
    await page.getByRole('heading', { name: 'Brokers', level: 1 }).waitFor();
    await page.getByText('3 of 3 online').waitFor();
    const rows = page.locator('table[aria-label="Brokers"] tbody tr');
    assert.equal(await rows.count(), 3);
    assert.equal(await page.locator('table[aria-label="Brokers"] .badge-accent').count(), 1);
    assert.match(await rows.nth(1).innerText(), /^2\s+127\.0\.0\.1:\d+/);
    await shotBothThemes(page, 'broker-list');

    await rows.nth(1).click();
    await page.getByRole('heading', { name: 'Broker 2' }).waitFor();
    await configRow(page, 'node.id').waitFor();
    assert.match(await configRow(page, 'node.id').innerText(), /node\.id\s*ro\s+2\s+static broker/);
    assert.deepEqual(
      await page.getByRole('navigation', { name: 'Breadcrumb' }).getByRole('link').allInnerTexts(),
      ['Clusters', 'Brokers'],
    );

    await page.getByRole('button', { name: 'Edit configuration' }).click();
    const dialog = page.locator('app-config-dialog');
    await dialog.getByText('This broker has no dynamic values of its own').waitFor();
    await dialog.getByRole('button', { name: 'Add' }).click();
    await dialog.getByPlaceholder('config.key').fill('message.max.bytes');
    await dialog.getByPlaceholder('value').fill('2000000');
    await shotBothThemes(page, 'broker-config-dialog');
    await dialog.getByRole('button', { name: 'Apply changes' }).click();
    await toast(page, 'Configuration updated').filter({ hasText: 'Broker 2' }).waitFor();
    assert.match(
      await configRow(page, 'message.max.bytes').innerText(),
      /2000000\s+dynamic broker/,
    );
    await page.getByPlaceholder('Filter config…').fill('message.max');
    await shotBothThemes(page, 'broker-detail');

    await page.getByRole('button', { name: 'Edit configuration' }).click();
    await dialog.getByRole('checkbox').check();
    await dialog.getByRole('button', { name: 'Apply changes' }).click();
    await toast(page, 'Configuration updated').nth(1).waitFor();
    assert.match(await configRow(page, 'message.max.bytes').innerText(), /\s+default$/);

    await page.getByRole('button', { name: 'Edit configuration' }).click();
    await dialog.getByRole('button', { name: 'Add' }).click();
    await dialog.getByPlaceholder('config.key').fill('log.dirs');
    await dialog.getByPlaceholder('value').fill('/tmp/elsewhere');
    await dialog.getByRole('button', { name: 'Apply changes' }).click();
    await dialog.getByRole('alert').waitFor();
    assert.match(
      await dialog.getByRole('alert').innerText(),
      /Cannot update these configs dynamically/,
    );
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('shows a stopped broker in the health card, its partitions, the topic list and the brokers page, until it is back', async () => {
    const { page, context, problems } = await harness.openApp({
      route: `clusters/${clusterId}/overview`,
    });
    await figure(page, 'Brokers online').waitFor();
    await awaitFigure(page, 'Brokers online', '3 / 3');
    await awaitFigure(page, 'Under-replicated', '0');
    await shotBothThemes(page, 'health-card-clear');

    await stopBroker(AWAY);
    await awaitFigure(page, 'Brokers online', '2 / 3');
    assert.match(await figure(page, 'Brokers online').getAttribute('class'), /text-danger/);
    assert.notEqual(await figure(page, 'Under-replicated').innerText(), '0');
    assert.match(await figure(page, 'Under-replicated').getAttribute('class'), /text-warn/);
    assert.match(await figure(page, 'Offline').getAttribute('class'), /text-success/);
    await shotBothThemes(page, 'health-card-broker-down');

    await page.locator('app-cluster-health-card a').filter({ hasText: 'Under-replicated' }).click();
    await page.getByRole('heading', { name: 'Under-replicated partitions' }).waitFor();
    const ours = page.locator('tbody tr').filter({ hasText: topic });
    await ours.first().waitFor();
    assert.equal(await ours.count(), 3);
    assert.equal(
      await ours
        .locator('.badge-danger')
        .filter({ hasText: String(AWAY) })
        .count(),
      3,
    );
    await shotBothThemes(page, 'health-under-replicated');

    await page.getByRole('link', { name: 'Topics' }).first().click();
    await page.getByPlaceholder('Search topics…').fill(topic);
    const row = page.locator('tbody tr').filter({ hasText: topic });
    await row.getByText('3 under-replicated').waitFor();
    await shotBothThemes(page, 'topic-list-under-replicated');

    await page.getByRole('link', { name: 'Brokers', exact: true }).first().click();
    await page.getByText('2 of 3 online').waitFor();
    const away = page.locator('table[aria-label="Brokers"] tbody tr').nth(AWAY - 1);
    assert.match(await away.innerText(), /offline/);
    await shotBothThemes(page, 'broker-list-broker-down');

    await startBroker(AWAY);
    await page.getByRole('link', { name: 'Overview' }).first().click();
    await awaitFigure(page, 'Brokers online', '3 / 3');
    await awaitFigure(page, 'Under-replicated', '0');
    assert.deepEqual(problems, []);
    await context.close();
  });
});
