// The message pages against the real agent and the sandbox broker: produce, browse from every
// start position, the live tail across two tabs, tombstones, binary values, copy and download.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { agentApi, floodTopic, uniqueName } from './agent-api.mjs';
import { setTheme, shot, startHarness } from './harness.mjs';

/** Text rows of the list: "partition:offset", then key and value, then the time. */
const listRows = (page) =>
  page
    .locator('app-message-list button')
    .evaluateAll((rows) =>
      rows.map((row) =>
        [...row.children].map((cell) => cell.textContent.replace(/\s+/g, ' ').trim()),
      ),
    );

/** The colour the detail viewer draws `token` in: that of the element holding its text. */
const colourOf = (page, token) =>
  page.locator('app-message-detail .cm-content').evaluate((content, wanted) => {
    const walker = document.createTreeWalker(content, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      // Unstyled names share their text node with indentation and punctuation.
      if (node.textContent.replace(/^[\s:,[\]{}]+|[\s:,[\]{}]+$/g, '') === wanted)
        return getComputedStyle(node.parentElement).color;
    }
    return `no token ${wanted}`;
  }, token);

/** Waits two frames, by which the views have caught up with the last event. */
const settled = (page) =>
  page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );

/** Reads until the page shows what is expected: views update on the next frame. */
async function eventually(read, expected) {
  const deadline = Date.now() + 5_000;
  let seen = await read();
  while (seen !== expected && Date.now() < deadline) {
    await new Promise((done) => setTimeout(done, 50));
    seen = await read();
  }
  assert.equal(seen, expected);
}

const stringRecord = (value, extra = {}) => ({
  key: null,
  keyEncoding: 'NULL',
  value,
  valueEncoding: 'STRING',
  partition: 0,
  headers: [],
  ...extra,
});

