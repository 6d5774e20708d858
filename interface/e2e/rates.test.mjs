// Rates and lag trends against the real agent (sampling every 5 s) and the shared sandbox broker:
// a topic written at a steady pace and a group that read nothing of it. The charts are captured in
// both themes, with a tooltip open.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { agentCall, floodTopic } from './agent-api.mjs';
import { commitOffsets } from './group-fixtures.mjs';
import { shot, shotBothThemes, startHarness } from './harness.mjs';
import { createTopic, deleteTopicsTagged, registerSandbox, runTag } from './topic-fixtures.mjs';

const WAIT = { timeout: 40_000 };

describe('rates and trends', () => {
  const tag = runTag();
  const topic = `e2e-${tag}-rates`;
  const group = `e2e-${tag}-idle`;
  let harness;
  let clusterId;
  let flood;

  before(async () => {
    harness = await startHarness();
    clusterId = await registerSandbox(harness.agentOrigin, `rates ${tag}`);
    await createTopic(harness.agentOrigin, clusterId, topic, { partitions: 1 });
    await commitOffsets(group, topic, { 0: 0 });
    // About two minutes of 200 records/s, running while the pages are looked at.
    flood = floodTopic(topic, 24_000, 200);
  });

  after(async () => {
    await flood?.catch(() => {});
    await agentCall(
      harness.agentOrigin,
      'DELETE',
      `/clusters/${clusterId}/consumer-groups/${group}`,
    ).catch(() => {});
    if (clusterId) await deleteTopicsTagged(harness.agentOrigin, clusterId, tag);
    await harness?.stop();
  });

  it('shows a topic rate, keeps it across pages and draws a group falling behind', async () => {
    const { page, context, problems } = await harness.openApp({
      route: `clusters/${clusterId}/topics/${topic}`,
      theme: 'light',
    });
    const header = page.locator('[data-rate="header"]');
    await header.locator('canvas').first().waitFor(WAIT);
    // The writer needs a few seconds to start; then the header settles near its 200 records/s.
    await header.getByText(/≈ (1[5-9]\d|2[0-4]\d) msg\/s/).waitFor({ timeout: 60_000 });
    const chart = page.locator('[data-rate="chart"]');
    await chart.locator('canvas').first().waitFor(WAIT);
    await shotBothThemes(page, 'rates-topic-detail');

    const over = await chart.locator('.u-over').boundingBox();
    await page.mouse.move(over.x + over.width * 0.9, over.y + over.height / 2);
    const tip = chart.getByRole('tooltip');
    await tip.waitFor(WAIT);
    assert.match(await tip.innerText(), /\d{1,2}:\d{2}:\d{2}[\s\S]*total[\s\S]*msg\/s/);
    await shot(page, 'rates-topic-tooltip-light');
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'dark'));
    await page.mouse.move(over.x + over.width * 0.85, over.y + over.height / 2);
    await shot(page, 'rates-topic-tooltip-dark');
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'light'));

    // The list samples the topics of its page; coming back, the chart is there at once.
    await page.getByRole('link', { name: 'Topics' }).first().click();
    await page.getByRole('heading', { name: 'Topics' }).waitFor();
    // Other topics on the shared broker may push this one off the first page.
    await page.getByPlaceholder('Search topics…').fill(topic);
    const row = page.locator('tr', { hasText: topic });
    await row.getByText(/≈ \d+ msg\/s/).waitFor(WAIT);
    await shotBothThemes(page, 'rates-topic-list');
    await row.click();
    await chart.locator('canvas').first().waitFor({ timeout: 2_000 });

    await page
      .locator('app-shell aside nav')
      .getByRole('link', { name: 'Consumer groups' })
      .click();
    await page.getByRole('heading', { name: 'Consumer groups' }).waitFor();
    await page.getByPlaceholder('Search groups…').fill(group);
    const groupRow = page.locator('tr', { hasText: group });
    await groupRow.locator('[data-trend="spark"] canvas').waitFor(WAIT);
    await groupRow.getByLabel('lag growing').waitFor(WAIT);
    await shotBothThemes(page, 'rates-group-list');

    await groupRow.click();
    const estimate = page.locator('[data-estimate]').first();
    await estimate.waitFor(WAIT);
    assert.match(await estimate.innerText(), /falling behind by \d+ msg\/s/);
    await page.locator('[data-chart="rates"] canvas').first().waitFor(WAIT);
    await shotBothThemes(page, 'rates-group-detail');
    assert.deepEqual(problems, []);
    await context.close();
  });
});
