// Consumer-group pages against the real agent, the shared sandbox broker and real Java consumers:
// the list with search and state filter, a group's figures, offsets and members, a reset previewed
// then applied, the refusal while a group has members, a topic's Consumers tab, a deep link
// to a group whose id is full of special characters, and deleting one topic's offsets.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { agentCall, floodTopic } from './agent-api.mjs';
import { commitOffsets, runConsumer } from './group-fixtures.mjs';
import { shotBothThemes, startHarness } from './harness.mjs';
import {
  createTopic,
  deleteTopicsTagged,
  produceRecords,
  registerSandbox,
  runTag,
} from './topic-fixtures.mjs';

const toast = (page, title) => page.getByRole('status').filter({ hasText: title });
const crumbs = (page) => page.getByRole('navigation', { name: 'Breadcrumb' });
const cells = (rows) =>
  rows.evaluateAll((trs) =>
    trs.map((tr) => [...tr.children].map((td) => td.textContent.replace(/\s+/g, ' ').trim())),
  );

describe('consumer group pages', () => {
  const tag = runTag();
  const topic = `e2e-${tag}-orders`;
  const live = `e2e-${tag}-live`;
  const billing = `e2e-${tag}-billing`;
  const special = `e2e ${tag}/ü 100%+#?`;
  // Outside the tag, so that the list's search for the tag finds the three groups above only.
  const twoTopics = `e2e-${runTag()}-two-topics`;
  const auditA = `e2e-${tag}-audit-a`;
  const auditB = `e2e-${tag}-audit-b`;
  let harness;
  let agent;
  let clusterId;
  let member;

  const groupPath = (group) =>
    `/clusters/${clusterId}/consumer-groups/${encodeURIComponent(group)}`;

  before(async () => {
    harness = await startHarness();
    agent = harness.agentOrigin;
    clusterId = await registerSandbox(agent, `groups ${tag}`);
    await createTopic(agent, clusterId, topic, { partitions: 3 });
    await floodTopic(topic, 1_500, 5_000);
    await produceRecords(agent, clusterId, topic, 1, 20);
    await produceRecords(agent, clusterId, topic, 2, 10);
    member = await runConsumer(live, topic);
    await commitOffsets(billing, topic, { 0: 200, 1: 5, 2: 10 });
    await commitOffsets(special, topic, { 0: 1_500 });
    for (const audit of [auditA, auditB]) {
      await createTopic(agent, clusterId, audit, { partitions: 1 });
      await produceRecords(agent, clusterId, audit, 0, 5);
      await commitOffsets(twoTopics, audit, { 0: 2 });
    }
  });

  after(async () => {
    await member?.stop();
    for (const group of [live, billing, special, twoTopics]) {
      await agentCall(agent, 'DELETE', groupPath(group)).catch(() => {});
    }
    if (clusterId) await deleteTopicsTagged(agent, clusterId, tag);
    await harness?.stop();
  });

  async function openList() {
    const opened = await harness.openApp({
      route: `clusters/${clusterId}/consumer-groups`,
      theme: 'light',
    });
    await opened.page.getByRole('heading', { name: 'Consumer groups' }).waitFor();
    return opened;
  }

  async function openGroup(group) {
    const opened = await harness.openApp({
      route: groupPath(group).slice(1),
      theme: 'light',
    });
    await opened.page.getByRole('heading', { name: group, exact: true }).waitFor();
    return opened;
  }

  it('links the consumer groups of the active cluster from the shell, beside Brokers', async () => {
    const { page, context, problems } = await openList();
    const nav = page.locator('app-shell aside nav');
    await nav.getByRole('link', { name: 'Consumer groups' }).waitFor();
    await nav.getByRole('link', { name: 'Brokers' }).waitFor();
    assert.equal(await nav.getByText('Soon').count(), 0);
    assert.deepEqual(await crumbs(page).getByRole('link').allInnerTexts(), ['Clusters']);
    assert.match(await crumbs(page).innerText(), /Consumer groups$/);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('lists groups with state, members, topics and lag, and narrows by search and state', async () => {
    const { page, context, problems } = await openList();
    await page.getByPlaceholder('Search groups…').fill(tag);
    await page.getByText('3 groups', { exact: true }).waitFor();
    const rows = page.locator('app-consumer-group-list tbody tr');
    // Sorted by id: the space of the special id sorts before the hyphens. The lag-trend column
    // (index 5) fills in with the samples; the rates suite checks it.
    assert.deepEqual(
      (await cells(rows)).map((row) => row.toSpliced(5, 1)),
      [
        [special, 'Empty', '0', '1', '0', ''],
        [billing, 'Empty', '0', '1', '1,315', ''],
        [live, 'Stable', '1', '1', '0', ''],
      ],
    );
    await shotBothThemes(page, 'consumer-group-list');

    await page.getByLabel('State').selectOption({ label: 'Stable' });
    await page.getByText('1 group', { exact: true }).waitFor();
    assert.deepEqual(
      (await cells(rows)).map((row) => row[0]),
      [live],
    );
    await page.getByLabel('State').selectOption({ label: 'Empty' });
    await page.getByText('2 groups', { exact: true }).waitFor();
    assert.deepEqual(
      (await cells(rows)).map((row) => row[0]),
      [special, billing],
    );
    await page.getByLabel('State').selectOption({ label: 'Dead' });
    await page.getByText('No groups match your search and filter.').waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  it("shows a group's figures, its offsets by topic with lag bars, and its members", async () => {
    const { page, context, problems } = await openList();
    await page.getByPlaceholder('Search groups…').fill(`${tag}-billing`);
    await page.getByText(billing).click();
    await page.getByRole('heading', { name: billing }).waitFor();
    assert.deepEqual(await crumbs(page).getByRole('link').allInnerTexts(), [
      'Clusters',
      'Consumer groups',
    ]);
    const figures = page.locator('app-consumer-group-detail dl > div');
    assert.deepEqual(await figures.allInnerTexts(), [
      'State\nEmpty',
      'Members\n0',
      'Total lag\n1,315',
      'Coordinator\nbroker 1',
    ]);
    const section = page.getByRole('region', { name: `Offsets on ${topic}` });
    assert.match(await section.locator('header').innerText(), /3 partitions · lag 1,315/);
    assert.deepEqual(await cells(section.locator('tbody tr')), [
      ['P0', '200', '1,500', '1,300', '—'],
      ['P1', '5', '20', '15', '—'],
      ['P2', '10', '10', '0', '—'],
    ]);
    const bars = await section
      .locator('.lag-bar')
      .evaluateAll((spans) => spans.map((s) => s.style.width));
    assert.deepEqual(bars, ['100%', '2%', '0%']);
    await shotBothThemes(page, 'consumer-group-offsets');
    await page.getByRole('tab', { name: 'Members (0)' }).click();
    await page.getByText('No active members').waitFor();
    await context.close();

    const running = await openGroup(live);
    await running.page.getByRole('tab', { name: 'Members (1)' }).click();
    const memberRow = running.page.locator('app-group-members tbody tr');
    assert.match(await memberRow.innerText(), new RegExp(`e2e-consumer\\s+/127\\.0\\.0\\.1`));
    assert.match(await memberRow.innerText(), new RegExp(`${topic} · 0, 1, 2`));
    await shotBothThemes(running.page, 'consumer-group-members');
    assert.deepEqual([...problems, ...running.problems], []);
    await running.context.close();
  });

  it("lists a topic's groups on its Consumers tab, each linking to its group", async () => {
    const { page, context, problems } = await harness.openApp({
      route: `clusters/${clusterId}/topics/${topic}`,
      theme: 'light',
    });
    await page.getByRole('heading', { name: topic }).waitFor();
    await page.getByRole('tab', { name: 'Consumers' }).click();
    await page.getByText('3 groups with committed offsets on this topic').waitFor();
    assert.deepEqual(await cells(page.locator('app-topic-consumers tbody tr')), [
      [special, 'Empty', '1', '0'],
      [billing, 'Empty', '3', '1,315'],
      [live, 'Stable', '3', '0'],
    ]);
    await shotBothThemes(page, 'topic-consumers');
    await page.getByRole('link', { name: special }).click();
    await page.getByRole('heading', { name: special, exact: true }).waitFor();
    assert.ok(page.url().endsWith(`#${groupPath(special)}`), page.url());
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('explains why a group with members cannot be reset instead of trying', async () => {
    const { page, context } = await openGroup(live);
    await page.getByRole('button', { name: 'Reset offsets' }).click();
    const dialog = page.locator('app-offset-reset-dialog');
    await dialog.getByRole('note').waitFor();
    assert.match(
      await dialog.getByRole('note').innerText(),
      /1 active member\. .*stop its consumers/,
    );
    assert.equal(await dialog.getByRole('button', { name: 'Preview' }).isDisabled(), true);
    assert.equal(await dialog.getByRole('button', { name: 'Reset offsets' }).isDisabled(), true);
    await context.close();
  });

  it('previews a reset before → after, then applies exactly that plan', async () => {
    const { page, context, problems } = await openGroup(billing);
    await page.getByRole('button', { name: 'Reset offsets' }).click();
    const dialog = page.locator('app-offset-reset-dialog');
    await dialog.getByLabel('Reset to').selectOption('LATEST');
    await dialog.getByLabel('Partitions').fill('0-1');
    await dialog.getByRole('button', { name: 'Preview' }).click();
    const preview = dialog.getByRole('region', { name: 'Preview' });
    await preview.waitFor();
    assert.deepEqual(await cells(preview.locator('tbody tr')), [
      [topic, '0', '200', '→ 1,500', '+1,300'],
      [topic, '1', '5', '→ 20', '+15'],
    ]);
    await shotBothThemes(page, 'consumer-group-reset-preview');
    await dialog.getByRole('button', { name: 'Reset offsets' }).click();
    await toast(page, 'Offsets reset').filter({ hasText: '2 partitions' }).waitFor();
    await page.getByText('Total lag\n0').waitFor();

    const detail = await agentCall(agent, 'GET', groupPath(billing));
    assert.deepEqual(
      detail.offsets.map((o) => [o.partition, o.committedOffset]),
      [
        [0, 1_500],
        [1, 20],
        [2, 10],
      ],
    );
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('opens a deep link to a group id full of special characters and deletes the group', async () => {
    const { page, context, problems } = await openGroup(special);
    assert.deepEqual(await crumbs(page).getByRole('link').allInnerTexts(), [
      'Clusters',
      'Consumer groups',
    ]);
    assert.ok((await crumbs(page).innerText()).endsWith(special));
    await page.getByRole('button', { name: 'Delete group' }).click();
    await page.getByRole('button', { name: 'Delete group' }).last().click();
    await toast(page, 'Consumer group deleted').filter({ hasText: special }).waitFor();
    await page.getByRole('heading', { name: 'Consumer groups' }).waitFor();
    await assert.rejects(agentCall(agent, 'GET', groupPath(special)), /answered 404/);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it("deletes one topic's offsets after a confirmation and keeps the group's others", async () => {
    const { page, context, problems } = await openGroup(twoTopics);
    await page.getByTitle(`Delete the committed offsets on ${auditA}`).click();
    await page.getByRole('button', { name: 'Delete offsets' }).last().click();
    await toast(page, 'Offsets deleted').filter({ hasText: auditA }).waitFor();
    await page.getByTitle(`Delete the committed offsets on ${auditA}`).waitFor({ state: 'detached' });
    await page.getByTitle(`Delete the committed offsets on ${auditB}`).waitFor();

    const detail = await agentCall(agent, 'GET', groupPath(twoTopics));
    assert.deepEqual(
      detail.offsets.map((o) => [o.topic, o.partition, o.committedOffset]),
      [[auditB, 0, 2]],
    );
    assert.deepEqual(problems, []);
    await context.close();
  });
});
