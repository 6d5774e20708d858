// The browser suites' fixture: the production build on a loopback static server, the real
// agent allowed to talk to it, and Debian's Chromium driven by playwright-core.
import { mkdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startAgent } from './agent-process.mjs';
import { startStaticServer } from './static-server.mjs';

export { freePort } from './agent-process.mjs';

const DIST = resolve('dist/orvek/browser');
export const SCREENSHOTS = resolve('e2e/screenshots');

/** Saves a screenshot of the page as e2e/screenshots/<name>.png. */
export const shot = (page, name) =>
  page.screenshot({ path: join(SCREENSHOTS, `${name}.png`), animations: 'disabled' });

/** Puts the page in the light or the dark theme, whatever the stored preference. */
export const setTheme = (page, theme) =>
  page.evaluate((value) => document.documentElement.setAttribute('data-theme', value), theme);

/** The same screenshot in the light and the dark theme (<name>-light, <name>-dark), ending in light. */
export async function shotBothThemes(page, name) {
  await shot(page, `${name}-light`);
  await setTheme(page, 'dark');
  await shot(page, `${name}-dark`);
  await setTheme(page, 'light');
}

const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/**
 * Starts everything a browser test needs. Call `stop()` at the end; it ends only what
 * this harness started.
 */
export async function startHarness() {
  const started = [];
  const stop = async () => {
    for (const end of started.reverse()) {
      await end().catch((error) => console.error(error));
    }
  };
  try {
    const site = await startStaticServer(DIST);
    started.push(site.stop);
    const agent = await startAgent(site.origin);
    started.push(agent.stop);
    // playwright gives every launch a fresh, temporary --user-data-dir.
    const browser = await chromium.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: CHROMIUM_FLAGS,
    });
    started.push(() => browser.close());
    await mkdir(SCREENSHOTS, { recursive: true });

    /**
     * Opens the interface in a fresh context (its own local storage) pointed at `backendUrl`
     * (the agent by default); other options go to the browser context (colorScheme, …). Uncaught page errors and content-policy refusals are collected in
     * `problems`; failed network requests are not, as some tests cause them on purpose.
     */
    const openApp = async ({
      backendUrl = agent.origin,
      route = '',
      theme,
      ...contextOptions
    } = {}) => {
      const context = await browser.newContext({
        colorScheme: 'light',
        viewport: { width: 1280, height: 800 },
        ...contextOptions,
      });
      await context.addInitScript(
        ([url, preference]) => {
          if (localStorage.getItem('orvek.backendUrl') === null) {
            localStorage.setItem('orvek.backendUrl', url);
            if (preference) localStorage.setItem('orvek.theme', preference);
          }
        },
        [backendUrl, theme],
      );
      const page = await context.newPage();
      const problems = [];
      page.on('pageerror', (error) => problems.push(error.message));
      page.on('console', (message) => {
        if (message.type() === 'error' && /Content Security Policy/i.test(message.text())) {
          problems.push(message.text());
        }
      });
      await page.goto(`${site.origin}/#/${route}`);
      return { page, context, problems };
    };

    return { siteOrigin: site.origin, agentOrigin: agent.origin, browser, openApp, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
