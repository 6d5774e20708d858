import { Dialog } from '@angular/cdk/dialog';
import { Subject, firstValueFrom } from 'rxjs';
import { ConfigEntry } from '../../core/api.models';
import { ConfigDialogData } from '../../shared/config-dialog.component';
import { BrokerDetailComponent } from './broker-detail.component';
import { aBroker } from '../../../testing/broker-fixtures';
import { showWith } from '../../../testing/page-test-kit';

const entry = (name: string, source: string, fields: Partial<ConfigEntry> = {}): ConfigEntry => ({
  name,
  value: '1',
  source,
  isDefault: source === 'DEFAULT',
  readOnly: false,
  sensitive: false,
  ...fields,
});

describe('BrokerDetailComponent', () => {
  let opened: ConfigDialogData | undefined;
  let closed: Subject<ConfigEntry[] | undefined>;

  function show() {
    opened = undefined;
    closed = new Subject();
    const dialog = {
      open: (_: unknown, config: { data: ConfigDialogData }) => {
        opened = config.data;
        return { closed };
      },
    };
    const shown = showWith(BrokerDetailComponent, { clusterId: 'c-1', brokerId: '2' }, [
      { provide: Dialog, useValue: dialog },
    ]);
    shown.answer('/clusters/c-1/brokers', [aBroker(1), aBroker(2, { controller: true })]);
    shown.answer('/clusters/c-1/brokers/2/config', [
      entry('log.retention.hours', 'DEFAULT'),
      entry('message.max.bytes', 'DYNAMIC_BROKER'),
      entry('min.insync.replicas', 'STATIC_BROKER'),
      entry('node.id', 'STATIC_BROKER', { readOnly: true }),
      entry('num.io.threads', 'DYNAMIC_DEFAULT_BROKER'),
      entry('ssl.key.password', 'DYNAMIC_BROKER', { sensitive: true, value: null }),
    ]);
    return shown;
  }

  it('shows the broker and where each configuration value comes from, never a sensitive one', () => {
    const { element, text } = show();
    const badges = [...element.querySelectorAll('header .badge')].map((b) => b.textContent!.trim());
    expect(badges).toEqual(['online', 'controller']);
    expect(element.querySelector('h1')!.textContent).toBe('Broker 2');
    const sources = [...element.querySelectorAll('table[aria-label="Configuration"] tbody tr')].map(
      (row) => row.querySelectorAll('td')[2].textContent!.trim(),
    );
    expect(sources).toEqual([
      'default',
      'dynamic broker',
      'static broker',
      'static broker',
      'dynamic default broker',
      'dynamic broker',
    ]);
    expect(text()).toContain('••••••');
  });

  it("offers only the broker's own dynamic values for editing and sends the change to that broker", async () => {
    const { element, fixture, http, text } = show();
    [...element.querySelectorAll('button')]
      .find((b) => b.textContent!.includes('Edit configuration'))!
      .click();
    expect(opened!.subject).toBe('Broker 2');
    expect(opened!.overrides.map((e) => e.name)).toEqual(['message.max.bytes']);

    const sent = firstValueFrom(opened!.apply({ set: {}, reset: ['message.max.bytes'] }));
    const req = http.expectOne((r) => r.url.endsWith('/clusters/c-1/brokers/2/config'));
    expect(req.request.method).toBe('PUT');
    expect(req.request.body).toEqual({ set: {}, reset: ['message.max.bytes'] });
    const after = [entry('message.max.bytes', 'DEFAULT')];
    req.flush(after);
    closed.next((await sent) as ConfigEntry[]);
    fixture.detectChanges();
    expect(text()).not.toContain('dynamic broker');
  });
});
