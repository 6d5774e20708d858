import { TestBed } from '@angular/core/testing';
import { Subject } from 'rxjs';
import { ClusterListStore } from './cluster-list.store';
import { PageResult } from '../../core/api.models';
import { Cluster } from './cluster.models';
import { ClusterService } from './cluster.service';
import { aCluster } from '../../../testing/cluster-fixtures';

describe('ClusterListStore', () => {
  let answers: Subject<PageResult<Cluster>>[];
  let list: ReturnType<typeof vi.fn>;
  let store: InstanceType<typeof ClusterListStore>;

  beforeEach(() => {
    answers = [];
    list = vi.fn(() => {
      const answer = new Subject<PageResult<Cluster>>();
      answers.push(answer);
      return answer;
    });
    TestBed.configureTestingModule({
      providers: [{ provide: ClusterService, useValue: { list } }],
    });
    store = TestBed.inject(ClusterListStore);
  });

  function loaded(...names: string[]): void {
    store.load();
    answers.at(-1)!.next({
      content: names.map((name) => aCluster({ id: name.toLowerCase(), name })),
      totalElements: names.length,
    });
  }

  const names = () => store.items().map((cluster) => cluster.name);

  it('lists page 0 of 100 with the stored term and keeps the cards on screen while reloading', () => {
    loaded('Alpha', 'Beta');
    expect(list).toHaveBeenCalledWith('', 0, 100);
    expect(store.loaded()).toBe(true);

    store.setSearch('al');
    expect(list).toHaveBeenLastCalledWith('al', 0, 100);
    expect(store.loading()).toBe(true);
    expect(names()).toEqual(['Alpha', 'Beta']);

    answers.at(-1)!.next({ content: [aCluster({ name: 'Alpha' })], totalElements: 1 });
    expect([store.loading(), names(), store.total()]).toEqual([false, ['Alpha'], 1]);
  });

  it('keeps the items after a failed listing and lets a later one through', () => {
    loaded('Alpha');
    store.load();
    answers.at(-1)!.error(new Error('down'));
    expect([store.loading(), store.loaded(), names()]).toEqual([false, true, ['Alpha']]);
    loaded('Beta');
    expect(names()).toEqual(['Beta']);
  });

  it('lets only the newest listing land when an older answer arrives late', () => {
    store.setSearch('a');
    store.setSearch('ab');
    answers[0].next({ content: [aCluster({ name: 'stale' })], totalElements: 1 });
    answers[1].next({ content: [aCluster({ name: 'fresh' })], totalElements: 1 });
    expect(names()).toEqual(['fresh']);
  });

  it.each([
    {
      case: 'appends a new cluster sorted by name',
      upsert: { id: 'b2', name: 'bravo' },
      names: ['alpha', 'bravo', 'Charlie', 'Échelle'],
      total: 4,
    },
    {
      case: 'replaces a known cluster in place and re-sorts',
      upsert: { id: 'c', name: 'Aardvark' },
      names: ['Aardvark', 'alpha', 'Échelle'],
      total: 3,
    },
  ])('upsertLocal $case without a request', ({ upsert, names: expected, total }) => {
    store.load();
    answers[0].next({
      content: [
        aCluster({ id: 'a', name: 'alpha' }),
        aCluster({ id: 'c', name: 'Charlie' }),
        aCluster({ id: 'e', name: 'Échelle' }),
      ],
      totalElements: 3,
    });
    store.upsertLocal(aCluster(upsert));
    expect(names()).toEqual(expected);
    expect(store.total()).toBe(total);
    expect(list).toHaveBeenCalledTimes(1);
  });

  it('removeLocal drops the cluster and lowers the total, and ignores an unknown id', () => {
    loaded('Alpha', 'Beta');
    store.removeLocal('alpha');
    expect([names(), store.total()]).toEqual([['Beta'], 1]);
    store.removeLocal('nope');
    expect([names(), store.total()]).toEqual([['Beta'], 1]);
    expect(list).toHaveBeenCalledTimes(1);
  });
});
