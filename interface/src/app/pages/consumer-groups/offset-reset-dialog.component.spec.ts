import { TEST_API } from '../../../testing/test-agent';
import { openDialog } from '../../../testing/dialog-test-kit';
import { ResetPlan } from './consumer-group.models';
import { OffsetResetDialogComponent, OffsetResetDialogData } from './offset-reset-dialog.component';

const URL = `${TEST_API}/clusters/c-1/consumer-groups/team%2Forders/offsets/reset`;
const plan = (dryRun: boolean): ResetPlan => ({
  groupId: 'team/orders',
  dryRun,
  partitions: [
    { topic: 'orders', partition: 0, currentOffset: 120, newOffset: 0 },
    { topic: 'orders', partition: 1, currentOffset: null, newOffset: 0 },
  ],
});

describe('OffsetResetDialogComponent', () => {
  function open(memberCount = 0) {
    const data: OffsetResetDialogData = {
      clusterId: 'c-1',
      groupId: 'team/orders',
      topics: ['audit', 'orders'],
      memberCount,
    };
    const kit = openDialog(OffsetResetDialogComponent, data, { close: vi.fn() });
    const partitions = kit.element.querySelector<HTMLInputElement>('#reset-partitions')!;
    const topic = (name: string) =>
      [...kit.element.querySelectorAll('label')]
        .find((label) => label.textContent!.trim() === name)!
        .querySelector('input')!;
    return { ...kit, partitions, topic };
  }

  it('previews before → after, then applies the very same request and closes with the plan', () => {
    const { element, click, type, render, partitions, topic, http, ref, toasts, button } = open();
    expect(button('Reset offsets').disabled).toBe(true);
    topic('audit').click();
    type(partitions, '0-1');
    click('Preview');
    const preview = http.expectOne(URL);
    expect(preview.request.body).toEqual({
      topics: ['orders'],
      partitions: [0, 1],
      to: 'EARLIEST',
      timestamp: null,
      offset: null,
      shift: null,
      dryRun: true,
    });
    preview.flush(plan(true));
    render();
    const rows = [...element.querySelectorAll('section[aria-label="Preview"] tbody tr')];
    expect(rows.map((r) => r.textContent!.replace(/\s+/g, ' ').trim())).toEqual([
      'orders 0 120 → 0 -120',
      'orders 1 — → 0 new',
    ]);
    expect(ref.close).not.toHaveBeenCalled();

    click('Reset offsets');
    const apply = http.expectOne(URL);
    expect(apply.request.body).toEqual({ ...preview.request.body, dryRun: false });
    apply.flush(plan(false));
    expect(toasts().at(-1)).toMatchObject({
      kind: 'success',
      title: 'Offsets reset',
      detail: 'team/orders · 2 partitions',
    });
    expect(ref.close).toHaveBeenCalledWith(plan(false));
  });

  it('drops the preview when a field changes, so only a previewed plan can be applied', () => {
    const { element, click, type, render, partitions, http, button } = open();
    click('Preview');
    http.expectOne(URL).flush(plan(true));
    render();
    expect(button('Reset offsets').disabled).toBe(false);
    type(partitions, '1');
    expect(element.querySelector('section[aria-label="Preview"]')).toBeNull();
    expect(button('Reset offsets').disabled).toBe(true);
  });

  it('shows what is wrong with the fields or the agent’s reason, and stays open', () => {
    const { element, click, type, render, partitions, http, ref } = open();
    type(partitions, 'three');
    click('Preview');
    http.expectNone(URL);
    expect(element.querySelector('[role="alert"]')!.textContent).toContain('Partitions:');

    type(partitions, '7');
    click('Preview');
    http
      .expectOne(URL)
      .flush(
        { message: 'Topic orders has partitions 0 to 1; partitions [7] go beyond them' },
        { status: 400, statusText: 'Bad Request' },
      );
    render();
    expect(element.querySelector('[role="alert"]')!.textContent).toContain('go beyond them');
    expect(ref.close).not.toHaveBeenCalled();
  });

  it('explains instead of trying while the group has members', () => {
    const { element, button, click, http } = open(2);
    expect(element.querySelector('[role="note"]')!.textContent).toContain(
      'This group has 2 active members.',
    );
    expect(button('Preview').disabled).toBe(true);
    expect(button('Reset offsets').disabled).toBe(true);
    click('Preview');
    http.expectNone(URL);
  });
});
