// Search, export, import and copy in the message browser, against the real agent and the sandbox
// broker: a whole-topic search with its plain ending, the limit, a refused pattern, an export
// downloaded and imported into another topic, and a copy on the agent.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import {
  agentApi,
  agentCall,
  agentRequest,
  floodTopic,
  topicPath,
  uniqueName,
} from './agent-api.mjs';
import { SCREENSHOTS, shot, shotBothThemes, startHarness } from './harness.mjs';

const FLOODED = 3_000;
const NEEDLE = 'needle-at-the-very-end';

/** The records of a topic as the agent exports them, one parsed line each. */
async function exported(agentOrigin, clusterId, topic) {
  const response = await agentRequest(
    agentOrigin,
    'GET',
    `${topicPath(clusterId, topic)}/messages/export`,
  );
  const text = await response.text();
  return text
    .split('\n')
    .filter((line) => line.trim() !== '')
    .map((line) => JSON.parse(line));
}

describe('search, export, import and copy', () => {
  let harness;
  let api;
  let clusterId;
  let source;
  /** Where the default partitioner put the record planted last. */
  let planted;
  const topics = [];

  const newTopic = async (partitions) => {
    const name = uniqueName('e2e-search');
    await api.createTopic(clusterId, name, partitions);
    topics.push(name);
    return name;
  };
  const browserRoute = (topic) => `clusters/${clusterId}/topics/${topic}/messages`;

  const openSearch = async (options = {}) => {
    const opened = await harness.openApp({ route: browserRoute(source), ...options });
    await opened.page.getByRole('heading', { name: source }).waitFor();
    await opened.page.getByRole('tab', { name: 'Search' }).click();
    return opened;
  };

  before(async () => {
    harness = await startHarness();
    api = agentApi(harness.agentOrigin);
    clusterId = (await api.registerSandbox()).id;
    source = await newTopic(3);
    await floodTopic(source, FLOODED, 100_000);
    planted = await api.produce(clusterId, source, {
      key: 'the-key',
      keyEncoding: 'STRING',
      value: `{"note":"${NEEDLE}"}`,
      valueEncoding: 'STRING',
      partition: null,
      headers: [],
    });
  });

  after(async () => {
    for (const topic of topics) {
      await api?.deleteTopic(clusterId, topic).catch((error) => console.error(error));
    }
    await harness?.stop();
  });

  it('searches the whole topic and says plainly how it ended, in both themes', async () => {
    for (const theme of ['light', 'dark']) {
      const { page, context, problems } = await openSearch({ theme, colorScheme: theme });
      await page.getByLabel('Find').fill(NEEDLE);
      await page.getByRole('button', { name: 'Search' }).click();
      await page
        .getByText(`Searched all ${(FLOODED + 1).toLocaleString('en-US')} records — 1 match`)
        .waitFor();
      const rows = page.locator('app-message-list button');
      assert.equal(await rows.count(), 1);
      assert.match(
        await rows.first().innerText(),
        new RegExp(`${planted.partition}:${planted.offset}`),
      );
      assert.match(await page.locator('app-message-detail').innerText(), /the-key/);
      await page.locator('app-message-detail .cm-line').first().waitFor();
      await shot(page, `search-${theme}`);
      assert.deepEqual(problems, []);
      await context.close();
    }
  });

  it('stops at the most matches asked for, and reads one partition for an exact key', async () => {
    const { page, context } = await openSearch();
    await page.getByLabel('Find').fill('"n"');
    await page.getByLabel('Max matches').fill('3');
    await page.getByRole('button', { name: 'Search' }).click();
    await page.getByText('Stopped after 3 matches, the most asked for').waitFor();
    assert.equal(await page.locator('app-message-list button').count(), 3);
    assert.match(await page.locator('app-message-list').innerText(), /limit reached/);

    await page.getByLabel('Find').fill('the-key');
    await page.getByLabel('Mode').selectOption('EXACT_KEY');
    await page.getByLabel('Max matches').fill('');
    await page.getByRole('button', { name: 'Search' }).click();
    await page.getByText(/Searched all [\d,]+ records? — 1 match/).waitFor();
    await page
      .getByText(`The key maps to partition ${planted.partition} under the default partitioner`)
      .waitFor();
    await context.close();
  });

  it('tells a refused pattern in place', async () => {
    const { page, context } = await openSearch();
    await page.getByLabel('Find').fill('(unclosed');
    await page.getByLabel('Mode').selectOption('REGEX');
    await page.getByRole('button', { name: 'Search' }).click();
    await page.getByText(/Invalid regular expression: .*missing closing \)/).waitFor();
    await context.close();
  });

  it('exports the topic to a file and imports it into another topic, record for record', async () => {
    const { page, context } = await harness.openApp({ route: browserRoute(source) });
    await page.getByRole('heading', { name: source }).waitFor();
    await page.getByLabel('From').selectOption('EARLIEST');
    // The agent's first progress answer is held back until the progress is on screen.
    let releaseProgress;
    const progressShown = new Promise((resolve) => (releaseProgress = resolve));
    await page.route('**/api/v1/exports/*', async (route) => {
      await progressShown;
      await route.continue();
    });
    const downloading = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Export' }).click();
    await page.getByRole('status').getByText(`of ≤ ${(FLOODED + 1).toLocaleString('en-US')}`).waitFor();
    await shotBothThemes(page, 'export-progress');
    releaseProgress();
    const download = await downloading;
    assert.equal(download.suggestedFilename(), `${source}.ndjson`);
    const file = join(SCREENSHOTS, `${source}.ndjson`);
    await download.saveAs(file);
    const lines = (await readFile(file, 'utf8')).split('\n').filter((line) => line !== '');
    assert.equal(lines.length, FLOODED + 1);
    await page.getByText(`${source}.ndjson · ${(FLOODED + 1).toLocaleString('en-US')} records`).waitFor();
    await context.close();

    const target = await newTopic(3);
    for (const theme of ['light', 'dark']) {
      const opened = await harness.openApp({
        route: browserRoute(target),
        theme,
        colorScheme: theme,
      });
      await opened.page.getByRole('heading', { name: target }).waitFor();
      await opened.page.getByRole('button', { name: 'Import…' }).click();
      await opened.page.getByLabel('File').setInputFiles(file);
      await opened.page.locator('app-import-dialog tbody tr').nth(4).waitFor();
      await shot(opened.page, `import-preview-${theme}`);
      if (theme === 'light') {
        await opened.page.getByRole('button', { name: 'Import', exact: true }).click();
        await opened.page
          .getByText(`Imported ${(FLOODED + 1).toLocaleString('en-US')} records · 0 failed`)
          .waitFor();
        await shot(opened.page, 'import-done-light');
      }
      await opened.context.close();
    }
    const [before, after] = await Promise.all([
      exported(harness.agentOrigin, clusterId, source),
      exported(harness.agentOrigin, clusterId, target),
    ]);
    const sameFields = ({ partition, offset, timestamp, key, value, headers }) =>
      JSON.stringify({ partition, offset, timestamp, key, value, headers });
    assert.deepEqual(after.map(sameFields).sort(), before.map(sameFields).sort());
  });

  it("copies a search's matches to another topic on the agent", async () => {
    const target = await newTopic(3);
    const { page, context } = await openSearch();
    await page.getByLabel('Find').fill(NEEDLE);
    await page.getByRole('button', { name: 'Search' }).click();
    await page.getByText(/Searched all .* — 1 match/).waitFor();
    await page.getByRole('button', { name: 'Copy to topic…' }).click();
    await page.getByLabel('Target topic').fill(target);
    await shot(page, 'copy-dialog-light');
    await page.getByRole('button', { name: 'Copy', exact: true }).click();
    await page.getByText('Done: 1 records copied · 0 failed').waitFor();
    const copied = await exported(harness.agentOrigin, clusterId, target);
    assert.equal(copied.length, 1);
    assert.equal(atob(copied[0].key), 'the-key');
    assert.equal(copied[0].partition, planted.partition);
    await context.close();
    await agentCall(harness.agentOrigin, 'GET', topicPath(clusterId, target));
  });
});
