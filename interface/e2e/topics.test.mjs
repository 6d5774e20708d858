// Topic pages against the real agent and the shared sandbox broker: creation, search, paging,
// the detail page with its dialogs, clone, rename and deletion.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { shotBothThemes, startHarness } from './harness.mjs';
import {
  createTopic,
  createTopics,
  deleteTopicsTagged,
  getTopic,
  produceRecords,
  registerSandbox,
  runTag,
  topicStatus,
} from './topic-fixtures.mjs';

const toast = (page, title) => page.getByRole('status').filter({ hasText: title });
const crumbs = (page) => page.getByRole('navigation', { name: 'Breadcrumb' });
/** The configuration tab's row of exactly this key. */
const configRow = (page, key) =>
  page.locator('app-topic-config-table tr').filter({ has: page.getByText(key, { exact: true }) });
const config = (topic, name) => topic.configs.find((entry) => entry.name === name);

describe('topic pages', () => {
  const tag = runTag();
  let harness;
  let clusterId;
  let agent;

  before(async () => {
    harness = await startHarness();
    agent = harness.agentOrigin;
    clusterId = await registerSandbox(agent, `topics ${tag}`);
  });

  after(async () => {
    if (clusterId) await deleteTopicsTagged(agent, clusterId, tag);
    await harness?.stop();
  });

  async function openList() {
    const opened = await harness.openApp({ route: `clusters/${clusterId}/topics`, theme: 'light' });
    await opened.page.getByRole('heading', { name: 'Topics' }).waitFor();
    return opened;
  }

  async function openTopic(name) {
    const opened = await harness.openApp({
      route: `clusters/${clusterId}/topics/${encodeURIComponent(name)}`,
      theme: 'light',
    });
    await opened.page.getByRole('heading', { name, exact: true }).waitFor();
    return opened;
  }

  it('creates a topic with overrides and finds it by search', async () => {
    const name = `e2e.${tag}-orders`;
    const { page, context, problems } = await openList();
    await page.getByRole('button', { name: 'New topic' }).click();
    const dialog = page.locator('app-topic-form-dialog');
    await dialog.getByText('Uses broker defaults.').waitFor();
    await dialog.getByLabel('Name').fill('bad name');
    await dialog.getByRole('button', { name: 'Create topic' }).click();
    await dialog
      .getByText("Required — letters, digits, '.', '_' and '-' only (max 249 chars).")
      .waitFor();

    await dialog.getByLabel('Name').fill(name);
    // An unusual count asks first; going back sends nothing and keeps the form. Should a
    // creation slip through all the same, it stops here instead of loading the shared broker.
    const posts = [];
    const guard = (route) =>
      route.request().method() === 'POST' ? route.abort() : route.fallback();
    await page.route('**/topics', guard);
    page.on('request', (request) => request.method() === 'POST' && posts.push(request.url()));
    await dialog.getByLabel('Partitions').fill('10000');
    await dialog.getByRole('button', { name: 'Create topic' }).click();
    const question = page.locator('app-confirm-dialog');
    await question
      .getByRole('heading', { name: 'Create a topic with 10,000 partitions?' })
      .waitFor();
    assert.match(
      await question.innerText(),
      /10,000 partitions is unusual — each costs file handles and memory on every broker\./,
    );
    await shotBothThemes(page, 'topic-form-unusual-partitions');
    await question.getByRole('button', { name: 'Go back' }).click();
    await question.waitFor({ state: 'detached' });
    assert.deepEqual(posts, []);
    assert.equal(await dialog.getByLabel('Partitions').inputValue(), '10000');
    await page.unroute('**/topics', guard);

    await dialog.getByLabel('Partitions').fill('3');
    await dialog.getByRole('button', { name: 'Add' }).click();
    await dialog.getByPlaceholder('config.key').fill('retention.ms');
    await dialog.getByPlaceholder('value').fill('3600000');
    await shotBothThemes(page, 'topic-form-dialog');
    await dialog.getByRole('button', { name: 'Create topic' }).click();
    await toast(page, 'Topic created').filter({ hasText: name }).waitFor();
    assert.equal(await dialog.count(), 0);

    await page.getByPlaceholder('Search topics…').fill(`${tag}-orders`);
    // "1 topic" alone may be the count from before the search, on a broker holding one other topic.
    await page.getByRole('link', { name, exact: true }).waitFor();
    await page.waitForFunction(() => document.querySelectorAll('tbody tr').length === 1);
    await page.getByText('1 topic', { exact: true }).waitFor();
    assert.deepEqual(await page.locator('tbody tr td:first-child').allInnerTexts(), [name]);
    await shotBothThemes(page, 'topic-list-search');

    const created = await getTopic(agent, clusterId, name);
    assert.equal(created.partitionCount, 3);
    assert.equal(config(created, 'retention.ms').value, '3600000');
    assert.equal(config(created, 'retention.ms').isDefault, false);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('shows the agent message in the dialog when creation fails, keeping what was typed', async () => {
    const name = `e2e-${tag}-taken`;
    await createTopic(agent, clusterId, name);
    const { page, context } = await openList();
    await page.getByRole('button', { name: 'New topic' }).click();
    const dialog = page.locator('app-topic-form-dialog');
    await dialog.getByLabel('Name').fill(name);
    await dialog.getByRole('button', { name: 'Create topic' }).click();
    await dialog.getByRole('alert').waitFor();
    assert.match(await dialog.getByRole('alert').innerText(), /exist/i);
    assert.equal(await dialog.getByLabel('Name').inputValue(), name);
    await context.close();
  });

  it('pages through more than 50 topics, keeping the place when coming back', async () => {
    const names = Array.from(
      { length: 55 },
      (_, i) => `e2e-${tag}-page-${String(i).padStart(2, '0')}`,
    );
    await createTopics(agent, clusterId, names);
    const { page, context } = await openList();
    await page.getByPlaceholder('Search topics…').fill(`${tag}-page-`);
    await page.getByText('55 topics', { exact: true }).waitFor();
    await page.getByText('Page 1 of 2').waitFor();
    assert.equal(await page.locator('tbody tr').count(), 50);
    assert.equal(await page.getByRole('button', { name: 'Previous' }).isDisabled(), true);
    await shotBothThemes(page, 'topic-list');

    await page.getByRole('button', { name: 'Next' }).click();
    await page.getByText('Page 2 of 2').waitFor();
    // The old rows stay on screen until the answer replaces them.
    await page.getByText(names[54]).waitFor();
    assert.deepEqual(
      await page.locator('tbody tr td:first-child').allInnerTexts(),
      names.slice(50),
    );
    assert.equal(await page.getByRole('button', { name: 'Next' }).isDisabled(), true);

    await page.getByText(names[52]).click();
    await page.getByRole('heading', { name: names[52] }).waitFor();
    await crumbs(page).getByRole('link', { name: 'Topics' }).click();
    await page.getByText('Page 2 of 2').waitFor();
    assert.equal(await page.getByPlaceholder('Search topics…').inputValue(), `${tag}-page-`);
    await context.close();
  });

  it('shows figures, partition lanes and configuration, with the name round-tripping through route and breadcrumbs', async () => {
    const name = `e2e.${tag}-detail`;
    await createTopic(agent, clusterId, name, {
      partitions: 3,
      configs: { 'retention.ms': '86400000' },
    });
    await produceRecords(agent, clusterId, name, 1, 50);
    await produceRecords(agent, clusterId, name, 2, 200);
    const { page, context, problems } = await openList();
    await page.getByPlaceholder('Search topics…').fill(`${tag}-detail`);
    await page.getByText(name).click();
    await page.getByRole('heading', { name }).waitFor();
    assert.ok(page.url().endsWith(`#/clusters/${clusterId}/topics/${name}`), page.url());
    assert.deepEqual(await crumbs(page).getByRole('link').allInnerTexts(), ['Clusters', 'Topics']);
    assert.match(await crumbs(page).innerText(), new RegExp(`${name.replaceAll('.', '\\.')}$`));

    const header = page.locator('app-topic-detail header');
    assert.match(await header.innerText(), /3 partitions · RF 1 · 250 messages/);
    const rows = page.locator('app-topic-partitions > div');
    assert.equal(await rows.count(), 4);
    assert.deepEqual(
      await page.locator('app-topic-partitions .mono.text-\\[13px\\]').allInnerTexts(),
      ['P0', 'P1', 'P2'],
    );
    assert.equal(await page.locator('app-topic-partitions [title="In sync"]').count(), 3);
    const widths = await page
      .locator('app-topic-partitions .bg-accent')
      .evaluateAll((bars) => bars.map((b) => b.style.width));
    assert.deepEqual(widths, ['2%', '25%', '100%']);
    assert.match(await rows.nth(3).innerText(), /P2\s+ldr 1\s+0 → 200\s+200 msg\s+1/);
    await shotBothThemes(page, 'topic-detail-partitions');

    await page.getByRole('tab', { name: 'Configuration' }).click();
    assert.match(await configRow(page, 'retention.ms').innerText(), /86400000\s+overridden/);
    assert.match(await configRow(page, 'retention.bytes').innerText(), /default/);
    await shotBothThemes(page, 'topic-detail-config');
    assert.equal(
      await page.getByRole('link', { name: 'Browse' }).getAttribute('href'),
      `#/clusters/${clusterId}/topics/${name}/messages`,
    );
    await page.getByRole('button', { name: 'Produce' }).click();
    await page.waitForURL(`**/#/clusters/${clusterId}/topics/${name}/produce`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('adds partitions, refusing a count that is not higher', async () => {
    const name = `e2e-${tag}-grow`;
    await createTopic(agent, clusterId, name, { partitions: 3 });
    const { page, context } = await openTopic(name);
    await page.getByRole('tab', { name: 'Configuration' }).click();
    await page.getByRole('button', { name: 'Add partitions' }).click();
    const dialog = page.locator('app-add-partitions-dialog');
    // The topic's name is drawn by the dialog's first render, which also fills the count.
    await dialog.getByText(name, { exact: true }).waitFor();
    assert.equal(await dialog.getByLabel('New total partition count').inputValue(), '4');
    await dialog.getByLabel('New total partition count').fill('3');
    await dialog.getByRole('button', { name: 'Add partitions' }).click();
    await dialog
      .getByText('Must be greater than the current count (3) and at most 10,000.')
      .waitFor();
    await shotBothThemes(page, 'add-partitions-dialog');
    await dialog.getByLabel('New total partition count').fill('5');
    await dialog.getByLabel('New total partition count').press('Enter');
    await toast(page, 'Partitions added')
      .filter({ hasText: `${name} → 5 partitions` })
      .waitFor();
    await page.getByText(/5 partitions · RF 1/).waitFor();
    assert.equal(
      await page.getByRole('tab', { name: 'Configuration' }).getAttribute('aria-selected'),
      'true',
    );
    assert.equal((await getTopic(agent, clusterId, name)).partitionCount, 5);
    await context.close();
  });

  it('changes and resets an override, and applies nothing when nothing changed', async () => {
    const name = `e2e-${tag}-config`;
    await createTopic(agent, clusterId, name, { configs: { 'retention.ms': '3600000' } });
    const { page, context } = await openTopic(name);
    const puts = [];
    page.on('request', (request) => request.method() === 'PUT' && puts.push(request.url()));
    const dialog = page.locator('app-config-dialog');

    await page.getByRole('button', { name: 'Edit config' }).click();
    await dialog.getByRole('button', { name: 'Apply changes' }).click();
    await toast(page, 'No changes').filter({ hasText: 'Nothing to apply.' }).waitFor();
    assert.equal(await dialog.count(), 0);
    assert.deepEqual(puts, []);

    await page.getByRole('button', { name: 'Edit config' }).click();
    await dialog.getByLabel('retention.ms').fill('soon');
    await dialog.getByRole('button', { name: 'Apply changes' }).click();
    await dialog.getByRole('alert').waitFor();
    assert.match(await dialog.getByRole('alert').innerText(), /retention\.ms|soon/);
    assert.equal(await dialog.getByLabel('retention.ms').inputValue(), 'soon');
    await dialog.getByLabel('retention.ms').fill('7200000');
    await dialog.getByRole('button', { name: 'Add' }).click();
    await dialog.getByPlaceholder('config.key').fill('cleanup.policy');
    await dialog.getByPlaceholder('value').fill('compact');
    await shotBothThemes(page, 'topic-config-dialog');
    await dialog.getByRole('button', { name: 'Apply changes' }).click();
    await toast(page, 'Configuration updated').filter({ hasText: name }).waitFor();
    let topic = await getTopic(agent, clusterId, name);
    assert.equal(config(topic, 'retention.ms').value, '7200000');
    assert.equal(config(topic, 'cleanup.policy').value, 'compact');

    await page.getByRole('tab', { name: 'Configuration' }).click();
    await configRow(page, 'retention.ms').filter({ hasText: '7200000' }).waitFor();
    await page.getByRole('button', { name: 'Edit config' }).click();
    const row = dialog.locator('div', { has: page.getByLabel('retention.ms') }).last();
    await row.getByLabel('reset').check();
    assert.equal(await dialog.getByLabel('retention.ms').isDisabled(), true);
    await dialog.getByRole('button', { name: 'Apply changes' }).click();
    await toast(page, 'Configuration updated').nth(1).waitFor();
    await configRow(page, 'retention.ms').filter({ hasText: 'default' }).waitFor();
    topic = await getTopic(agent, clusterId, name);
    assert.equal(config(topic, 'retention.ms').isDefault, true);
    assert.equal(config(topic, 'cleanup.policy').value, 'compact');
    await context.close();
  });

  it('clones and renames from the detail page, landing on the new topic, then deletes back to the list', async () => {
    const name = `e2e.${tag}-source`;
    await createTopic(agent, clusterId, name, {
      partitions: 2,
      configs: { 'retention.ms': '3600000' },
    });
    const { page, context } = await openTopic(name);

    await page.getByRole('button', { name: 'Clone' }).click();
    const prompt = page.locator('app-name-prompt-dialog');
    assert.equal(await prompt.getByLabel('New topic name').inputValue(), `${name}-copy`);
    await shotBothThemes(page, 'topic-clone-prompt');
    await prompt.getByRole('button', { name: 'Clone' }).click();
    await toast(page, 'Topic cloned')
      .filter({ hasText: `${name} → ${name}-copy` })
      .waitFor();
    await page.getByRole('heading', { name: `${name}-copy` }).waitFor();
    const copy = await getTopic(agent, clusterId, `${name}-copy`);
    assert.equal(copy.partitionCount, 2);
    assert.equal(config(copy, 'retention.ms').value, '3600000');

    const renamed = `e2e-${tag}-renamed`;
    await page.getByRole('button', { name: 'Rename' }).click();
    await prompt.getByLabel('New topic name').fill(renamed);
    await prompt.getByRole('button', { name: 'Rename' }).click();
    await toast(page, 'Topic renamed')
      .filter({ hasText: `${name}-copy → ${renamed}` })
      .waitFor();
    await page.getByRole('heading', { name: renamed }).waitFor();
    assert.ok(page.url().endsWith(`/topics/${renamed}`), page.url());
    assert.equal(await topicStatus(agent, clusterId, `${name}-copy`), 404);

    await page.getByRole('button', { name: 'Delete' }).click();
    const confirm = page.locator('app-confirm-dialog');
    await confirm.getByText('This permanently deletes the topic').waitFor();
    await shotBothThemes(page, 'topic-delete-confirm');
    await confirm.getByRole('button', { name: 'Delete topic' }).click();
    await toast(page, 'Topic deleted').filter({ hasText: renamed }).waitFor();
    await page.getByRole('heading', { name: 'Topics' }).waitFor();
    assert.ok(page.url().endsWith(`#/clusters/${clusterId}/topics`), page.url());
    assert.equal(await topicStatus(agent, clusterId, renamed), 404);
    await context.close();
  });

  it('clones, renames and deletes from list rows; a deletion drops the row without a new listing', async () => {
    const name = `e2e-${tag}-row`;
    await createTopic(agent, clusterId, name);
    const { page, context } = await openList();
    const search = page.getByPlaceholder('Search topics…');
    await search.fill(`${tag}-row`);
    await page.getByText('1 topic', { exact: true }).waitFor();
    const rowOf = (topic) =>
      page.locator('tbody tr', { has: page.getByText(topic, { exact: true }) });
    const prompt = page.locator('app-name-prompt-dialog');

    await rowOf(name).getByRole('button', { name: 'Clone' }).click();
    await prompt.getByRole('button', { name: 'Clone' }).click();
    await toast(page, 'Topic cloned').waitFor();
    await page.getByText('2 topics', { exact: true }).waitFor();
    assert.match(page.url(), /\/topics$/);

    await rowOf(`${name}-copy`).getByRole('button', { name: 'Rename' }).click();
    await prompt.getByLabel('New topic name').fill(`${name}-moved`);
    await prompt.getByRole('button', { name: 'Rename' }).click();
    await toast(page, 'Topic renamed')
      .filter({ hasText: `${name}-copy → ${name}-moved` })
      .waitFor();
    await rowOf(`${name}-moved`).waitFor();
    assert.equal(await rowOf(`${name}-copy`).count(), 0);

    const listings = [];
    page.on(
      'request',
      (request) =>
        request.method() === 'GET' &&
        /\/topics\?/.test(request.url()) &&
        listings.push(request.url()),
    );
    await rowOf(`${name}-moved`).getByRole('button', { name: 'Delete' }).click();
    await page.locator('app-confirm-dialog').getByRole('button', { name: 'Delete topic' }).click();
    await toast(page, 'Topic deleted').waitFor();
    await page.getByText('1 topic', { exact: true }).waitFor();
    assert.equal(await rowOf(`${name}-moved`).count(), 0);
    assert.deepEqual(listings, []);
    assert.equal(await topicStatus(agent, clusterId, `${name}-moved`), 404);
    await context.close();
  });

  it('tells a missing topic apart on the detail page', async () => {
    const { page, context } = await harness.openApp({
      route: `clusters/${clusterId}/topics/e2e-${tag}-absent`,
      theme: 'light',
    });
    await page.getByText('Topic not found.').waitFor();
    await context.close();
  });
});
