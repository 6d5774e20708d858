import { Dialog } from '@angular/cdk/dialog';
import { HttpTestingController } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { of } from 'rxjs';
import { ToastService } from '../../core/toast.service';
import { ConfirmService } from '../../shared/confirm.service';
import { NamePromptData } from '../../shared/name-prompt-dialog.component';
import { TopicActionsService } from './topic-actions.service';
import { setUpAgentTest, TEST_API } from '../../../testing/test-agent';

const TOPIC = `${TEST_API}/clusters/c-1/topics/orders`;

describe('TopicActionsService', () => {
  /** What the name prompt closes with, and what the confirmation answers. */
  let prompted: string | undefined;
  let confirmed: boolean;
  const promptData: NamePromptData[] = [];
  let actions: TopicActionsService;
  let http: HttpTestingController;
  let toasts: ToastService;

  beforeEach(() => {
    promptData.length = 0;
    http = setUpAgentTest([
      {
        provide: Dialog,
        useValue: {
          open: (_view: unknown, config: { data: NamePromptData }) => {
            promptData.push(config.data);
            return { closed: of(prompted) };
          },
        },
      },
      { provide: ConfirmService, useValue: { confirm: async () => confirmed } },
    ]);
    actions = TestBed.inject(TopicActionsService);
    toasts = TestBed.inject(ToastService);
  });

  afterEach(() => http.verify());

  const settle = () => new Promise((done) => setTimeout(done));

  it.each([
    ['the prompt is cancelled', undefined],
    ['the name is unchanged', 'orders'],
  ])('renames nothing when %s', async (_case, answer) => {
    prompted = answer;
    expect(await actions.rename('c-1', 'orders')).toBeNull();
    http.expectNone(() => true);
    expect(promptData[0]).toMatchObject({
      initialValue: 'orders',
      confirmLabel: 'Rename',
      danger: true,
    });
  });

  it('renames to the answer name and notifies', async () => {
    prompted = 'orders-v2';
    const renamed = actions.rename('c-1', 'orders');
    await settle();
    const req = http.expectOne(`${TOPIC}/rename`);
    expect(req.request.body).toEqual({ newName: 'orders-v2' });
    req.flush({ name: 'orders-v2' });
    expect(await renamed).toBe('orders-v2');
    expect(toasts.toasts().at(-1)).toMatchObject({
      title: 'Topic renamed',
      detail: 'orders → orders-v2',
    });
  });

  it('offers "{name}-copy" for a clone and resolves to null without a success when the agent refuses', async () => {
    prompted = 'orders-copy';
    const cloned = actions.clone('c-1', 'orders');
    await settle();
    expect(promptData[0]).toMatchObject({ title: 'Clone “orders”', initialValue: 'orders-copy' });
    http
      .expectOne(`${TOPIC}/clone`)
      .flush({ message: 'exists' }, { status: 409, statusText: 'Conflict' });
    expect(await cloned).toBeNull();
    expect(toasts.toasts().some((t) => t.kind === 'success')).toBe(false);
  });

  it('deletes only after confirmation', async () => {
    confirmed = false;
    expect(await actions.delete('c-1', 'orders')).toBe(false);
    http.expectNone(() => true);

    confirmed = true;
    const deleted = actions.delete('c-1', 'orders');
    await settle();
    http
      .expectOne({ method: 'DELETE', url: TOPIC })
      .flush(null, { status: 204, statusText: 'No Content' });
    expect(await deleted).toBe(true);
    expect(toasts.toasts().at(-1)).toMatchObject({ title: 'Topic deleted', detail: 'orders' });
  });
});
