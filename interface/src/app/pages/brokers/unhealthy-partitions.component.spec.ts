import { UnhealthyPartitionsComponent } from './unhealthy-partitions.component';
import { showWith } from '../../../testing/page-test-kit';

describe('UnhealthyPartitionsComponent', () => {
  const LIST = '/clusters/c-1/health/partitions';

  it("asks for the route's kind a page at a time and marks what is missing", () => {
    const { element, http, fixture, text } = showWith(UnhealthyPartitionsComponent, {
      clusterId: 'c-1',
      kind: 'under-min-isr',
    });
    const first = http.expectOne((r) => r.url.endsWith(LIST));
    expect(first.request.params.toString()).toBe('kind=UNDER_MIN_ISR&page=0&size=50');
    first.flush({
      content: [
        {
          topic: 'orders',
          partition: 3,
          leader: -1,
          replicas: [3, 1, 2],
          inSyncReplicas: [],
          minInSyncReplicas: 2,
        },
      ],
      totalElements: 51,
    });
    fixture.detectChanges();
    expect(text()).toContain('Under min ISR partitions 51 partitions');
    const cells = [...element.querySelectorAll('tbody td')].map((td) =>
      td.textContent!.replace(/\s+/g, ' ').trim(),
    );
    expect(cells).toEqual(['orders', '3', 'none', '3, 1, 2', '— 312', '2']);
    const outOfSync = [...element.querySelectorAll('tbody .badge-danger')].map((b) =>
      b.textContent!.trim(),
    );
    expect(outOfSync).toEqual(['3', '1', '2']);
    expect(element.querySelector('tbody a')!.getAttribute('href')).toBe(
      '/clusters/c-1/topics/orders',
    );

    [...element.querySelectorAll('button')].find((b) => b.textContent!.trim() === 'Next')!.click();
    fixture.detectChanges();
    expect(http.expectOne((r) => r.url.endsWith(LIST)).request.params.get('page')).toBe('1');
  });

  it('names an unknown list instead of asking the agent', () => {
    const { http, text } = showWith(UnhealthyPartitionsComponent, {
      clusterId: 'c-1',
      kind: 'slow',
    });
    http.expectNone((r) => r.url.endsWith(LIST));
    expect(text()).toContain('There is no list named slow.');
  });
});
