// The interface foundation against the real agent: readiness, failure card, connection page,
// shell and theme.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { agentRequest } from './agent-api.mjs';
import { freePort, setTheme, shot, startHarness } from './harness.mjs';

const STARTING = 'Starting the local agent…';
const FAILED = "The local agent didn't start";
const LIGHT_BG = 'rgb(243, 241, 236)';
const DARK_BG = 'rgb(20, 19, 17)';

const bodyBackground = (page) =>
  page.evaluate(() => getComputedStyle(document.body).backgroundColor);
const themeAttribute = (page) =>
  page.evaluate(() => document.documentElement.getAttribute('data-theme'));

describe('interface foundation', () => {
  let harness;

  before(async () => {
    harness = await startHarness();
  });

  after(async () => {
    await harness?.stop();
  });

  it('shows the starting screen until the agent answers, then the pages in the shell', async () => {
    const { page, context, problems } = await harness.openApp({ route: 'dashboard' });
    // Hold the first health answers back a moment so the starting screen can be seen.
    let held = 0;
    await page.route('**/actuator/health', async (route) => {
      if (held++ < 1) await new Promise((done) => setTimeout(done, 1_500));
      await route.continue();
    });
    await page.reload();
    await page.getByText(STARTING).waitFor();
    assert.equal(await page.title(), 'Orvek — Kafka Management Console');
    await shot(page, 'starting-screen');
    // The pages' mono font arrives while the agent is still starting, so the first page is drawn once.
    await page.waitForFunction(() =>
      [...document.fonts].some((f) => f.family === 'JetBrains Mono Variable' && f.status === 'loaded'),
    );
    assert.equal(await page.getByText(STARTING).count(), 1);

    await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
    assert.equal(await page.getByText(STARTING).count(), 0);
    assert.match(page.url(), /#\/dashboard$/);
    assert.equal(await page.locator('app-shell').count(), 1);
    const fontsReady = await page.evaluate(async () => {
      await document.fonts.ready;
      return (
        document.fonts.check('14px "Archivo Variable"') &&
        [...document.fonts].some((f) => f.status === 'loaded')
      );
    });
    assert.ok(fontsReady, 'the interface font is loaded from the build');
    // Another script's face is fetched only once a page shows such text, and then draws it.
    const cyrillic = await page.evaluate(async () => {
      const face = () =>
        [...document.fonts].find(
          (f) => f.family === 'JetBrains Mono Variable' && f.unicodeRange.includes('U+400-45F'),
        );
      const before = face()?.status;
      const text = Object.assign(document.createElement('span'), { textContent: 'Тема' });
      text.style.fontFamily = 'var(--font-mono)';
      document.body.append(text);
      text.getBoundingClientRect(); // laid out, so the browser asks for the face
      await document.fonts.ready;
      const after = face()?.status;
      text.remove();
      return { before, after };
    });
    assert.deepEqual(cyrillic, { before: 'unloaded', after: 'loaded' });
    // Record values are drawn character by character: the mono font joins no "->" or "!=" into one sign.
    const joined = await page.evaluate(async () => {
      const font = '16px "JetBrains Mono Variable"';
      await document.fonts.load(font, '->!=');
      const draw = (pieces) => {
        const canvas = Object.assign(document.createElement('canvas'), { width: 120, height: 30 });
        const context = canvas.getContext('2d');
        context.font = font;
        let x = 4;
        for (const piece of pieces) {
          context.fillText(piece, x, 20);
          x += context.measureText(piece).width;
        }
        return canvas.toDataURL();
      };
      return ['->', '!=', '=>', '<=', '===', '//'].filter((text) => draw([text]) !== draw([...text]));
    });
    assert.deepEqual(joined, []);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('makes the start page behind the starting screen and asks for its clusters once the agent answers', async () => {
    const { page, context, problems } = await harness.openApp({ route: 'clusters' });
    // The first load's own request is out once its page shows; only the reload's are counted.
    await page.getByRole('heading', { name: 'Clusters', exact: true }).waitFor();
    const seen = [];
    let held = 0;
    await page.route('**/actuator/health', async (route) => {
      if (held++ < 1) await new Promise((done) => setTimeout(done, 1_500));
      await route.continue();
    });
    page.on('response', (response) => {
      const health = response.url().endsWith('/actuator/health');
      if (health && response.ok()) seen.push('health answered');
    });
    page.on('request', (request) => {
      if (request.url().includes('/api/v1/clusters')) seen.push('clusters asked');
    });
    await page.reload();
    await page.getByText(STARTING).waitFor();
    await page.locator('app-cluster-list').waitFor({ state: 'attached' });
    assert.equal(await page.locator('app-shell').isVisible(), false);
    assert.equal(await page.getByRole('heading', { name: 'Clusters', exact: true }).count(), 0);

    await page.getByRole('heading', { name: 'Clusters', exact: true }).waitFor();
    assert.equal(await page.getByText(STARTING).count(), 0);
    assert.equal(seen.filter((event) => event === 'clusters asked').length, 1, seen.join(', '));
    assert.equal(seen[0], 'health answered');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('sends the empty route and unknown routes to the start page inside the shell', async () => {
    const { page, context } = await harness.openApp({ route: 'no/such/page' });
    await page.getByRole('heading', { name: 'Clusters' }).waitFor();
    assert.match(page.url(), /#\/clusters$/);
    for (const route of ['', 'clusters/some-id']) {
      await page.goto(page.url().replace(/#.*$/, `#/${route}`));
      await page.waitForURL(/#\/clusters$/);
      await page.getByRole('heading', { name: 'Clusters' }).waitFor();
    }
    assert.equal(await page.locator('app-shell').count(), 1);
    await context.close();
  });

  it('names every script of the start page in the document, so that none is found late', async () => {
    const { page, context } = await harness.openApp({ route: 'clusters' });
    await page.getByRole('heading', { name: 'Clusters', exact: true }).waitFor();
    const { loaded, named } = await page.evaluate(() => ({
      loaded: performance
        .getEntriesByType('resource')
        .filter((entry) => new URL(entry.name).pathname.endsWith('.js'))
        .map((entry) => new URL(entry.name).pathname),
      named: [...document.querySelectorAll('link[rel=modulepreload], script[src]')].map(
        (element) => new URL(element.href || element.src).pathname,
      ),
    }));
    assert.ok(loaded.length > 0);
    assert.deepEqual(loaded.filter((path) => !named.includes(path)), []);
    await context.close();
  });

  it('shows the failure card after 30 s of silence, and the connection page leads back', async () => {
    const dead = `http://127.0.0.1:${await freePort()}`;
    const { page, context, problems } = await harness.openApp({
      backendUrl: dead,
      route: 'clusters',
    });
    const apiCalls = [];
    page.on('request', (request) => {
      if (request.url().startsWith(`${dead}/api/`)) apiCalls.push(request.url());
    });
    await page.getByText(STARTING).waitFor();
    const card = page.getByRole('heading', { name: FAILED });
    await card.waitFor({ timeout: 45_000 });
    assert.match(
      await page.locator('app-agent-failure-card').innerText(),
      new RegExp(`Nothing is answering at\\s+${dead}\\.`),
    );
    await shot(page, 'failure-card-light');
    await setTheme(page, 'dark');
    await shot(page, 'failure-card-dark');
    await page.evaluate(() => document.documentElement.removeAttribute('data-theme'));

    await page.getByRole('button', { name: 'Change address' }).click();
    await page.getByRole('heading', { name: 'Local agent' }).waitFor();
    // The address bar follows once the navigation has ended, which may be after the page is drawn.
    await page.waitForURL(/#\/connection$/);
    assert.equal(await page.locator('app-shell').count(), 0);
    // The button's label comes with the first render, which also fills the field.
    await page.getByRole('button', { name: 'Connect' }).waitFor();
    const field = page.getByLabel('Agent address');
    assert.equal(await field.inputValue(), dead);

    await page.getByRole('button', { name: 'Connect' }).click();
    await page
      .getByText(`Couldn't reach an agent at ${dead}. Check the address, or save it anyway.`)
      .waitFor();
    assert.equal(await page.getByRole('button', { name: 'Save anyway' }).count(), 1);
    await shot(page, 'connection-failed');
    // The page behind the card never showed, so nothing of it asks the dead address (and later toasts).
    assert.deepEqual(apiCalls, []);
    assert.equal(await page.locator('app-toast-container [role="status"]').count(), 0);

    await field.fill(`  ${harness.agentOrigin}/ `);
    await page.getByRole('button', { name: 'Connect' }).click();
    await page.getByRole('heading', { name: 'Clusters', exact: true }).waitFor();
    assert.equal(
      await page.evaluate(() => localStorage.getItem('orvek.backendUrl')),
      harness.agentOrigin,
    );
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('cycles the theme system → dark → light → system and keeps it across a reload', async () => {
    const { page, context } = await harness.openApp({ route: 'dashboard', colorScheme: 'light' });
    const toggle = page.getByRole('button', { name: 'Toggle theme' });
    await toggle.waitFor();
    assert.equal(await toggle.getAttribute('title'), 'Theme: system');
    assert.equal(await bodyBackground(page), LIGHT_BG);
    await shot(page, 'shell-light');

    const seen = [];
    for (const preference of ['dark', 'light', 'system']) {
      await toggle.click();
      await page.waitForFunction(
        (title) => document.querySelector('[aria-label="Toggle theme"]').title === title,
        `Theme: ${preference}`,
      );
      seen.push([await themeAttribute(page), await bodyBackground(page)]);
      if (preference === 'dark') await shot(page, 'shell-dark');
    }
    assert.deepEqual(seen, [
      ['dark', DARK_BG],
      ['light', LIGHT_BG],
      [null, LIGHT_BG],
    ]);

    await toggle.click();
    await page.reload();
    await toggle.waitFor();
    assert.equal(await themeAttribute(page), 'dark');
    assert.equal(await bodyBackground(page), DARK_BG);
    await context.close();
  });

  it('follows a dark system without an attribute, and a forced light theme over it', async () => {
    const { page, context } = await harness.openApp({ route: 'dashboard', colorScheme: 'dark' });
    await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
    assert.equal(await bodyBackground(page), DARK_BG);
    await setTheme(page, 'light');
    assert.equal(await bodyBackground(page), LIGHT_BG);
    await context.close();
  });

  it('shows the breadcrumbs, the active navigation item and the agent menu', async () => {
    const { page, context } = await harness.openApp({ route: 'dashboard' });
    const trail = page.getByRole('navigation', { name: 'Breadcrumb' });
    await trail.waitFor();
    assert.equal((await trail.innerText()).trim(), 'Dashboard');
    assert.equal(await trail.getByRole('link').count(), 0);
    const dashboardItem = page.locator('aside').getByRole('link', { name: 'Dashboard' });
    assert.match(await dashboardItem.getAttribute('class'), /nav-active/);
    assert.doesNotMatch(
      await page.locator('aside').getByRole('link', { name: 'Clusters' }).getAttribute('class'),
      /nav-active/,
    );

    const host = new URL(harness.agentOrigin).host;
    const agentButton = page.getByTitle('Local agent');
    assert.match(await agentButton.innerText(), new RegExp(host.replace(/\./g, '\\.')));
    await agentButton.click();
    const menu = page.getByRole('menu');
    await menu.waitFor();
    assert.match(await menu.innerText(), new RegExp(`Local agent\\s+${harness.agentOrigin}`));
    await shot(page, 'agent-menu');

    // The first click outside only closes the menu.
    await page.mouse.click(640, 500);
    await menu.waitFor({ state: 'detached' });
    assert.match(page.url(), /#\/dashboard$/);

    await agentButton.click();
    await page.getByRole('menuitem', { name: 'Change address' }).click();
    await page.getByRole('heading', { name: 'Local agent' }).waitFor();
    assert.match(page.url(), /#\/connection$/);
    assert.equal(await page.locator('app-shell').count(), 0);
    await shot(page, 'connection');

    // A storage that refuses the write is reported, and the button works again.
    await page.evaluate(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await page.getByRole('button', { name: 'Connect' }).click();
    await page
      .getByText(
        "Couldn't save the address: The quota has been exceeded. The app's storage may be full or blocked.",
      )
      .waitFor();
    assert.equal(await page.getByRole('button', { name: 'Connect' }).isEnabled(), true);
    assert.match(page.url(), /#\/connection$/);
    for (const theme of ['light', 'dark']) {
      await setTheme(page, theme);
      await shot(page, `connection-storage-refused-${theme}`);
    }
    await context.close();
  });

  it('turns a failing request into one notification titled from the agent and trails the route', async () => {
    const route = 'clusters/no-such-cluster/topics/my%20topic/messages';
    const answer = await agentRequest(
      harness.agentOrigin,
      'GET',
      '/clusters/no-such-cluster/topics/my%20topic/messages',
    );
    const body = await answer.json();
    assert.equal(answer.status, 404);

    const { page, context } = await harness.openApp({ route });
    const toasts = page.locator('app-toast-container [role=status]');
    const fromAgent = toasts.filter({ hasText: body.message });
    await fromAgent.first().waitFor();
    await shot(page, 'toast');
    assert.equal(await fromAgent.count(), 1);
    assert.match(await fromAgent.innerText(), new RegExp(`${body.error}$`));

    const trail = page.getByRole('navigation', { name: 'Breadcrumb' });
    const links = await trail
      .getByRole('link')
      .evaluateAll((anchors) => anchors.map((a) => [a.textContent.trim(), a.getAttribute('href')]));
    assert.deepEqual(links, [
      ['Clusters', '#/clusters'],
      ['Topics', '#/clusters/no-such-cluster/topics'],
      ['my topic', '#/clusters/no-such-cluster/topics/my%20topic'],
    ]);
    assert.match(await trail.innerText(), /Messages$/);
    assert.match(await page.locator('aside').innerText(), /Active cluster\s+Overview\s+Topics/);
    const clusterItems = await page
      .locator('aside')
      .getByRole('link', { name: /Overview|Topics/ })
      .evaluateAll((anchors) => anchors.map((a) => a.getAttribute('href')));
    assert.deepEqual(clusterItems, [
      '#/clusters/no-such-cluster/overview',
      '#/clusters/no-such-cluster/topics',
    ]);

    await fromAgent.getByRole('button', { name: 'Dismiss' }).click();
    await fromAgent.waitFor({ state: 'detached' });
    await context.close();
  });

  it('brings the content area back to the top after a navigation', async () => {
    const { page, context } = await harness.openApp({
      route: 'dashboard',
      viewport: { width: 900, height: 320 },
    });
    await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
    const main = page.locator('main');
    await main.evaluate((element) => element.scrollTo({ top: 150 }));
    assert.ok((await main.evaluate((element) => element.scrollTop)) > 0, 'the page overflows');
    await page.evaluate(() => (location.hash = '#/somewhere-else'));
    await page.waitForFunction(() => document.querySelector('main').scrollTop === 0);
    assert.match(page.url(), /#\/clusters$/);
    await context.close();
  });

  it('layers the style sheet: utilities over components, unlayered rules over both', async () => {
    const { page, context } = await harness.openApp({ route: 'dashboard' });
    await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
    const looks = await page.evaluate(() => {
      const make = (tag, className, attributes = {}) => {
        const element = Object.assign(document.createElement(tag), { className }, attributes);
        document.body.append(element);
        return getComputedStyle(element);
      };
      const resized = make('button', 'btn text-[12px]');
      const disabled = make('button', 'btn btn-primary', { disabled: true });
      const mono = make('span', 'mono font-sans');
      const dot = make('span', 'live-dot');
      return {
        resizedButton: resized.fontSize,
        disabled: [disabled.opacity, disabled.cursor],
        monoFont: mono.fontFamily.split(',')[0],
        dot: [dot.animationName, dot.animationDuration, dot.animationIterationCount],
      };
    });
    assert.deepEqual(looks, {
      resizedButton: '12px',
      disabled: ['0.5', 'not-allowed'],
      monoFont: '"JetBrains Mono Variable"',
      dot: ['orvek-pulse', '1.6s', 'infinite'],
    });
    await context.close();
  });

  it('keeps the live dot still when reduced motion is asked for', async () => {
    const { page, context } = await harness.openApp({
      route: 'dashboard',
      reducedMotion: 'reduce',
    });
    await page.getByRole('heading', { name: 'Dashboard' }).waitFor();
    const dot = await page.evaluate(() => {
      const element = Object.assign(document.createElement('span'), { className: 'live-dot' });
      document.body.append(element);
      const style = getComputedStyle(element);
      return [style.animationDuration, style.animationIterationCount];
    });
    assert.deepEqual(dot, ['1e-05s', '1']);
    await context.close();
  });
});
