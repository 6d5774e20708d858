// Interface figures: raw and Brotli size of the production build, and the time from navigation to
// the first cluster card in headless Chromium, against the real agent. Prints one JSON line.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';

const [root, bootstrap, runs = '5'] = process.argv.slice(2);
const ui = join(root, 'interface');
const dist = join(ui, 'dist/orvek/browser');
const { chromium } = createRequire(join(ui, 'package.json'))('playwright-core');
const { startStaticServer } = await import(pathToFileURL(join(ui, 'e2e/static-server.mjs')));
const { startAgent } = await import(pathToFileURL(join(ui, 'e2e/agent-process.mjs')));

const CHROMIUM_FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

function files(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? files(path) : [path];
  });
}

let raw = 0;
let brotli = 0;
for (const file of files(dist)) {
  const bytes = readFileSync(file);
  raw += bytes.length;
  brotli += brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
}

const site = await startStaticServer(dist);
const agent = await startAgent(site.origin);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS });
const renderMs = [];
try {
  const registered = await fetch(`${agent.origin}/api/v1/clusters`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: 'Bench broker', bootstrapServers: bootstrap, color: '', securityProtocol: 'PLAINTEXT' }),
  });
  if (registered.status !== 201) throw new Error(`registration answered ${registered.status}`);
  for (let i = 0; i <= Number(runs); i++) {
    // A fresh context each time: empty cache and local storage, as on a first start.
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript((url) => {
      localStorage.setItem('orvek.backendUrl', url);
      new MutationObserver((_, observer) => {
        if (document.querySelector('app-cluster-card')) {
          console.debug(`first card ${performance.now()}`);
          observer.disconnect();
        }
      }).observe(document, { childList: true, subtree: true });
    }, agent.origin);
    const page = await context.newPage();
    // Told through the console: waiting on a selector would put the driver's own script (about 20 ms to
    // compile) on the page's main thread while it is still rendering.
    const firstCard = page.waitForEvent('console', {
      predicate: (message) => message.text().startsWith('first card '),
      timeout: 60_000,
    });
    await page.goto(`${site.origin}/#/`);
    const ms = Number((await firstCard).text().slice('first card '.length));
    if (i > 0) renderMs.push(ms); // the first run warms the disk cache
    await context.close();
  }
} finally {
  await browser.close();
  await agent.stop();
  await site.stop();
}
console.log(JSON.stringify({ raw, brotli, renderMs }));
