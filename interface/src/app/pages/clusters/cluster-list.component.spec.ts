import { ComponentFixture, TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { Subject, of } from 'rxjs';
import { ToastService } from '../../core/toast.service';
import { ConfirmService } from '../../shared/confirm.service';
import { ClusterListComponent } from './cluster-list.component';
import { ClusterListStore } from './cluster-list.store';
import { aCluster } from '../../../testing/cluster-fixtures';
import { ConnectionTestResult } from './cluster.models';
import { ClusterService } from './cluster.service';

describe('ClusterListComponent', () => {
  let fixture: ComponentFixture<ClusterListComponent>;
  let page: ClusterListComponent;
  let list: ReturnType<typeof vi.fn>;
  let remove: ReturnType<typeof vi.fn>;
  let tests: Subject<ConnectionTestResult>[];
  let confirmed: boolean;

  beforeEach(() => {
    vi.useFakeTimers();
    tests = [];
    confirmed = false;
    list = vi.fn(() =>
      of({
        content: [aCluster({ id: 'a', name: 'Alpha' }), aCluster({ id: 'b', name: 'Beta' })],
        totalElements: 2,
      }),
    );
    remove = vi.fn(() => of(null));
    TestBed.configureTestingModule({
      providers: [
        provideRouter([]),
        {
          provide: ClusterService,
          useValue: {
            list,
            delete: remove,
            testExisting: () => {
              const answer = new Subject<ConnectionTestResult>();
              tests.push(answer);
              return answer;
            },
          },
        },
        { provide: ConfirmService, useValue: { confirm: async () => confirmed } },
      ],
    });
    fixture = TestBed.createComponent(ClusterListComponent);
    page = fixture.componentInstance;
    fixture.detectChanges();
  });

  afterEach(() => vi.useRealTimers());

  const searches = () => list.mock.calls.slice(1).map((call) => call[0]);
  const spinners = () =>
    [...(fixture.nativeElement as HTMLElement).querySelectorAll('app-cluster-card')].map(
      (card) => card.querySelector('app-spinner') !== null,
    );

  it('lists on opening and sends one trimmed search after the box is still for 250 ms', () => {
    expect(list).toHaveBeenCalledWith('', 0, 100);
    for (const typed of ['p', 'pr', 'pro', 'prod', 'pro', ' prod ']) {
      page.search.setValue(typed);
      vi.advanceTimersByTime(100);
    }
    expect(searches()).toEqual([]);
    vi.advanceTimersByTime(150);
    expect(searches()).toEqual(['prod']);

    // The same text again after a pause is dropped.
    page.search.setValue(' prod ');
    vi.advanceTimersByTime(250);
    expect(searches()).toEqual(['prod']);
  });

  it('starts the box with the term the list is filtered by', () => {
    TestBed.inject(ClusterListStore).setSearch('beta');
    const again = TestBed.createComponent(ClusterListComponent);
    again.detectChanges();
    expect(again.componentInstance.search.value).toBe('beta');
  });

  it('moves the test spinner to the card tested last; the first answer clears it', () => {
    fixture.detectChanges();
    page.test(aCluster({ id: 'a', name: 'Alpha' }));
    fixture.detectChanges();
    expect(spinners()).toEqual([true, false]);
    page.test(aCluster({ id: 'b', name: 'Beta' }));
    fixture.detectChanges();
    expect(spinners()).toEqual([false, true]);

    tests[0].next({
      success: false,
      message: 'Timed out',
      kafkaClusterId: '',
      brokerCount: 0,
      durationMs: 10_000,
    });
    fixture.detectChanges();
    expect(spinners()).toEqual([false, false]);
    tests[1].next({
      success: true,
      message: 'ok',
      kafkaClusterId: 'k',
      brokerCount: 3,
      durationMs: 12,
    });
    expect(
      TestBed.inject(ToastService)
        .toasts()
        .map((t) => [t.kind, t.title, t.detail]),
    ).toEqual([
      ['error', 'Alpha: connection failed', 'Timed out'],
      ['success', 'Beta: connected', '3 brokers · 12ms'],
    ]);
  });

  it('deletes only after confirmation, then drops the card without a new listing', async () => {
    const alpha = aCluster({ id: 'a', name: 'Alpha' });
    await page.confirmDelete(alpha);
    expect(remove).not.toHaveBeenCalled();

    confirmed = true;
    await page.confirmDelete(alpha);
    expect(remove).toHaveBeenCalledWith('a');
    expect(
      TestBed.inject(ClusterListStore)
        .items()
        .map((c) => c.name),
    ).toEqual(['Beta']);
    expect(list).toHaveBeenCalledTimes(1);
    expect(
      TestBed.inject(ToastService)
        .toasts()
        .map((t) => [t.title, t.detail]),
    ).toEqual([['Cluster deleted', 'Alpha']]);
  });
});
