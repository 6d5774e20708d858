// The cluster pages against the real agent and the sandbox broker: registering over every
// listener through the form, the card list, the overview, editing, deleting, an unreachable cluster.
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';
import { agentApi } from './agent-api.mjs';
import { freePort, setTheme, shot, shotBothThemes, startHarness } from './harness.mjs';

const PLAINTEXT = `127.0.0.1:${process.env.ORVEK_SANDBOX_PLAINTEXT_PORT ?? 9092}`;
const SASL = `127.0.0.1:${process.env.ORVEK_SANDBOX_SASL_PORT ?? 9093}`;
const SSL = `127.0.0.1:${process.env.ORVEK_SANDBOX_SSL_PORT ?? 9094}`;
const TRUSTSTORE = resolve('../build/sandbox/ssl/client.truststore.p12');
const SCRAM = { saslUsername: 'orvek-scram', saslPassword: 'orvek-scram-secret' };
const UNCHANGED = '•••••• (unchanged)';
/** The agent gives every cluster call 10 s; allow for the page around it. */
const AGENT_DEADLINE_MS = 10_000;

const toast = (page, title) =>
  page.locator('app-toast-container [role="status"]').filter({ hasText: title });
const cardNames = (page) => page.locator('app-cluster-card h3').allInnerTexts();
const card = (page, name) =>
  page
    .locator('app-cluster-card')
    .filter({ has: page.getByRole('heading', { name, exact: true }) });

/** Every "[orvek/cluster] " line the page writes to its console, with its level. */
function traceOf(page) {
  const lines = [];
  page.on('console', (message) => {
    if (message.text().startsWith('[orvek/cluster] ')) lines.push([message.type(), message.text()]);
  });
  return lines;
}

