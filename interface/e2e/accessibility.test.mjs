// Every page and dialog through axe-core's WCAG 2.1 A/AA rules in both themes, with and without the
// system asking for more contrast, against the real agent and the sandbox broker. With more
// contrast nothing may be reported; without it only the default palette's contrast.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { agentApi, agentCall } from './agent-api.mjs';
import { auditPage } from './axe-audit.mjs';
import { commitOffsets } from './group-fixtures.mjs';
import { ORDER, REGISTRY, registerSchema } from './schema-fixtures.mjs';
import { shot, startHarness } from './harness.mjs';
import { createTopic, deleteTopicsTagged, registerSandbox, runTag } from './topic-fixtures.mjs';

const heading = (name) => (page) => page.getByRole('heading', { name, exact: true }).waitFor();
const opener = (page, name) => page.getByRole('button', { name, exact: true }).first();
const openDialog = (name) => async (page) => {
  await opener(page, name).click();
  await page.getByRole('dialog').waitFor();
};

/** Tab and Shift+Tab stay inside the open dialog; Escape closes it and gives the focus back. */
async function assertDialogKeepsFocus(page, openerName) {
  const keys = [...Array(12).fill('Tab'), ...Array(12).fill('Shift+Tab')];
  for (const key of keys) {
    await page.keyboard.press(key);
    const inside = await page.evaluate(
      () => document.activeElement?.closest('[role="dialog"]') != null,
    );
    assert.ok(inside, `${key} took the focus out of the dialog`);
  }
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  const back = await opener(page, openerName).evaluate((el) => el === document.activeElement);
  assert.ok(back, `the focus did not return to ${openerName}`);
}

