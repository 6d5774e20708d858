// Schema Registry pages against the real agent, the sandbox broker and the real registry: the
// cluster form's registry section, decoded records with their badge and raw switch, the Schemas pages.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { agentCall, SANDBOX_BOOTSTRAP, topicPath, uniqueName } from './agent-api.mjs';
import { shotBothThemes, startHarness } from './harness.mjs';
import { ORDER, REGISTRY, registerSchema } from './schema-fixtures.mjs';

describe('schema registry pages', () => {
  let harness;
  let agent;
  let clusterId;
  let topic;
  let subject;
  let schemaId;

  before(async () => {
    harness = await startHarness();
    agent = harness.agentOrigin;
    ({ id: clusterId } = await agentCall(agent, 'POST', '/clusters', {
      name: 'With registry',
      bootstrapServers: SANDBOX_BOOTSTRAP,
      securityProtocol: 'PLAINTEXT',
      schemaRegistryUrl: REGISTRY,
    }));
    topic = uniqueName('e2e-orders');
    subject = `${topic}-value`;
    schemaId = await registerSchema(subject, ORDER);
    await agentCall(agent, 'PUT', `/clusters/${clusterId}/schemas/subjects/${subject}/config`, {
      compatibility: 'BACKWARD',
    });
    await agentCall(agent, 'POST', `/clusters/${clusterId}/topics`, {
      name: topic,
      partitions: 1,
      replicationFactor: 1,
      configs: {},
    });
    await agentCall(agent, 'POST', `${topicPath(clusterId, topic)}/messages`, {
      key: 'o-1',
      value: JSON.stringify({ id: 'o-1', customer: { name: 'Ada' }, total: '1234.50' }),
      partition: 0,
      headers: [],
      valueSchema: { subject },
    });
  });

  after(async () => {
    if (clusterId && topic) {
      await agentCall(agent, 'DELETE', topicPath(clusterId, topic)).catch((error) =>
        console.error(error.message),
      );
    }
    await harness?.stop();
  });

  it('shows a decoded record with its badge and switches to the raw bytes', async () => {
    const { page, context, problems } = await harness.openApp({
      route: `clusters/${clusterId}/topics/${topic}/messages`,
    });
    await page.locator('app-message-list button').first().click();
    const detail = page.locator('app-message-detail');
    await detail.getByText(`Avro · schema ${schemaId} · ${subject}`).waitFor();
    await detail.locator('.cm-content').getByText('"Ada"').waitFor();
    // The viewer shows numbers as JavaScript reads them: the decimal's trailing zero goes.
    assert.match(await detail.locator('.cm-content').innerText(), /"total": 1234\.5\b/);
    await shotBothThemes(page, 'schema-decoded-record');

    await page.getByRole('button', { name: 'Show raw bytes' }).click();
    await page.getByRole('button', { name: 'Show decoded' }).waitFor();
    assert.doesNotMatch(await detail.locator('.cm-content').innerText(), /"customer"/);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('lists subjects and shows a version with its schema text, compatibility and check', async () => {
    const { page, context, problems } = await harness.openApp({
      route: `clusters/${clusterId}/overview`,
    });
    await page.getByRole('link', { name: 'Schemas', exact: true }).click();
    await page.getByRole('heading', { name: 'Schemas', level: 1 }).waitFor();
    await page.getByLabel('Search subjects').fill(topic);
    await page.getByRole('cell', { name: subject }).waitFor();
    await shotBothThemes(page, 'schema-subjects');

    await page.getByRole('cell', { name: subject }).click();
    await page.getByRole('heading', { name: subject }).waitFor();
    await page.getByText(`schema id ${schemaId}`).waitFor();
    await page.getByText('compatibility BACKWARD').waitFor();
    await page.locator('app-subject-detail .cm-content').getByText('"Customer"').first().waitFor();

    await page.getByRole('button', { name: 'Register version' }).first().click();
    const breaking = JSON.parse(ORDER);
    breaking.fields.push({ name: 'email', type: 'string' });
    await page.getByLabel('New AVRO schema').fill(JSON.stringify(breaking));
    await page.getByRole('button', { name: 'Check compatibility' }).click();
    await page.getByText('Not compatible with the latest version.').waitFor();
    await shotBothThemes(page, 'schema-subject');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('produces typed JSON filled from the schema and reads it back decoded', async () => {
    const { page, context, problems } = await harness.openApp({
      route: `clusters/${clusterId}/topics/${topic}/produce`,
    });
    await page.getByLabel('Schema subject').fill(subject);
    await page.getByRole('button', { name: 'Fill from schema' }).click();
    const value = page.getByRole('textbox', { name: 'Value', exact: true });
    await page.waitForFunction(() =>
      document.querySelector('textarea[aria-label="Value"]')?.value.includes('customer'),
    );
    const skeleton = JSON.parse(await value.inputValue());
    assert.deepEqual(skeleton, { id: '', customer: { name: '' }, total: 0 });
    skeleton.id = 'o-2';
    skeleton.customer.name = 'Grace';
    await value.fill(JSON.stringify(skeleton));
    await page.getByRole('button', { name: 'Produce message' }).click();
    await page
      .getByText(/offset 1/)
      .first()
      .waitFor();
    const { records } = await agentCall(
      agent,
      'GET',
      `${topicPath(clusterId, topic)}/messages?position=EARLIEST&limit=10`,
    );
    assert.deepEqual(JSON.parse(records[1].valueSchema.json), {
      id: 'o-2',
      customer: { name: 'Grace' },
      total: 0,
    });
    assert.deepEqual(problems, []);
    await context.close();
  });

  it("tests the registry from the cluster form's registry section", async () => {
    const { page, context } = await harness.openApp({ route: 'clusters' });
    await page.getByRole('button', { name: 'Add cluster' }).first().click();
    await page.getByLabel('URL').fill(REGISTRY);
    await page.getByRole('button', { name: 'Test registry' }).click();
    await page.getByText(/The registry answered: \d+ subjects?/).waitFor();
    await shotBothThemes(page, 'schema-cluster-form');
    await context.close();
  });
});
