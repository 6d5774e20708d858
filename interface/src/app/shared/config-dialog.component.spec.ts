import { TestBed } from '@angular/core/testing';
import { ConfigEntry, ConfigUpdate } from '../core/api.models';
import { TEST_API } from '../../testing/test-agent';
import { openDialog } from '../../testing/dialog-test-kit';
import { TopicService } from '../pages/topics/topic.service';
import { ConfigDialogComponent } from './config-dialog.component';

const URL = `${TEST_API}/clusters/c-1/topics/a%2Fb/config`;
const NO_OVERRIDES = 'Nothing to change here.';
const entry = (
  name: string,
  value: string | null,
  flags: Partial<ConfigEntry> = {},
): ConfigEntry => ({
  name,
  value,
  source: 'DYNAMIC_TOPIC',
  isDefault: false,
  readOnly: false,
  sensitive: false,
  ...flags,
});

describe('ConfigDialogComponent', () => {
  /** Opened as the topic page opens it, sending through the real topic client. */
  function open(overrides: ConfigEntry[]) {
    const kit = openDialog(
      ConfigDialogComponent,
      {
        subject: 'a/b',
        overrides,
        noOverridesText: NO_OVERRIDES,
        apply: (update: ConfigUpdate) =>
          TestBed.inject(TopicService).updateConfig('c-1', 'a/b', update),
      },
      { close: vi.fn() },
    );
    const field = (label: string) =>
      kit.element.querySelector<HTMLInputElement>(`input[aria-label="${label}"]`)!;
    return { ...kit, field };
  }

  it('says so when the opener offers nothing to change', () => {
    const { element } = open([]);
    expect(element.textContent).toContain(NO_OVERRIDES);
    expect(element.querySelectorAll('input[type=checkbox]').length).toBe(0);
  });

  it('closes with "No changes" and sends nothing when a value was changed back', () => {
    const { field, type, click, http, ref, toasts } = open([entry('retention.ms', '60000')]);
    type(field('retention.ms'), '1');
    type(field('retention.ms'), '60000');
    click('Apply changes');
    http.expectNone(URL);
    expect(toasts().at(-1)).toMatchObject({
      kind: 'info',
      title: 'No changes',
      detail: 'Nothing to apply.',
    });
    expect(ref.close).toHaveBeenCalledWith();
  });

  it('sends a changed value, a reset and an addition, then notifies and closes with the answer', () => {
    const { element, field, type, click, render, http, ref, toasts } = open([
      entry('retention.ms', '60000'),
      entry('cleanup.policy', 'compact'),
      entry('max.message.bytes', '1000'),
    ]);
    type(field('retention.ms'), '');
    const resets = element.querySelectorAll<HTMLInputElement>('input[type=checkbox]');
    resets[1].click();
    render();
    expect(field('cleanup.policy').disabled).toBe(true);
    click('Add');
    type(field('New config key'), ' segment.ms ');
    type(field('New config value'), '5000');
    click('Add');
    click('Apply changes');
    const req = http.expectOne(URL);
    expect(req.request.method).toBe('PUT');
    expect(req.request.body).toEqual({
      set: { 'retention.ms': '', 'segment.ms': '5000' },
      reset: ['cleanup.policy'],
    });
    req.flush({ updated: true });
    expect(toasts().at(-1)).toMatchObject({
      kind: 'success',
      title: 'Configuration updated',
      detail: 'a/b',
    });
    expect(ref.close).toHaveBeenCalledWith({ updated: true });
  });

  it('stays open with the agent message on failure and keeps what was typed', () => {
    const { field, type, click, render, http, ref, element } = open([
      entry('retention.ms', '60000'),
    ]);
    type(field('retention.ms'), 'soon');
    click('Apply changes');
    http
      .expectOne(URL)
      .flush(
        { message: 'Invalid value soon for retention.ms' },
        { status: 400, statusText: 'Bad Request' },
      );
    render();
    expect(element.textContent).toContain('Invalid value soon for retention.ms');
    expect(field('retention.ms').value).toBe('soon');
    expect(ref.close).not.toHaveBeenCalled();
  });
});