describe('accessibility of every page', () => {
  const tag = runTag();
  const topic = `e2e-${tag}-a11y`;
  const group = `e2e-${tag}-readers`;
  const subject = `${topic}-value`;
  let harness;
  let clusterId;

  before(async () => {
    harness = await startHarness();
    clusterId = await registerSandbox(harness.agentOrigin, `a11y ${tag}`, {
      schemaRegistryUrl: REGISTRY,
    });
    await registerSchema(subject, ORDER);
    await createTopic(harness.agentOrigin, clusterId, topic);
    await agentApi(harness.agentOrigin).produce(clusterId, topic, {
      key: 'order-1',
      keyEncoding: 'STRING',
      value: '{"id":1,"items":[1,2],"paid":true}',
      valueEncoding: 'STRING',
      partition: 0,
      headers: [{ key: 'source', value: 'e2e' }],
    });
    await commitOffsets(group, topic, { 0: 1 });
  });

  after(async () => {
    if (clusterId) {
      await agentCall(
        harness.agentOrigin,
        'DELETE',
        `/clusters/${clusterId}/consumer-groups/${encodeURIComponent(group)}`,
      ).catch(() => {});
      await deleteTopicsTagged(harness.agentOrigin, clusterId, tag);
    }
    await harness?.stop();
  });

  const cluster = () => `clusters/${clusterId}`;
  const topicRoute = () => `${cluster()}/topics/${encodeURIComponent(topic)}`;
  const tab = (name) => async (page) => {
    await heading(topic)(page);
    await page.getByRole('tab', { name }).click();
  };
  const browse = async (page) => {
    await heading(topic)(page);
    await page.locator('app-message-list button').first().click();
    await page.locator('app-message-detail .cm-line').first().waitFor();
  };

  /** Each view: its route and what to do there before the audit, or the button opening its dialog. */
  const views = [
    { name: 'connection', route: () => 'connection', ready: heading('Local agent') },
    { name: 'dashboard', route: () => 'dashboard', ready: heading('Dashboard') },
    { name: 'cluster list', route: () => 'clusters', ready: heading('Clusters') },
    { name: 'cluster form', route: () => 'clusters', dialog: 'Add cluster' },
    { name: 'cluster editing', route: () => 'clusters', dialog: 'Edit' },
    { name: 'delete cluster', route: () => 'clusters', dialog: 'Delete' },
    {
      name: 'agent menu',
      route: () => 'clusters',
      ready: (page) => page.getByRole('button', { name: /^Local agent/ }).click(),
    },
    {
      name: 'cluster overview',
      route: () => `${cluster()}/overview`,
      ready: (page) => page.getByText('Brokers online').waitFor(),
    },
    { name: 'topic list', route: () => `${cluster()}/topics`, ready: heading('Topics') },
    { name: 'topic form', route: () => `${cluster()}/topics`, dialog: 'New topic' },
    { name: 'topic partitions', route: topicRoute, ready: tab('Partitions') },
    { name: 'topic configuration', route: topicRoute, ready: tab('Configuration') },
    { name: 'topic consumers', route: topicRoute, ready: tab('Consumers') },
    { name: 'add partitions', route: topicRoute, dialog: 'Add partitions' },
    { name: 'edit configuration', route: topicRoute, dialog: 'Edit config' },
    { name: 'clone topic', route: topicRoute, dialog: 'Clone' },
    { name: 'rename topic', route: topicRoute, dialog: 'Rename' },
    { name: 'delete topic', route: topicRoute, dialog: 'Delete' },
    { name: 'message browser', route: () => `${topicRoute()}/messages`, ready: browse },
    {
      name: 'live tail',
      route: () => `${topicRoute()}/messages`,
      ready: async (page) => {
        await heading(topic)(page);
        await page.getByRole('button', { name: 'Live tail' }).click();
        // Polite, and said once when following starts rather than per record.
        await page.locator('[aria-live="polite"]').getByText('Following new records').waitFor();
      },
    },
    {
      name: 'message search',
      route: () => `${topicRoute()}/messages`,
      ready: async (page) => {
        await heading(topic)(page);
        await page.getByRole('tab', { name: 'Search' }).click();
      },
    },
    { name: 'import', route: () => `${topicRoute()}/messages`, dialog: 'Import…' },
    {
      name: 'copy to topic',
      route: () => `${topicRoute()}/messages`,
      dialog: 'Copy to topic…',
    },
    {
      name: 'producer',
      route: () => `${topicRoute()}/produce`,
      ready: async (page) => {
        await heading(`Produce to ${topic}`)(page);
        await page.getByLabel('Value', { exact: true }).fill('{"id":2}');
        await page.locator('app-json-viewer .cm-line').first().waitFor();
      },
    },
    {
      name: 'consumer group list',
      route: () => `${cluster()}/consumer-groups`,
      // The shared broker holds many groups: ours is found by search.
      ready: async (page) => {
        await page.getByRole('searchbox', { name: 'Search groups' }).fill(group);
        await page.getByRole('link', { name: group }).waitFor();
      },
    },
    {
      name: 'consumer group',
      route: () => `${cluster()}/consumer-groups/${encodeURIComponent(group)}`,
      ready: heading(group),
    },
    {
      name: 'offset reset',
      route: () => `${cluster()}/consumer-groups/${encodeURIComponent(group)}`,
      dialog: 'Reset offsets',
    },
    {
      name: 'broker list',
      route: () => `${cluster()}/brokers`,
      ready: (page) => page.locator('table[aria-label="Brokers"] tbody tr').first().waitFor(),
    },
    {
      name: 'broker',
      route: () => `${cluster()}/brokers/1`,
      ready: (page) => page.getByText('node.id', { exact: true }).waitFor(),
    },
    {
      name: 'broker configuration',
      route: () => `${cluster()}/brokers/1`,
      dialog: 'Edit configuration',
    },
    {
      name: 'schema subjects',
      route: () => `${cluster()}/schemas`,
      ready: async (page) => {
        await page.getByLabel('Search subjects').fill(subject);
        await page.getByRole('cell', { name: subject }).waitFor();
      },
    },
    {
      name: 'schema subject',
      route: () => `${cluster()}/schemas/${encodeURIComponent(subject)}`,
      ready: heading(subject),
    },
    {
      name: 'under-replicated partitions',
      route: () => `${cluster()}/health/under-replicated`,
      ready: heading('Under-replicated partitions'),
    },
  ];

  for (const view of views) {
    it(`reports nothing on the ${view.name} view but the default palette's contrast`, async () => {
      const found = [];
      for (const theme of ['light', 'dark']) {
        const { page, context, problems } = await harness.openApp({ route: view.route(), theme });
        await (view.dialog ? openDialog(view.dialog) : view.ready)(page);
        // Fonts and the last frame in place, so contrast is judged on what shows.
        await page.evaluate(() => document.fonts.ready);
        for (const contrast of ['no-preference', 'more']) {
          await page.emulateMedia({ contrast });
          const name = `a11y-${view.name.replaceAll(' ', '-')}-${theme}${contrast === 'more' ? '-more' : ''}`;
          await shot(page, name);
          const allowed = contrast === 'more' ? [] : ['color-contrast'];
          for (const line of await auditPage(page)) {
            if (!allowed.includes(line.split(':')[0])) found.push(`${theme}, ${contrast}: ${line}`);
          }
        }
        if (view.dialog) await assertDialogKeepsFocus(page, view.dialog);
        assert.deepEqual(problems, []);
        await context.close();
      }
      assert.deepEqual(found, []);
    });
  }
});
