import { HttpTestingController } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { TopicListComponent } from './topic-list.component';
import { TopicSummary } from './topic.models';
import { setUpAgentTest, TEST_API } from '../../../testing/test-agent';

const topic = (name: string): TopicSummary => ({
  name,
  internal: false,
  partitionCount: 3,
  replicationFactor: 1,
  underReplicatedPartitions: 0,
  offlinePartitions: 0,
});

describe('TopicListComponent', () => {
  let http: HttpTestingController;

  beforeEach(() => {
    vi.useFakeTimers();
    http = setUpAgentTest([provideRouter([])]);
  });

  afterEach(() => {
    // Each row's produce rate asks on its own; its display has its own tests.
    http.match((request) => request.url.endsWith('/rates'));
    http.verify();
    vi.useRealTimers();
  });

  function show(clusterId: string) {
    const fixture = TestBed.createComponent(TopicListComponent);
    fixture.componentRef.setInput('clusterId', clusterId);
    fixture.detectChanges();
    const element: HTMLElement = fixture.nativeElement;
    const box = element.querySelector<HTMLInputElement>('input[type=search]')!;
    const type = (value: string) => {
      box.value = value;
      box.dispatchEvent(new Event('input'));
    };
    const listings = () => http.match((r) => r.url.endsWith('/topics'));
    const answer = (names: string[], total = names.length) => {
      const [req] = listings();
      req.flush({ content: names.map(topic), totalElements: total });
      fixture.detectChanges();
      return req;
    };
    return { fixture, element, box, type, listings, answer };
  }

  it('passes the search on once the box has been still for 250 ms, trimmed, dropping repeats', () => {
    const { type, listings, answer } = show('c-1');
    answer(['a']);
    type('ord');
    vi.advanceTimersByTime(200);
    type('orders ');
    vi.advanceTimersByTime(249);
    expect(listings()).toEqual([]);
    vi.advanceTimersByTime(1);
    const req = answer(['orders']);
    expect(req.request.params.get('search')).toBe('orders');
    expect(req.request.params.get('page')).toBe('0');

    type('orders!');
    type('orders ');
    vi.advanceTimersByTime(300);
    expect(listings()).toEqual([]);
  });

  it('shows the store term in the box when coming back to the same cluster, and an empty box for another', () => {
    const first = show('c-1');
    first.answer(['a']);
    first.type('pay');
    vi.advanceTimersByTime(250);
    first.answer(['payments']);
    first.fixture.destroy();

    const back = show('c-1');
    expect(back.box.value).toBe('pay');
    expect(back.answer(['payments']).request.params.get('search')).toBe('pay');
    back.fixture.destroy();

    const other = show('c-2');
    expect(other.box.value).toBe('');
    expect(other.answer([]).request.params.has('search')).toBe(false);
  });

  it.each([
    [0, '0 topics'],
    [1, '1 topic'],
    [1234, '1,234 topics'],
  ])('counts a total of %i as "%s"', (total, text) => {
    const { element, answer } = show('c-1');
    answer(total === 0 ? [] : ['a'], total);
    expect(element.querySelector('header p')!.textContent!.trim()).toBe(text);
  });

  it('pages through 120 topics and disables Next on the last page', () => {
    const { element, fixture, answer } = show('c-1');
    const pager = () => element.querySelector('footer')!;
    const next = () =>
      [...pager().querySelectorAll('button')].find((b) => b.textContent!.trim() === 'Next')!;
    const previous = () =>
      [...pager().querySelectorAll('button')].find((b) => b.textContent!.trim() === 'Previous')!;
    answer(['a'], 120);
    expect(pager().textContent).toContain('Page 1 of 3');
    expect(previous().disabled).toBe(true);
    next().click();
    answer(['b'], 120);
    next().click();
    const req = answer(['c'], 120);
    expect(req.request.params.get('page')).toBe('2');
    fixture.detectChanges();
    expect(pager().textContent).toContain('Page 3 of 3');
    expect(next().disabled).toBe(true);
  });

  it('shows the empty state in place of table and pager, with the message for a search', () => {
    const { element, type, answer } = show('c-1');
    answer([]);
    expect(element.textContent).toContain('This cluster has no topics yet.');
    expect(element.querySelector('table, footer')).toBeNull();
    type('zzz');
    vi.advanceTimersByTime(250);
    answer([]);
    expect(element.textContent).toContain('No topics match your search.');
  });
});
