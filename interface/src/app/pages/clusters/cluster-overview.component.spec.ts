import { Dialog } from '@angular/cdk/dialog';
import { HttpErrorResponse } from '@angular/common/http';
import { ComponentFixture, TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { Subject } from 'rxjs';
import { ToastService } from '../../core/toast.service';
import { ClusterOverviewComponent } from './cluster-overview.component';
import { aCluster } from '../../../testing/cluster-fixtures';
import { ConfigEntry } from '../../core/api.models';
import { Cluster, ClusterOverview, ConnectionTestResult } from './cluster.models';
import { ClusterService } from './cluster.service';

const entry = (name: string, fields: Partial<ConfigEntry> = {}): ConfigEntry => ({
  name,
  value: 'v',
  source: 'DEFAULT',
  isDefault: true,
  readOnly: false,
  sensitive: false,
  ...fields,
});

function anOverview(overrides: Partial<ClusterOverview> = {}): ClusterOverview {
  return {
    kafkaClusterId: 'k-1',
    controllerId: 1,
    brokerCount: 1,
    brokers: [{ id: 1, host: 'b1', port: 9092, rack: 'r1', controller: true }],
    controllers: [{ id: 1, host: 'b1', port: 9095, leader: true }],
    configs: [entry('log.retention.hours'), entry('Log.Retention.Bytes'), entry('num.io.threads')],
    ...overrides,
  };
}

describe('ClusterOverviewComponent', () => {
  let fixture: ComponentFixture<ClusterOverviewComponent>;
  let page: ClusterOverviewComponent;
  let calls: {
    get: Subject<Cluster>[];
    overview: Subject<ClusterOverview>[];
    test: Subject<ConnectionTestResult>[];
  };
  let dialogClosed: Subject<Cluster | undefined>;

  beforeEach(async () => {
    calls = { get: [], overview: [], test: [] };
    const answer =
      <T>(list: Subject<T>[]) =>
      () => {
        const subject = new Subject<T>();
        list.push(subject);
        return subject;
      };
    dialogClosed = new Subject();
    TestBed.configureTestingModule({
      providers: [
        provideRouter([]),
        {
          provide: ClusterService,
          useValue: {
            get: answer(calls.get),
            overview: answer(calls.overview),
            testExisting: answer(calls.test),
          },
        },
        { provide: Dialog, useValue: { open: () => ({ closed: dialogClosed }) } },
      ],
    });
    fixture = TestBed.createComponent(ClusterOverviewComponent);
    page = fixture.componentInstance;
    fixture.componentRef.setInput('clusterId', 'c-1');
    fixture.detectChanges();
  });

  const text = () => (fixture.nativeElement as HTMLElement).textContent!.replace(/\s+/g, ' ');
  const rows = (table: string) =>
    [
      ...(fixture.nativeElement as HTMLElement).querySelectorAll(
        `table[aria-label="${table}"] tbody tr`,
      ),
    ].map((row) => [...row.querySelectorAll('td')].map(cellText));
  /** A cell's words; a key and its badge are separate elements without a space between them. */
  const cellText = (cell: Element) =>
    (cell.children.length ? [...cell.children] : [cell])
      .map((part) => part.textContent!.trim())
      .join(' ');
  const show = (cluster: Cluster, overview?: ClusterOverview) => {
    calls.get[0].next(cluster);
    if (overview) calls.overview[0].next(overview);
    fixture.detectChanges();
  };

  it('asks for the registration and the live state at once, loading until the registration is there', () => {
    expect([calls.get.length, calls.overview.length]).toEqual([1, 1]);
    expect(text()).toContain('Loading cluster…');
    show(aCluster({ name: 'Prod' }));
    expect(text()).toContain('Prod');
    expect(text()).toContain('Contacting brokers…');
  });

  it('shows an empty page when the registration cannot be read', () => {
    calls.get[0].error(new HttpErrorResponse({ status: 404 }));
    fixture.detectChanges();
    expect([page.loading(), text().trim()]).toEqual([false, '']);
  });

  it.each([
    {
      case: 'a broker without rack and a known controller',
      overview: anOverview({
        brokers: [{ id: 2, host: 'b2', port: 9092, rack: null, controller: false }],
      }),
      brokers: [['2', 'b2', '9092', '—', '']],
      controllers: [['1', 'b1', '9095', 'active']],
      figures: 'Controller 1',
      note: false,
    },
    {
      case: 'a dynamic quorum without addresses and no controller id',
      overview: anOverview({
        controllerId: null,
        controllers: [{ id: 3, host: null, port: null, leader: false }],
      }),
      brokers: [['1', 'b1', '9092', 'r1', 'controller']],
      controllers: [['3', '—', '—', '']],
      figures: 'Controller —',
      note: true,
    },
    {
      case: 'no quorum at all',
      overview: anOverview({ controllers: [] }),
      brokers: [['1', 'b1', '9092', 'r1', 'controller']],
      controllers: [],
      figures: 'Brokers 1',
      note: false,
    },
  ])('draws $case', ({ overview, brokers, controllers, figures, note }) => {
    show(aCluster(), overview);
    expect(rows('Brokers')).toEqual(brokers);
    expect(rows('Controllers')).toEqual(controllers);
    expect(text().includes('Controllers')).toBe(controllers.length > 0);
    expect(text()).toContain(figures);
    expect(
      text().includes(
        "This cluster bootstraps its quorum dynamically, so it doesn't publish controller addresses.",
      ),
    ).toBe(note);
  });

  it.each([
    {
      body: { message: 'No answer from b1:9092 within 10 s', error: 'Gateway Timeout' },
      shown: 'No answer from b1:9092 within 10 s',
    },
    { body: null, shown: 'Could not reach the cluster.' },
  ])('shows "$shown" when the live state cannot be read, in both tabs', ({ body, shown }) => {
    show(aCluster({ name: 'Prod' }));
    calls.overview[0].error(new HttpErrorResponse({ status: 504, error: body }));
    fixture.detectChanges();
    expect(text()).toContain(`Cluster unreachable ${shown}`);
    page.tab.set('config');
    fixture.detectChanges();
    expect(text()).toContain(shown);
    expect(text()).toContain('Prod');
  });

  it('filters the configuration by key in any letter case, ignoring blanks, and masks sensitive values', () => {
    show(
      aCluster(),
      anOverview({
        configs: [
          entry('log.retention.hours', { isDefault: false, readOnly: true }),
          entry('Log.Retention.Bytes'),
          entry('num.io.threads'),
          entry('ssl.key.password', { sensitive: true, value: 'leaked?' }),
        ],
      }),
    );
    page.tab.set('config');
    page.configFilter.set('  LOG.RETENTION ');
    fixture.detectChanges();
    expect(page.filteredConfigs().map((e) => e.name)).toEqual([
      'log.retention.hours',
      'Log.Retention.Bytes',
    ]);
    expect(rows('Configuration')).toEqual([
      ['log.retention.hours ro', 'v', 'overridden'],
      ['Log.Retention.Bytes', 'v', 'default'],
    ]);

    page.configFilter.set('');
    fixture.detectChanges();
    expect(rows('Configuration').at(-1)).toEqual(['ssl.key.password', '••••••', 'default']);
    expect(text()).not.toContain('leaked?');
  });

  it('lists no configuration before the live state arrives', () => {
    expect(page.filteredConfigs()).toEqual([]);
  });

  it('refreshes the brokers after a successful test, and only notifies after a failed one', () => {
    show(aCluster(), anOverview());
    const toasts = TestBed.inject(ToastService);

    page.test();
    expect(page.testing()).toBe(true);
    calls.test[0].next({
      success: false,
      message: 'Timed out',
      kafkaClusterId: '',
      brokerCount: 0,
      durationMs: 10_000,
    });
    expect(page.testing()).toBe(false);
    expect(calls.overview.length).toBe(1);
    expect(page.overview()).not.toBeNull();

    page.test();
    calls.test[1].next({
      success: true,
      message: 'Connected to 1 broker',
      kafkaClusterId: 'k-1',
      brokerCount: 1,
      durationMs: 42,
    });
    fixture.detectChanges();
    expect(calls.overview.length).toBe(2);
    expect(text()).toContain('Contacting brokers…');
    expect(toasts.toasts().map((t) => [t.kind, t.title, t.detail])).toEqual([
      ['error', 'Connection failed', 'Timed out'],
      ['success', 'Connected', '1 brokers · 42ms'],
    ]);
  });

  it('takes the saved registration from the edit dialog at once and reads the live state again', () => {
    show(aCluster({ name: 'Old' }), anOverview());
    page.edit();
    dialogClosed.next(aCluster({ name: 'New', description: 'renamed' }));
    fixture.detectChanges();
    expect(text()).toContain('New');
    expect(text()).toContain('renamed');
    expect(calls.overview.length).toBe(2);
  });

  it('changes nothing when the edit dialog is closed without a result', () => {
    show(aCluster({ name: 'Old' }), anOverview());
    page.edit();
    dialogClosed.next(undefined);
    expect([page.cluster()!.name, calls.overview.length]).toEqual(['Old', 1]);
  });

  it('reads everything again for another cluster id', async () => {
    show(aCluster(), anOverview());
    fixture.componentRef.setInput('clusterId', 'c-2');
    fixture.detectChanges();
    expect([calls.get.length, calls.overview.length, page.loading(), page.overview()]).toEqual([
      2,
      2,
      true,
      null,
    ]);
    // An answer for the old id that arrives late is not shown.
    calls.overview[0].next(anOverview({ kafkaClusterId: 'stale' }));
    expect(page.overview()).toBeNull();
  });
});
