import { ConfirmDialogData } from '../../shared/confirm-dialog.component';
import { ConfirmService } from '../../shared/confirm.service';
import { TEST_API } from '../../../testing/test-agent';
import { openDialog } from '../../../testing/dialog-test-kit';
import { TopicFormDialogComponent } from './topic-form-dialog.component';

const URL = `${TEST_API}/clusters/c-1/topics`;
const NAME_RULE = "Required — letters, digits, '.', '_' and '-' only (max 249 chars).";

describe('TopicFormDialogComponent', () => {
  function open(answer = true) {
    const confirm = vi.fn(async (_question: ConfirmDialogData) => answer);
    const kit = openDialog(TopicFormDialogComponent, { clusterId: 'c-1' }, { close: vi.fn() }, [
      { provide: ConfirmService, useValue: { confirm } },
    ]);
    const byId = (id: string) => kit.element.querySelector<HTMLInputElement>(`#${id}`)!;
    const configInputs = (label: string) => [
      ...kit.element.querySelectorAll<HTMLInputElement>(`input[aria-label="${label}"]`),
    ];
    return { ...kit, byId, configInputs, confirm };
  }

  it.each([
    ['empty', ''],
    ['with a space', 'my topic'],
    ['with a colon', 'a:b'],
    ['250 characters long', 'a'.repeat(250)],
  ])('refuses a name %s with the name message and sends nothing', (_case, name) => {
    const { byId, type, click, element, http } = open();
    type(byId('topic-name'), name);
    click('Create topic');
    expect(element.textContent).toContain(NAME_RULE);
    http.expectNone(URL);
  });

  it.each([
    ['no partitions', 'topic-partitions', '0'],
    ['more partitions than the agent takes', 'topic-partitions', '10001'],
    ['an empty replication factor', 'topic-rf', ''],
    ['a replication factor over 32', 'topic-rf', '33'],
  ])('blocks creation with %s and says the bounds', (_case, id, value) => {
    const { byId, type, click, element, http } = open();
    type(byId('topic-name'), 'orders');
    type(byId(id), value);
    click('Create topic');
    http.expectNone(URL);
    expect(element.textContent).not.toContain(NAME_RULE);
    expect(element.textContent).toContain('Partitions 1–10,000, replication factor 1–32.');
  });

  it('blocks creation while an override key is empty', () => {
    const { byId, type, click, http } = open();
    type(byId('topic-name'), 'orders');
    click('Add');
    click('Create topic');
    http.expectNone(URL);
  });

  it('sends trimmed name, counts and overrides (blank keys skipped, later key wins), then closes with the record', () => {
    const { byId, type, click, configInputs, http, ref, toasts } = open();
    type(byId('topic-name'), 'orders.events');
    type(byId('topic-partitions'), '6');
    click('Add');
    click('Add');
    click('Add');
    const [k1, k2, k3] = configInputs('Config key');
    const [v1, v2, v3] = configInputs('Config value');
    type(k1, 'retention.ms');
    type(v1, '1000');
    type(k2, '   ');
    type(v2, 'ignored');
    type(k3, ' retention.ms ');
    type(v3, ' 2000');
    click('Create topic');
    const req = http.expectOne(URL);
    expect(req.request.body).toEqual({
      name: 'orders.events',
      partitions: 6,
      replicationFactor: 1,
      configs: { 'retention.ms': ' 2000' },
    });
    req.flush({ name: 'orders.events' });
    expect(toasts().at(-1)).toMatchObject({
      kind: 'success',
      title: 'Topic created',
      detail: 'orders.events',
    });
    expect(ref.close).toHaveBeenCalledWith({ name: 'orders.events' });
  });

  it.each([
    ['999 partitions without asking', '999', true, null],
    [
      '1,000 partitions once confirmed',
      '1000',
      true,
      '1,000 partitions is unusual — each costs file handles and memory on every broker.',
    ],
    [
      'nothing when 10,000 partitions are not confirmed',
      '10000',
      false,
      '10,000 partitions is unusual — each costs file handles and memory on every broker.',
    ],
  ])('creates %s', async (_case, partitions, answer, asked) => {
    const { byId, type, click, http, fixture, confirm } = open(answer);
    type(byId('topic-name'), 'wide');
    type(byId('topic-partitions'), partitions);
    click('Create topic');
    await fixture.whenStable();
    expect(confirm.mock.calls.map(([data]) => data.message)).toEqual(asked ? [asked] : []);
    const sent = http.match(URL);
    expect(sent.map((req) => req.request.body.partitions)).toEqual(
      answer ? [Number(partitions)] : [],
    );
  });

  it('removes a config row', () => {
    const { byId, type, click, configInputs, http } = open();
    type(byId('topic-name'), 'orders');
    click('Add');
    type(configInputs('Config key')[0], 'retention.ms');
    click('Remove config');
    click('Create topic');
    expect(http.expectOne(URL).request.body.configs).toEqual({});
  });

  it.each([
    [
      'the agent message',
      { message: 'Topic orders already exists' },
      'Topic orders already exists',
    ],
    ['the fallback without one', null, 'Could not create the topic.'],
  ])('stays open on failure showing %s', (_case, body, shown) => {
    const { byId, type, click, render, element, http, ref, button } = open();
    type(byId('topic-name'), 'orders');
    click('Create topic');
    expect(button('Creating…').getAttribute('aria-disabled')).toBe('true');
    http.expectOne(URL).flush(body, { status: 409, statusText: 'Conflict' });
    render();
    expect(element.textContent).toContain(shown);
    expect(byId('topic-name').value).toBe('orders');
    expect(ref.close).not.toHaveBeenCalled();
  });
});
