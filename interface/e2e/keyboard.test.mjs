// The main path with the keyboard alone, against the real agent and the sandbox broker: register
// the cluster, create a topic, produce, browse with the arrow keys. Every stop of the focus must
// show where it is.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { SANDBOX_BOOTSTRAP } from './agent-api.mjs';
import { startHarness } from './harness.mjs';
import { deleteTopicsTagged, runTag } from './topic-fixtures.mjs';

/** More stops than any page has before its last control. */
const MOST_STOPS = 60;

const isFocused = (target) => target.evaluate((element) => element === document.activeElement);

/**
 * Presses `key` (Tab or Shift+Tab) until `target` has the focus, checking at every stop that the
 * focused element shows a focus ring. Past either end of the page the focus rests on the body.
 */
async function tabTo(page, target, key = 'Tab') {
  await target.waitFor();
  for (let stop = 0; stop < MOST_STOPS; stop++) {
    if (await isFocused(target)) return;
    await page.keyboard.press(key);
    const ringless = await page.evaluate(() => {
      const focused = document.activeElement;
      if (focused === document.body) return null;
      const style = getComputedStyle(focused);
      const ring =
        (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0) ||
        style.boxShadow !== 'none';
      return ring ? null : focused.outerHTML.slice(0, 160);
    });
    assert.equal(ringless, null, 'the focused element shows no focus ring');
  }
  assert.fail(`${key} never reached ${target}`);
}

const focusedText = (page) => page.evaluate(() => document.activeElement.textContent.trim());

describe('keyboard only', () => {
  const tag = runTag();
  const topic = `e2e-${tag}-keys`;
  let harness;
  let clusterId;

  before(async () => {
    harness = await startHarness();
  });

  after(async () => {
    if (clusterId) await deleteTopicsTagged(harness.agentOrigin, clusterId, tag);
    await harness?.stop();
  });

  it('registers a cluster, creates a topic, produces and browses with Tab, Enter, typing and arrows', async () => {
    const { page, context, problems } = await harness.openApp({ route: 'clusters' });
    const { keyboard } = page;
    const dialog = page.getByRole('dialog');
    await page.getByText('No clusters yet').waitFor();

    await tabTo(page, page.getByRole('button', { name: 'Add cluster' }).first());
    await keyboard.press('Enter');
    await tabTo(page, dialog.getByLabel('Name'));
    await keyboard.type(`Keys ${tag}`);
    await tabTo(page, dialog.getByLabel('Bootstrap servers'));
    await keyboard.type(SANDBOX_BOOTSTRAP);
    await tabTo(page, dialog.getByRole('button', { name: 'Add cluster' }));
    await keyboard.press('Enter');
    await dialog.waitFor({ state: 'detached' });

    const agentToggle = page.getByRole('button', { name: /^Local agent/ });
    await tabTo(page, agentToggle, 'Shift+Tab');
    await keyboard.press('Enter');
    await tabTo(page, page.getByRole('menuitem', { name: 'Change address' }));
    await keyboard.press('Escape');
    await page.getByRole('menu').waitFor({ state: 'detached' });
    assert.ok(await isFocused(agentToggle), 'Escape gives the focus back to the menu button');

    await tabTo(page, page.getByRole('button', { name: 'Open cluster' }));
    await keyboard.press('Enter');
    await page.waitForURL(/\/clusters\/[^/]+\/overview$/);
    clusterId = page.url().split('/').at(-2);
    // Back up to the side bar, which comes before the content.
    await tabTo(page, page.getByRole('link', { name: 'Topics', exact: true }), 'Shift+Tab');
    await keyboard.press('Enter');
    await page.getByRole('heading', { name: 'Topics', exact: true }).waitFor();

    await tabTo(page, page.getByRole('button', { name: 'New topic' }));
    await keyboard.press('Enter');
    await tabTo(page, dialog.getByLabel('Name'));
    await keyboard.type(topic);
    await tabTo(page, dialog.getByRole('button', { name: 'Create topic' }));
    await keyboard.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    await tabTo(page, page.getByRole('searchbox', { name: 'Search topics' }));
    await keyboard.type(topic);
    await tabTo(page, page.getByRole('link', { name: topic, exact: true }));
    await keyboard.press('Enter');
    await page.getByRole('heading', { name: topic, exact: true }).waitFor();

    await tabTo(page, page.getByRole('button', { name: 'Produce' }));
    await keyboard.press('Enter');
    await page.getByRole('heading', { name: `Produce to ${topic}` }).waitFor();
    await tabTo(page, page.getByLabel('Value', { exact: true }));
    await keyboard.type('{"n":1}');
    for (const offset of [0, 1]) {
      await tabTo(page, page.getByRole('button', { name: 'Produce message' }));
      await keyboard.press('Enter');
      await page.getByRole('main').getByText(`partition 0 · offset ${offset}`).waitFor();
    }

    await tabTo(page, page.getByRole('link', { name: '← Back to messages' }), 'Shift+Tab');
    await keyboard.press('Enter');
    await page.getByText('2 records').waitFor();
    // The detail follows the selection on the next rendering, so wait for it rather than read it.
    const detailShows = (offset) =>
      page.locator('app-message-detail').getByText(`offset ${offset}`, { exact: true }).waitFor();
    const rows = page.locator('app-message-list .row');
    // The list is one stop, on the selected (newest) record.
    await tabTo(page, rows.nth(0));
    await detailShows(1);
    await keyboard.press('ArrowDown');
    assert.match(await focusedText(page), /^0:0/);
    // Like the detail, the selection is marked on the next rendering.
    await rows.nth(1).and(page.locator('[aria-current="true"]')).waitFor();
    await detailShows(0);
    await keyboard.press('ArrowDown');
    assert.match(await focusedText(page), /^0:0/);
    await keyboard.press('ArrowUp');
    assert.match(await focusedText(page), /^0:1/);
    await detailShows(1);
    await keyboard.press('End');
    await detailShows(0);
    await keyboard.press('Tab');
    assert.equal(
      await rows.evaluateAll((all) => all.includes(document.activeElement)),
      false,
      'Tab leaves the list in one step',
    );

    assert.deepEqual(problems, []);
    await context.close();
  });
});
