// Schema Registry pages against the real agent, the sandbox broker and the real registry: the
// cluster form's registry section, decoded records with their badge and raw switch, the Schemas pages.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { agentCall, SANDBOX_BOOTSTRAP, topicPath, uniqueName } from './agent-api.mjs';
import { shotBothThemes, startHarness } from './harness.mjs';
import { ORDER, REGISTRY, registerSchema } from './schema-fixtures.mjs';

const subjectPath = (clusterId, subject) =>
  `/clusters/${clusterId}/schemas/subjects/${encodeURIComponent(subject)}`;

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
    // A slash in the subject travels encoded through the pages, the agent and the registry.
    subject = `team/${topic}-value`;
    schemaId = await registerSchema(subject, ORDER);
    await agentCall(agent, 'PUT', `${subjectPath(clusterId, subject)}/config`, {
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
      value: JSON.stringify({
        id: 'o-1',
        customer: { name: 'Ada' },
        total: '12345678901234567.891',
      }),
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
    // A decimal wider than a double keeps every digit: it is text, not a JavaScript number.
    assert.match(
      await detail.locator('.cm-content').innerText(),
      /"total": "12345678901234567\.891"/,
    );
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

    await shotBothThemes(page, 'schema-subject');

    const breaking = JSON.parse(ORDER);
    breaking.fields.push({ name: 'email', type: 'string' });
    await page.getByRole('button', { name: 'Check compatibility' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Schema').fill(JSON.stringify(breaking));
    await dialog.getByRole('button', { name: 'Check', exact: true }).click();
    await dialog.getByText('Not compatible with the latest version.').waitFor();
    await shotBothThemes(page, 'schema-check-dialog');
    await dialog.getByRole('button', { name: 'Cancel' }).click();

    const compatible = JSON.parse(ORDER);
    compatible.fields.push({ name: 'note', type: ['null', 'string'], default: null });
    await page.getByRole('button', { name: 'Register version' }).click();
    await dialog.getByLabel('Schema').fill(JSON.stringify(breaking));
    await dialog.getByRole('button', { name: 'Register version' }).click();
    // The registry's refusal stays on the schema field; nothing is registered.
    await dialog.getByRole('alert').waitFor();
    assert.equal(await dialog.getByLabel('Schema').getAttribute('aria-invalid'), 'true');
    await shotBothThemes(page, 'schema-register-refused');
    await dialog.getByLabel('Schema').fill(JSON.stringify(compatible));
    await dialog.getByRole('button', { name: 'Register version' }).click();
    await page.getByText('2 versions').waitFor();
    assert.equal(await page.getByRole('dialog').count(), 0);

    await page.getByLabel('Compare with').selectOption({ label: 'Compare with version 1' });
    const changes = page.getByRole('table', { name: 'Changes from version 1 to 2' });
    await changes.waitFor();
    const added = await changes.locator('[role=row].bg-success-soft').allInnerTexts();
    assert.ok(
      added.some((line) => line.includes('"note"')),
      added.join('\n'),
    );
    await shotBothThemes(page, 'schema-version-diff');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('deletes a subject softly, then for good when confirmed again', async () => {
    const doomed = `team/${uniqueName('e2e-doomed')}-value`;
    await registerSchema(doomed, ORDER);
    const { page, context, problems } = await harness.openApp({
      route: `clusters/${clusterId}/schemas/${encodeURIComponent(doomed)}`,
    });
    await page.getByRole('heading', { name: doomed }).waitFor();
    await page.getByRole('button', { name: 'Delete subject' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete subject' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete permanently' }).click();
    await page.getByRole('heading', { name: 'Schemas', level: 1 }).waitFor();
    const left = await fetch(`${REGISTRY}/subjects?deleted=true`).then((r) => r.json());
    assert.ok(!left.includes(doomed), 'the registry forgot the subject');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('produces typed JSON filled from the schema and reads it back decoded', async () => {
    const { page, context, problems } = await harness.openApp({
      route: `clusters/${clusterId}/topics/${topic}/produce`,
    });
    await page.getByLabel('Value schema subject').fill(subject);
    await page.getByRole('button', { name: 'Fill from schema' }).nth(1).click();
    const value = page.getByRole('textbox', { name: 'Value', exact: true });
    await page.waitForFunction(() =>
      document.querySelector('textarea[aria-label="Value"]')?.value.includes('customer'),
    );
    const skeleton = JSON.parse(await value.inputValue());
    // The latest version is the one registered by the subject page's test.
    assert.deepEqual(skeleton, { id: '', customer: { name: '' }, total: '0.000', note: null });
    await value.fill(JSON.stringify({ ...skeleton, customer: {} }));
    await page.getByRole('button', { name: 'Produce message' }).click();
    // The agent names the member; the message sits under the value it is about.
    await page
      .locator('#produce-value-error')
      .getByText('value.customer.name is required')
      .waitFor();
    await shotBothThemes(page, 'schema-produce-field-error');
    skeleton.id = 'o-2';
    skeleton.customer.name = 'Grace';
    // A typed number wider than a double is written with every digit.
    await value.fill(
      JSON.stringify({ ...skeleton, total: 0 }).replace(
        '"total":0',
        '"total":98765432109876543.21',
      ),
    );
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
      total: '98765432109876543.210',
      note: null,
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