describe('message pages', () => {
  let harness;
  let api;
  let clusterId;
  const topics = [];

  /** A fresh topic for one test, removed at the end of the suite. */
  const newTopic = async (partitions = 1) => {
    const name = uniqueName('e2e-msg');
    await api.createTopic(clusterId, name, partitions);
    topics.push(name);
    return name;
  };
  const browserRoute = (topic) => `clusters/${clusterId}/topics/${topic}/messages`;
  const producerRoute = (topic) => `clusters/${clusterId}/topics/${topic}/produce`;

  before(async () => {
    harness = await startHarness();
    api = agentApi(harness.agentOrigin);
    clusterId = (await api.registerSandbox()).id;
  });

  after(async () => {
    for (const topic of topics) {
      await api?.deleteTopic(clusterId, topic).catch((error) => console.error(error));
    }
    await harness?.stop();
  });

  it('produces a JSON record with key and headers and finds it on top of LATEST, coloured', async () => {
    const topic = await newTopic();
    await api.produce(clusterId, topic, stringRecord('older'));
    const { page, context, problems } = await harness.openApp({ route: producerRoute(topic) });
    await page.getByRole('heading', { name: `Produce to ${topic}` }).waitFor();

    await page.getByPlaceholder('(none — empty produces a null key)').fill('order-7');
    await page
      .getByLabel('Value', { exact: true })
      .fill('{"id":7,"items":[1,2],"paid":true,"note":null}');
    await page.getByRole('button', { name: 'Prettify JSON' }).click();
    assert.equal(
      await page.getByLabel('Value', { exact: true }).inputValue(),
      '{\n  "id": 7,\n  "items": [\n    1,\n    2\n  ],\n  "paid": true,\n  "note": null\n}',
    );
    await page.getByRole('button', { name: 'Add' }).click();
    await page.getByRole('button', { name: 'Add' }).click();
    await page.getByPlaceholder('header-key').nth(0).fill('trace-id');
    await page.getByPlaceholder('value', { exact: true }).nth(0).fill('abc-123');
    await page.getByPlaceholder('header-key').nth(1).fill('source');
    await page.getByPlaceholder('value', { exact: true }).nth(1).fill('e2e');
    await page.locator('app-json-viewer .cm-line').first().waitFor();
    await page.getByRole('button', { name: 'Produce message' }).click();
    await page.getByText('Message produced').waitFor();
    assert.match(
      await page.locator('app-message-producer').innerText(),
      /Produced\s+partition 0 · offset 1/,
    );
    await page.locator('main').evaluate((main) => main.scrollTo(0, 0));
    await shot(page, 'producer-light');
    await page.getByRole('button', { name: 'Toggle theme' }).click(); // system → dark
    await settled(page);
    await shot(page, 'producer-dark');
    await page.getByRole('button', { name: 'Toggle theme' }).click(); // dark → light

    await page.getByRole('link', { name: '← Back to messages' }).click();
    await page.getByRole('heading', { name: topic }).waitFor();
    await page.getByText('2 records').waitFor();
    const rows = await listRows(page);
    assert.equal(rows[0][0], '0:1');
    assert.match(rows[0][1], /^order-7 · \{/);
    assert.equal(rows[1][0], '0:0');
    const detail = page.locator('app-message-detail');
    assert.match(await detail.innerText(), /Key · STRING\s+order-7/);
    assert.match(await detail.innerText(), /Headers \(2\)\s+trace-id\s+abc-123\s+source\s+e2e/);
    assert.match(await detail.innerText(), /Value · STRING/);
    assert.equal(await page.locator('app-message-detail .cm-line').count(), 9);
    assert.equal(await colourOf(page, '"items"'), 'rgb(28, 27, 24)');
    assert.equal(await colourOf(page, '7'), 'rgb(17, 102, 68)');
    assert.equal(await colourOf(page, 'true'), 'rgb(34, 17, 153)');
    assert.equal(await colourOf(page, 'null'), 'rgb(119, 0, 136)');
    await shot(page, 'browser-light');

    // The dark palette swaps into the same code view.
    await page
      .locator('app-message-detail .cm-editor')
      .evaluate((editor) => (editor.dataset.mark = 'kept'));
    await page.getByRole('button', { name: 'Toggle theme' }).click(); // light → system
    await page.getByRole('button', { name: 'Toggle theme' }).click(); // system → dark
    await eventually(() => colourOf(page, '"items"'), 'rgb(224, 108, 117)');
    assert.equal(await colourOf(page, 'true'), 'rgb(209, 154, 102)');
    assert.equal(await page.locator('app-message-detail .cm-editor[data-mark="kept"]').count(), 1);
    await shot(page, 'browser-dark');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('scrolls a long preview to its last line inside its capped frame', async () => {
    const topic = await newTopic();
    const { page, context } = await harness.openApp({
      route: producerRoute(topic),
      viewport: { width: 1280, height: 900 },
    });
    await page.getByRole('heading', { name: `Produce to ${topic}` }).waitFor();
    const long = Object.fromEntries(Array.from({ length: 40 }, (_, i) => [`field${i}`, i]));
    await page.getByLabel('Value', { exact: true }).fill(JSON.stringify(long));
    await page.getByRole('button', { name: 'Prettify JSON' }).click();
    const viewer = page.locator('app-message-producer app-json-viewer');
    await viewer.locator('.cm-line').first().waitFor();

    // The wheel over the preview scrolls the code view, not the page around it.
    await viewer.hover();
    await page.mouse.wheel(0, 3_000);
    const lastLine = viewer.locator('.cm-line', { hasText: '"field39": 39' });
    await lastLine.waitFor();
    await eventually(
      () =>
        lastLine.evaluate((line) => {
          const frame = line.closest('app-json-viewer > div').getBoundingClientRect();
          const box = line.getBoundingClientRect();
          return box.top >= frame.top && box.bottom <= frame.bottom && box.bottom <= innerHeight;
        }),
      true,
    );
    const frameHeight = await viewer.evaluate((host) => host.getBoundingClientRect().height);
    assert.ok(frameHeight <= 384, `the frame stays capped: ${frameHeight}px`);
    await shot(page, 'producer-long-preview-light');
    await setTheme(page, 'dark');
    await settled(page);
    await shot(page, 'producer-long-preview-dark');
    await context.close();
  });

  it('browses from EARLIEST, an OFFSET and a TIMESTAMP', async () => {
    const topic = await newTopic(2);
    for (let i = 0; i < 4; i++) await api.produce(clusterId, topic, stringRecord(`early-${i}`));
    await api.produce(clusterId, topic, stringRecord('other partition', { partition: 1 }));
    await new Promise((done) => setTimeout(done, 1_100));
    const boundary = Date.now();
    await new Promise((done) => setTimeout(done, 1_100));
    for (let i = 0; i < 3; i++) await api.produce(clusterId, topic, stringRecord(`late-${i}`));

    const { page, context } = await harness.openApp({ route: browserRoute(topic) });
    await page.getByText('8 records').waitFor();

    await page.getByLabel('From').selectOption('EARLIEST');
    await page.getByLabel('Partition').fill('0');
    await page.getByLabel('Limit').fill('3');
    await page.getByRole('button', { name: 'Load', exact: true }).click();
    await page.getByText('limit reached').waitFor();
    assert.deepEqual(
      (await listRows(page)).map((row) => row.slice(0, 2)),
      [
        ['0:2', 'early-2'],
        ['0:1', 'early-1'],
        ['0:0', 'early-0'],
      ],
    );

    await page.getByLabel('From').selectOption('OFFSET');
    await page.getByLabel('Offset').fill('5');
    await page.getByLabel('Limit').fill('');
    await page.getByLabel('Offset').press('Enter');
    await page.getByText('2 records').waitFor();
    assert.deepEqual(
      (await listRows(page)).map((row) => row.slice(0, 2)),
      [
        ['0:6', 'late-2'],
        ['0:5', 'late-1'],
      ],
    );
    assert.equal(await page.getByText('limit reached').count(), 0);

    await page.getByLabel('From').selectOption('TIMESTAMP');
    assert.equal(await page.getByLabel('Offset').count(), 0);
    const local = await page.evaluate((millis) => {
      const at = new Date(millis);
      const pad = (n) => String(n).padStart(2, '0');
      return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}T${pad(at.getHours())}:${pad(at.getMinutes())}:${pad(at.getSeconds())}`;
    }, boundary);
    await page.getByLabel('Timestamp').fill(local);
    await page.getByLabel('Partition').fill('');
    await page.getByRole('button', { name: 'Load', exact: true }).click();
    await page.getByText('3 records').waitFor();
    assert.deepEqual(
      (await listRows(page)).map((row) => row[1]),
      ['late-2', 'late-1', 'late-0'],
    );
    await context.close();
  });

  it('follows the live tail while a second tab produces, then stops and reloads', async () => {
    const topic = await newTopic();
    await api.produce(clusterId, topic, stringRecord('before the tail'));
    const { page, context, problems } = await harness.openApp({ route: browserRoute(topic) });
    await page.getByText('1 record', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Live tail' }).click();
    await page.getByText('LIVE', { exact: true }).waitFor();
    await page.getByText('No messages').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Load', exact: true }).isDisabled(), true);

    const producer = await context.newPage();
    await producer.goto(page.url().replace(/\/messages$/, '/produce'));
    await producer.getByLabel('Value', { exact: true }).fill('{"live":1}');
    await producer.getByRole('button', { name: 'Produce message' }).click();
    await producer.getByText('Message produced').waitFor();
    await producer.getByLabel('Value', { exact: true }).fill('{"live":2}');
    await producer.getByRole('button', { name: 'Produce message' }).click();
    await producer.locator('main').getByText('partition 0 · offset 2').waitFor();

    await page.bringToFront();
    await page.getByText('2 records').waitFor();
    const rows = await listRows(page);
    assert.deepEqual(
      rows.map((row) => row.slice(0, 2)),
      [
        ['0:2', '{"live":2}'],
        ['0:1', '{"live":1}'],
      ],
    );
    // The first arrival was selected and stays so.
    assert.match(await page.locator('app-message-detail').innerText(), /offset\s*1/);
    await shot(page, 'browser-live-light');
    await page.getByRole('button', { name: 'Toggle theme' }).click(); // system → dark
    await settled(page);
    await shot(page, 'browser-live-dark');

    await page.getByRole('button', { name: 'Stop' }).click();
    await page.getByText('3 records').waitFor();
    assert.equal(await page.getByText('LIVE', { exact: true }).count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('keeps the newest 500 of a steady stream on the live list and still answers Stop', async () => {
    const topic = await newTopic();
    const { page, context, problems } = await harness.openApp({ route: browserRoute(topic) });
    await page.getByText('No messages').waitFor();
    await page.getByRole('button', { name: 'Live tail' }).click();
    // Pings until one shows: the stream starts at the log's end once the agent has found it.
    const firstRow = page.locator('app-message-list button').first();
    while (!(await firstRow.isVisible())) {
      await api.produce(clusterId, topic, stringRecord('ping'));
      await firstRow.waitFor({ timeout: 1_000 }).catch(() => undefined);
    }
    const pings = Number((await listRows(page)).at(-1)[0].split(':')[1]);

    // Thousands a second: the page coalesces arrivals into one update per frame.
    const flood = 10_000;
    await floodTopic(topic, flood, 2_500);
    const last = pings + flood;
    await firstRow.getByText(`0:${last}`).waitFor({ timeout: 60_000 });
    await page.getByText('500 records').waitFor();
    const rows = await listRows(page);
    assert.equal(rows.length, 500);
    assert.deepEqual(rows[0].slice(0, 2), [`0:${last}`, `k${flood - 1} · {"n":${flood - 1}}`]);
    assert.equal(rows[499][0], `0:${last - 499}`);
    // The first arrival stays selected though it left the list long ago.
    assert.equal(await page.locator('app-message-detail .cm-content').innerText(), 'ping');
    await shot(page, 'browser-live-flood');

    await page.getByRole('button', { name: 'Stop' }).click();
    await page.getByText('limit reached').waitFor();
    assert.equal((await listRows(page)).length, 100);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('reports a live tail the agent refuses, and a topic that is gone', async () => {
    const { page, context } = await harness.openApp({
      route: browserRoute(uniqueName('e2e-missing')),
    });
    await page.getByText('Topic not found').waitFor();
    await page.getByRole('button', { name: 'Live tail' }).click();
    await page.getByText('Live tail stopped').waitFor();
    await page.getByText('Live tail disconnected.').waitFor();
    await page.getByRole('button', { name: 'Live tail' }).waitFor();
    assert.equal(await page.getByText('LIVE', { exact: true }).count(), 0);
    await context.close();
  });

  it('shows a tombstone and a binary value as delivered, copies and downloads the value', async () => {
    const topic = await newTopic();
    await api.produce(clusterId, topic, {
      ...stringRecord(null),
      valueEncoding: 'NULL',
      key: 'gone',
      keyEncoding: 'STRING',
    });
    await api.produce(clusterId, topic, { ...stringRecord('//79AAEC'), valueEncoding: 'BASE64' });
    const { page, context } = await harness.openApp({ route: browserRoute(topic) });
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.getByText('2 records').waitFor();
    const detail = page.locator('app-message-detail');

    assert.match(await detail.innerText(), /Value · BASE64/);
    assert.equal(await page.locator('app-message-detail .cm-content').innerText(), '//79AAEC');
    await page.getByRole('button', { name: 'Copy value' }).click();
    await page.getByText('Copied to clipboard').waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '//79AAEC');
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Download value' }).click(),
    ]);
    assert.equal(download.suggestedFilename(), `${topic}-p0-o1.txt`);
    assert.equal(await readFile(await download.path(), 'utf8'), '//79AAEC');

    const rows = await listRows(page);
    assert.deepEqual(rows[1].slice(0, 2), ['0:0', 'gone ·']);
    await page.locator('app-message-list button').nth(1).click();
    await detail.getByText('Value · NULL').waitFor();
    assert.match(await detail.innerText(), /Key · STRING\s+gone/);
    assert.match(await detail.innerText(), /Value · NULL/);
    assert.match(await detail.innerText(), /\b0 B\b/);
    assert.equal((await page.locator('app-message-detail .cm-content').innerText()).trim(), '');
    assert.equal(
      await page.locator('app-message-detail .cm-gutterElement').last().innerText(),
      '1',
    );
    await shot(page, 'browser-tombstone-light');
    await context.close();
  });

  it('marks a key and a value the agent sent only in part', async () => {
    const topic = await newTopic();
    const value = JSON.stringify(Array.from({ length: 10_000 }, (_, i) => `entry-${i}`));
    const longKey = 'k'.repeat(5_000);
    await api.produce(clusterId, topic, stringRecord(value));
    await api.produce(
      clusterId,
      topic,
      stringRecord('short', { key: longKey, keyEncoding: 'STRING' }),
    );
    const { page, context } = await harness.openApp({ route: browserRoute(topic) });
    const detail = page.locator('app-message-detail');
    const marks = (section) =>
      detail.locator('p.eyebrow', { hasText: section }).getByText('partial', { exact: true });

    // The newest record first: its key was cut at 4 KiB, its value came whole.
    await detail.getByText('Key · STRING').waitFor();
    await marks('Key').waitFor();
    assert.equal(await marks('Value').count(), 0);
    const shownKey = await detail.locator('section').first().locator('.mono').innerText();
    assert.ok(
      shownKey.trim().length < longKey.length,
      `${shownKey.trim().length} characters shown`,
    );
    await shot(page, 'browser-partial-key-light');
    await setTheme(page, 'dark');
    await shot(page, 'browser-partial-key-dark');
    await page.evaluate(() => document.documentElement.removeAttribute('data-theme'));

    await page.locator('app-message-list button').nth(1).click();
    await marks('Value').waitFor();
    assert.equal(await marks('Key').count(), 0);
    assert.match(await detail.innerText(), new RegExp(`${value.length.toLocaleString('en-US')} B`));
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Download value' }).click(),
    ]);
    const saved = await readFile(await download.path(), 'utf8');
    assert.ok(saved.length < value.length && value.startsWith(saved));
    await context.close();
  });
});
