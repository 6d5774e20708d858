import { ConfirmDialogData } from '../../shared/confirm-dialog.component';
import { ConfirmService } from '../../shared/confirm.service';
import { AddPartitionsDialogComponent } from './add-partitions-dialog.component';
import { TEST_API } from '../../../testing/test-agent';
import { openDialog } from '../../../testing/dialog-test-kit';

const URL = `${TEST_API}/clusters/c-1/topics/orders/partitions`;
const TOO_FEW = 'Must be greater than the current count (3) and at most 10,000.';

describe('AddPartitionsDialogComponent', () => {
  function open(answer = true) {
    const confirm = vi.fn(async (_question: ConfirmDialogData) => answer);
    const kit = openDialog(
      AddPartitionsDialogComponent,
      {
        clusterId: 'c-1',
        topicName: 'orders',
        current: 3,
      },
      { close: vi.fn() },
      [{ provide: ConfirmService, useValue: { confirm } }],
    );
    const field = kit.element.querySelector<HTMLInputElement>('#partition-count')!;
    return { ...kit, field, confirm };
  }

  it('starts one above the current count', () => {
    const { field, element } = open();
    expect(field.value).toBe('4');
    expect(element.textContent).toContain('orders currently has 3 partitions.');
  });

  it.each([
    ['the current count', '3'],
    ['a smaller count', '1'],
    ['an empty field', ''],
    ['more than the agent takes', '10001'],
  ])('refuses %s with the message and sends nothing', (_case, value) => {
    const { field, type, click, element, http, ref } = open();
    type(field, value);
    click('Add partitions');
    expect(element.textContent).toContain(TOO_FEW);
    http.expectNone(URL);
    expect(ref.close).not.toHaveBeenCalled();
  });

  it.each([
    ['sends 1,000 once confirmed', true, [1000]],
    ['sends nothing when 1,000 is not confirmed', false, []],
  ])('asks before an unusual total: %s', async (_case, answer, sent) => {
    const { field, type, click, http, fixture, confirm } = open(answer);
    type(field, '1000');
    click('Add partitions');
    await fixture.whenStable();
    expect(confirm).toHaveBeenCalledWith(
      expect.objectContaining({
        title: 'Raise orders to 1,000 partitions?',
        message:
          '1,000 partitions is unusual — each costs file handles and memory on every broker.',
      }),
    );
    expect(http.match(URL).map((req) => req.request.body.totalCount)).toEqual(sent);
  });

  it('sends the new total, notifies and closes with true', () => {
    const { field, type, click, http, ref, toasts } = open();
    type(field, '6');
    click('Add partitions');
    const req = http.expectOne(URL);
    expect(req.request.body).toEqual({ totalCount: 6 });
    req.flush({});
    expect(toasts().at(-1)).toMatchObject({
      kind: 'success',
      title: 'Partitions added',
      detail: 'orders → 6 partitions',
    });
    expect(ref.close).toHaveBeenCalledWith(true);
  });

  it.each([
    [
      'the agent message',
      { message: 'Topic orders has 8 partitions already' },
      'Topic orders has 8 partitions already',
    ],
    ['the fallback without one', 'gateway down', 'Could not add partitions.'],
  ])('stays open on failure showing %s, ready to try again', (_case, body, shown) => {
    const { field, type, click, http, ref, element, render, button } = open();
    type(field, '6');
    click('Add partitions');
    http.expectOne(URL).flush(body, { status: 400, statusText: 'Bad Request' });
    render();
    expect(element.textContent).toContain(shown);
    expect(ref.close).not.toHaveBeenCalled();
    expect(field.value).toBe('6');
    expect(button('Add partitions').disabled).toBe(false);
  });
});