describe('cluster pages', () => {
  let harness;
  let api;

  before(async () => {
    harness = await startHarness();
    api = agentApi(harness.agentOrigin);
  });

  after(async () => {
    await harness?.stop();
  });

  beforeEach(async () => {
    await api.deleteAllClusters();
  });

  it('registers the sandbox over every listener: test first, save, sorted cards, live overview', async () => {
    const { page, context, problems } = await harness.openApp({ route: 'clusters' });
    const trace = traceOf(page);
    await page.getByText('No clusters yet').waitFor();
    await shotBothThemes(page, 'cluster-list-empty');

    const registrations = [
      { name: 'Sandbox plaintext', servers: PLAINTEXT, protocol: 'PLAINTEXT', badges: [] },
      {
        name: 'Orders',
        servers: SASL,
        protocol: 'SASL_PLAINTEXT',
        mechanism: 'PLAIN',
        user: 'orvek',
        password: 'orvek-secret',
        badges: ['SASL credentials set'],
      },
      {
        name: 'analytics',
        servers: SASL,
        protocol: 'SASL_PLAINTEXT',
        mechanism: 'SCRAM-SHA-256',
        user: SCRAM.saslUsername,
        password: SCRAM.saslPassword,
        badges: ['SASL credentials set'],
      },
      {
        name: 'Billing',
        servers: SASL,
        protocol: 'SASL_PLAINTEXT',
        mechanism: 'SCRAM-SHA-512',
        user: SCRAM.saslUsername,
        password: SCRAM.saslPassword,
        badges: ['SASL credentials set'],
      },
      {
        name: 'Edge TLS',
        servers: SSL,
        protocol: 'SSL',
        truststore: TRUSTSTORE,
        truststorePassword: 'orvek-trust',
        badges: ['Truststore password set'],
      },
    ];
    for (const registration of registrations) {
      await page.getByRole('button', { name: 'Add cluster' }).first().click();
      const dialog = page.getByRole('dialog');
      await dialog.getByRole('heading', { name: 'Add cluster' }).waitFor();
      await fillClusterForm(dialog, registration);

      await dialog.getByRole('button', { name: 'Test connection' }).click();
      const passed = dialog.getByText('Connected to 1 broker');
      await passed.waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });
      assert.match(
        await dialog.locator('.bg-success-soft').innerText(),
        /cluster \S+ · 1 brokers · \d+ms/,
        registration.name,
      );
      if (registration.name === 'Billing') await shotBothThemes(page, 'cluster-form-tested');

      await dialog.getByRole('button', { name: 'Add cluster' }).click();
      await dialog.waitFor({ state: 'detached' });
      await toast(page, 'Cluster added').filter({ hasText: registration.name }).first().waitFor();
    }

    // The cards went in without a new listing, sorted by name.
    assert.deepEqual(await cardNames(page), [
      'analytics',
      'Billing',
      'Edge TLS',
      'Orders',
      'Sandbox plaintext',
    ]);
    assert.match(await card(page, 'Billing').innerText(), /SASL_PLAINTEXT/);
    assert.equal(await card(page, 'Edge TLS').getByTitle(SSL).count(), 1);

    const sent = trace.map(([, text]) => text);
    assert.ok(
      sent.includes(`[orvek/cluster] test connection (pre-save) ${SSL} (SSL)`),
      sent.join('\n'),
    );
    assert.ok(
      sent.includes(`[orvek/cluster] add cluster "Edge TLS" (${SSL}, SSL)`),
      sent.join('\n'),
    );
    assert.ok(
      sent.some((text) =>
        new RegExp(
          `^\\[orvek/cluster\\] add cluster "Billing" \\(${SASL}, SASL_PLAINTEXT\\) ok \\d+ms → \\{"id":`,
        ).test(text),
      ),
      sent.join('\n'),
    );
    assert.ok(trace.every(([type]) => type === 'info'));
    await page.mouse.move(0, 0);
    await shotBothThemes(page, 'cluster-list');

    // Searching asks the agent; reopening the page keeps the term in the box.
    const search = page.getByRole('searchbox', { name: 'Search clusters' });
    const saslPort = SASL.split(':')[1];
    await search.fill(`  ${saslPort}  `);
    await page.waitForFunction(() => document.querySelectorAll('app-cluster-card').length === 3);
    assert.deepEqual(await cardNames(page), ['analytics', 'Billing', 'Orders']);
    await page.locator('aside').getByRole('link', { name: 'Dashboard' }).click();
    await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
    await page.locator('aside').getByRole('link', { name: 'Clusters' }).click();
    // The box exists before its first render binds the kept term; the cards come in that render.
    await page.waitForFunction(() => document.querySelectorAll('app-cluster-card').length === 3);
    assert.equal(await search.inputValue(), saslPort);
    assert.equal((await cardNames(page)).length, 3);
    await search.fill('no such cluster');
    await page.getByText('No clusters yet').waitFor();
    await search.fill('');
    await page.waitForFunction(() => document.querySelectorAll('app-cluster-card').length === 5);

    // Testing from a card reports on its own and leaves the page where it was.
    await card(page, 'analytics').getByRole('button', { name: 'Test connection' }).click();
    const connected = toast(page, 'analytics: connected');
    await connected.waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });
    assert.match(await connected.innerText(), /1 brokers · \d+ms/);
    assert.match(page.url(), /#\/clusters$/);
    assert.ok(
      trace.some(([, text]) =>
        /^\[orvek\/cluster\] test connection cluster=\S+ ok \d+ms → \{"success":true/.test(text),
      ),
    );

    // Every registration reads its live overview over its own listener and names its credentials.
    for (const { name, servers, badges } of registrations) {
      await page.locator('aside').getByRole('link', { name: 'Clusters' }).click();
      await card(page, name).click();
      await page.getByRole('heading', { name, level: 1 }).waitFor();
      const brokerRow = page.getByRole('table', { name: 'Brokers' }).locator('tbody tr').first();
      await brokerRow.waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });
      const cells = (await brokerRow.locator('td').allInnerTexts()).map((cell) => cell.trim());
      assert.deepEqual(cells.slice(1, 3), servers.split(':'), name);
      const connection = page.locator('app-cluster-connection-card');
      assert.deepEqual(await connection.locator('.badge').allInnerTexts(), badges, name);
      if (name === 'Edge TLS') {
        assert.match(await connection.innerText(), new RegExp(`SSL truststore\\s+${TRUSTSTORE}`));
      }
    }
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('shows the live overview: broker, quorum, filterable configuration and the shell links', async () => {
    const cluster = await api.registerCluster({
      name: 'Sandbox',
      description: 'The shared broker',
      bootstrapServers: PLAINTEXT,
    });
    const { page, context, problems } = await harness.openApp({ route: 'clusters' });
    await card(page, 'Sandbox').getByText('The shared broker').click();
    await page.waitForURL(new RegExp(`#/clusters/${cluster.id}/overview$`));
    await page.getByRole('heading', { name: 'Sandbox', level: 1 }).waitFor();

    const connection = page.locator('app-cluster-connection-card');
    assert.deepEqual(await connection.locator('dt').allInnerTexts(), [
      'Bootstrap servers',
      'Security protocol',
      'Cluster added on',
    ]);
    assert.match(
      await connection.locator('dd').last().innerText(),
      /^[A-Z][a-z]{2} \d{1,2}, \d{4}, \d{1,2}:\d{2}:\d{2}\s[AP]M( by .+)?$/,
    );
    assert.equal(await connection.locator('.badge').count(), 0);

    const brokers = page.locator('app-cluster-brokers-card');
    const table = brokers.getByRole('table', { name: 'Brokers' });
    await table.waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });
    const [host, port] = PLAINTEXT.split(':');
    const row = (await table.locator('tbody tr').first().locator('td').allInnerTexts()).map(
      (cell) => cell.trim(),
    );
    assert.deepEqual(row.slice(1, 4), [host, port, '—']);
    assert.match(await brokers.innerText(), /Cluster id \S+\s+Controller \d+\s+Brokers 1/);
    // The quorum as the agent reads it: the table shows it, and the note only without addresses.
    const { controllers } = await api.overview(cluster.id);
    const quorum = brokers.getByRole('table', { name: 'Controllers' });
    const quorumRows = await quorum
      .locator('tbody tr')
      .evaluateAll((rows) =>
        rows.map((row) => [...row.cells].map((cell) => cell.innerText.trim())),
      );
    assert.deepEqual(
      quorumRows,
      controllers.map((c) => [
        String(c.id),
        c.host || '—',
        String(c.port ?? '—'),
        c.leader ? 'active' : '',
      ]),
    );
    const note = brokers.getByText(
      "This cluster bootstraps its quorum dynamically, so it doesn't publish controller addresses.",
    );
    assert.equal(await note.count(), controllers[0].host ? 0 : 1);
    await shotBothThemes(page, 'cluster-overview');

    const aside = page.locator('aside');
    assert.match(
      await aside.getByRole('link', { name: 'Overview' }).getAttribute('class'),
      /nav-active/,
    );
    assert.equal(
      await aside.getByRole('link', { name: 'Topics' }).getAttribute('href'),
      `#/clusters/${cluster.id}/topics`,
    );
    assert.equal(
      await page.getByRole('link', { name: 'Browse topics' }).getAttribute('href'),
      `#/clusters/${cluster.id}/topics`,
    );
    assert.equal(
      (await page.getByRole('navigation', { name: 'Breadcrumb' }).innerText())
        .replace(/\s+/g, ' ')
        .trim(),
      'Clusters Overview',
    );

    await page.getByRole('tab', { name: 'Configuration' }).click();
    const config = page.getByRole('table', { name: 'Configuration' });
    await config.waitFor();
    const everyKey = await config.locator('tbody tr td:first-child .mono').allInnerTexts();
    await page.getByRole('searchbox', { name: 'Filter config' }).fill(' LOG.RETENTION ');
    const keys = await config.locator('tbody tr td:first-child .mono').allInnerTexts();
    assert.ok(
      keys.length > 0 && keys.length < everyKey.length,
      `${keys.length} of ${everyKey.length}`,
    );
    assert.deepEqual(
      keys,
      everyKey.filter((key) => key.toLowerCase().includes('log.retention')),
    );
    await shotBothThemes(page, 'cluster-config');
    // Switching tabs does not read the cluster again.
    await page.getByRole('tab', { name: 'Overview' }).click();
    await table.waitFor();

    // The overview's own test refreshes the brokers card.
    await page.getByRole('button', { name: 'Test', exact: true }).click();
    await toast(page, 'Connected').waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });
    await table.waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('edits without retyping secrets: placeholders say unchanged and the stored ones keep working', async () => {
    const cluster = await api.registerCluster({
      name: 'Scram',
      bootstrapServers: SASL,
      securityProtocol: 'SASL_PLAINTEXT',
      saslMechanism: 'SCRAM_SHA_256',
      ...SCRAM,
    });
    const { page, context, problems } = await harness.openApp({ route: 'clusters' });
    await card(page, 'Scram').getByRole('button', { name: 'Edit' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('heading', { name: 'Edit cluster' }).waitFor();
    assert.equal(await dialog.getByLabel('Mechanism').inputValue(), 'SCRAM_SHA_256');
    assert.equal(await dialog.getByLabel('Username').inputValue(), '');
    assert.equal(await dialog.getByLabel('Password', { exact: true }).inputValue(), '');
    assert.equal(
      await dialog.getByLabel('Password', { exact: true }).getAttribute('placeholder'),
      UNCHANGED,
    );
    await shotBothThemes(page, 'cluster-form-edit');

    // Another address would get the stored secrets dropped: the form says so and asks for them.
    const notice = dialog.getByRole('note');
    const password = dialog.getByLabel('Password', { exact: true });
    assert.equal(await notice.count(), 0);
    await dialog.getByLabel('Bootstrap servers').fill(`relay.invalid:${SASL.split(':')[1]}`);
    assert.equal(
      (await notice.innerText()).trim(),
      'Saved secrets are dropped when the address, the use of TLS or a store changes — type them again.',
    );
    assert.equal(await password.getAttribute('placeholder'), '');
    await shotBothThemes(page, 'cluster-form-edit-secrets-dropped');
    await dialog.getByLabel('Bootstrap servers').fill(SASL);
    await notice.waitFor({ state: 'detached' });
    assert.equal(await password.getAttribute('placeholder'), UNCHANGED);

    await dialog.getByLabel('Name', { exact: true }).fill('Scram (renamed)');
    await dialog.getByLabel('Description').fill('Kept secrets');
    await dialog.getByRole('button', { name: 'Save changes' }).click();
    await dialog.waitFor({ state: 'detached' });
    await toast(page, 'Cluster updated').waitFor();
    assert.deepEqual(await cardNames(page), ['Scram (renamed)']);

    await card(page, 'Scram (renamed)').getByRole('button', { name: 'Test connection' }).click();
    await toast(page, 'Scram (renamed): connected').waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });

    // Editing from the overview updates the header at once and reads the brokers again.
    await card(page, 'Scram (renamed)').click();
    await page.waitForURL(new RegExp(`#/clusters/${cluster.id}/overview$`));
    const connection = page.locator('app-cluster-connection-card');
    await connection.waitFor();
    assert.deepEqual(await connection.locator('.badge').allInnerTexts(), ['SASL credentials set']);
    assert.match(await connection.innerText(), /SASL mechanism\s+SCRAM_SHA_256/);
    await page
      .getByRole('table', { name: 'Brokers' })
      .waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });
    await page.getByRole('button', { name: 'Edit', exact: true }).click();
    await dialog.getByLabel('Name', { exact: true }).fill('Scram again');
    await dialog.getByRole('button', { name: 'Save changes' }).click();
    await page.getByRole('heading', { name: 'Scram again', level: 1 }).waitFor();
    await page
      .getByRole('table', { name: 'Brokers' })
      .waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });
    assert.equal((await api.cluster(cluster.id)).hasSaslCredentials, true);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('deletes only after confirmation and ends on the empty state', async () => {
    await api.registerCluster({ name: 'Doomed', bootstrapServers: PLAINTEXT });
    const { page, context } = await harness.openApp({ route: 'clusters' });
    const deletes = [];
    page.on('request', (request) => request.method() === 'DELETE' && deletes.push(request.url()));

    // Hovered, the delete icon takes the danger colour in both themes, the others the text colour.
    const colourOnHover = async (name) => {
      const button = card(page, 'Doomed').getByRole('button', { name, exact: true });
      await button.hover();
      return button.evaluate((element) => getComputedStyle(element).color);
    };
    const tokenColour = (token) =>
      page.evaluate((variable) => {
        const probe = Object.assign(document.createElement('span'), {
          style: `color: var(${variable})`,
        });
        document.body.append(probe);
        const colour = getComputedStyle(probe).color;
        probe.remove();
        return colour;
      }, token);
    for (const theme of ['light', 'dark']) {
      await setTheme(page, theme);
      assert.deepEqual(
        [await colourOnHover('Delete'), await colourOnHover('Edit')],
        [await tokenColour('--danger'), await tokenColour('--text')],
        theme,
      );
      if (theme === 'dark') {
        await card(page, 'Doomed').getByRole('button', { name: 'Delete' }).hover();
        await shot(page, 'cluster-card-delete-hover-dark');
      }
    }
    await page.evaluate(() => document.documentElement.removeAttribute('data-theme'));
    await card(page, 'Doomed').getByRole('button', { name: 'Delete' }).hover();
    await shot(page, 'cluster-card-delete-hover-light');

    await card(page, 'Doomed').getByRole('button', { name: 'Delete' }).click();
    const confirm = page.getByRole('dialog');
    await confirm.getByRole('heading', { name: 'Delete “Doomed”?' }).waitFor();
    assert.match(
      await confirm.innerText(),
      /This removes the connection from Orvek\. The Kafka cluster itself is not affected\./,
    );
    await shot(page, 'cluster-delete-confirm');
    await confirm.getByRole('button', { name: 'Cancel' }).click();
    await confirm.waitFor({ state: 'detached' });
    assert.deepEqual(deletes, []);
    assert.deepEqual(await cardNames(page), ['Doomed']);

    await card(page, 'Doomed').getByRole('button', { name: 'Delete' }).click();
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await toast(page, 'Cluster deleted').filter({ hasText: 'Doomed' }).waitFor();
    await page.getByText('No clusters yet').waitFor();
    assert.equal(deletes.length, 1);
    assert.deepEqual(await api.clusterNames(), []);
    await context.close();
  });

  it("reports a cluster at a closed port as unreachable with the agent's message, in time", async () => {
    const closed = `127.0.0.1:${await freePort()}`;
    const cluster = await api.registerCluster({ name: 'Nowhere', bootstrapServers: closed });
    const { page, context } = await harness.openApp({ route: `clusters/${cluster.id}/overview` });
    await page.getByRole('heading', { name: 'Nowhere', level: 1 }).waitFor();
    const brokers = page.locator('app-cluster-brokers-card');
    assert.equal(await brokers.getByText('Contacting brokers…').count(), 1);
    const panel = brokers.getByRole('alert');
    await panel.waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });
    const reason = (await panel.locator('p').nth(1).innerText()).trim();
    assert.match(await panel.locator('p').first().innerText(), /Cluster unreachable/);
    assert.ok(reason.length > 0 && reason !== 'Could not reach the cluster.', reason);
    // The registration stays on screen, and the configuration tab shows the same reason.
    assert.match(await page.locator('app-cluster-connection-card').innerText(), new RegExp(closed));
    await shotBothThemes(page, 'cluster-overview-unreachable');
    await page.getByRole('tab', { name: 'Configuration' }).click();
    assert.equal(
      (await page.locator('app-cluster-config-card p.text-danger').innerText()).trim(),
      reason,
    );

    // A test of the unsaved settings answers with the failure, shown in the dialog.
    await page.getByRole('button', { name: 'Edit', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Test connection' }).click();
    const failure = dialog.getByRole('alert');
    await failure.waitFor({ timeout: AGENT_DEADLINE_MS + 5_000 });
    assert.ok((await failure.innerText()).trim().length > 0);
    assert.equal(await dialog.locator('.mono.text-muted').count(), 0);
    await shotBothThemes(page, 'cluster-form-test-failed');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await context.close();
  });

  it("keeps the dialog open with the agent's message when a save is refused", async () => {
    const { page, context } = await harness.openApp({ route: 'clusters' });
    const trace = traceOf(page);
    await page.getByRole('button', { name: 'Add cluster' }).first().click();
    const dialog = page.getByRole('dialog');
    await fillClusterForm(dialog, {
      name: 'Broken',
      servers: 'not a host list',
      protocol: 'PLAINTEXT',
    });
    await dialog.getByRole('button', { name: 'Add cluster' }).click();
    const error = dialog.getByRole('alert');
    await error.waitFor();
    assert.match(
      await error.innerText(),
      /bootstrapServers must be a comma-separated list of host:port pairs/,
    );
    assert.equal(await dialog.getByRole('button', { name: 'Add cluster' }).isEnabled(), true);
    assert.equal(await dialog.getByLabel('Bootstrap servers').inputValue(), 'not a host list');
    assert.deepEqual(trace[0], [
      'info',
      '[orvek/cluster] add cluster "Broken" (not a host list, PLAINTEXT)',
    ]);
    assert.equal(trace[1][0], 'warning');
    assert.match(
      trace[1][1],
      /^\[orvek\/cluster\] add cluster "Broken" \(not a host list, PLAINTEXT\) failed \d+ms: bootstrapServers must be/,
    );
    await shot(page, 'cluster-form-error');
    await context.close();
  });
});

/** Types a registration into the open form dialog. */
async function fillClusterForm(dialog, registration) {
  await dialog.getByLabel('Name', { exact: true }).fill(registration.name);
  await dialog.getByLabel('Bootstrap servers').fill(registration.servers);
  await dialog.getByLabel('Security protocol').selectOption(registration.protocol);
  if (registration.mechanism) {
    await dialog.getByLabel('Mechanism').selectOption({ label: registration.mechanism });
    await dialog.getByLabel('Username').fill(registration.user);
    await dialog.getByLabel('Password', { exact: true }).fill(registration.password);
  }
  if (registration.truststore) {
    await dialog.getByLabel('Truststore location').fill(registration.truststore);
    await dialog.getByLabel('Truststore password').fill(registration.truststorePassword);
  }
}
