import { HttpTestingController } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { TopicDetailComponent } from './topic-detail.component';
import { ConfigEntry } from '../../core/api.models';
import { TopicDetail } from './topic.models';
import { setUpAgentTest, TEST_API } from '../../../testing/test-agent';

const detail = (overrides: Partial<TopicDetail> = {}): TopicDetail => ({
  name: 'a/b c',
  internal: false,
  partitionCount: 1,
  replicationFactor: 3,
  underReplicatedPartitions: 1,
  offlinePartitions: 0,
  totalMessages: 1234,
  partitions: [
    {
      partition: 0,
      leader: 1,
      beginningOffset: 0,
      endOffset: 1234,
      messageCount: 1234,
      replicas: [1, 2, 3],
      inSyncReplicas: [1, 3],
    },
  ],
  configs: [],
  ...overrides,
});

describe('TopicDetailComponent', () => {
  let http: HttpTestingController;

  beforeEach(() => {
    http = setUpAgentTest([provideRouter([])]);
  });

  // The header's produce rate asks on its own; its display has its own tests.
  afterEach(() => {
    http.match((request) => request.url.endsWith('/rates'));
    http.verify();
  });

  function show(topicName = 'a/b c') {
    const fixture = TestBed.createComponent(TopicDetailComponent);
    fixture.componentRef.setInput('clusterId', 'c-1');
    fixture.componentRef.setInput('topicName', topicName);
    fixture.detectChanges();
    const element: HTMLElement = fixture.nativeElement;
    const answer = (body: object | null, status = 200) => {
      http
        .expectOne(`${TEST_API}/clusters/c-1/topics/a%2Fb%20c`)
        .flush(body, { status, statusText: status === 200 ? 'OK' : 'Failed' });
      fixture.detectChanges();
    };
    return { fixture, element, answer };
  }

  it('fetches the name encoded, shows it decoded, with its figures and replica states', () => {
    const { element, answer } = show();
    expect(element.textContent).toContain('Loading topic…');
    answer(detail());
    expect(element.querySelector('h1')!.textContent!.trim()).toBe('a/b c');
    expect(element.querySelector('header p')!.textContent!.replace(/\s+/g, ' ').trim()).toBe(
      '1 partitions · RF 3 · 1,234 messages · —',
    );
    const chips = [...element.querySelectorAll('app-topic-partitions .badge')];
    expect(chips.map((chip) => [chip.textContent!.trim(), chip.getAttribute('title')])).toEqual([
      ['1', 'In sync'],
      ['2', 'Out of sync'],
      ['3', 'In sync'],
    ]);
    expect(chips[1].classList).toContain('badge-danger');
  });

  it.each([
    [404, { message: 'nope' }, 'Topic not found.'],
    [500, { message: 'Broker down' }, 'Broker down'],
    [0, null, 'Could not load topic details.'],
  ])('tells a %i failure with %j as "%s"', (status, body, text) => {
    const { element, answer } = show();
    answer(body, status);
    expect(element.textContent).toContain(text);
  });

  it('never shows a sensitive value and marks read-only entries, on the configuration tab', () => {
    const entry = (name: string, value: string, flags: Partial<ConfigEntry>): ConfigEntry => ({
      name,
      value,
      source: 'DYNAMIC_TOPIC',
      isDefault: false,
      readOnly: false,
      sensitive: false,
      ...flags,
    });
    const { element, fixture, answer } = show();
    answer(
      detail({
        configs: [
          entry('sasl.jaas.config', 'secret-from-agent', { sensitive: true }),
          entry('message.format.version', '3.0', { readOnly: true, isDefault: true }),
          entry('retention.ms', '1000', {}),
        ],
      }),
    );
    const tab = [...element.querySelectorAll<HTMLButtonElement>('[role=tab]')].find(
      (b) => b.textContent!.trim() === 'Configuration',
    )!;
    tab.click();
    fixture.detectChanges();
    const rows = [...element.querySelectorAll('app-topic-config-table tbody tr')].map((row) =>
      [...row.querySelectorAll('td')].map((cell) =>
        [...cell.children].map((part) => part.textContent!.trim()).join(' '),
      ),
    );
    expect(rows).toEqual([
      ['sasl.jaas.config', '••••••', 'overridden'],
      ['message.format.version ro', '3.0', 'default'],
      ['retention.ms', '1000', 'overridden'],
    ]);
    expect(element.textContent).not.toContain('secret-from-agent');
  });
});
