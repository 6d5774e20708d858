import { HttpTestingController } from '@angular/common/http/testing';
import { TestBed } from '@angular/core/testing';
import { TopicService } from './topic.service';
import { setUpAgentTest, TEST_API } from '../../../testing/test-agent';

describe('TopicService', () => {
  let service: TopicService;
  let http: HttpTestingController;

  beforeEach(() => {
    http = setUpAgentTest();
    service = TestBed.inject(TopicService);
  });

  afterEach(() => http.verify());

  it.each([
    ['no search, internal hidden', '', false, 0, 50, 'page=0&size=50&includeInternal=false'],
    [
      'a search term, internal shown',
      'orders',
      true,
      2,
      50,
      'page=2&size=50&includeInternal=true&search=orders',
    ],
    [
      'a term needing encoding',
      'a b&c',
      false,
      0,
      50,
      'page=0&size=50&includeInternal=false&search=a%20b%26c',
    ],
  ])('lists with %s', (_case, search, internal, page, size, query) => {
    service.list('c-1', search, internal, page, size).subscribe();
    const req = http.expectOne(() => true);
    expect(req.request.method).toBe('GET');
    expect(req.request.urlWithParams).toBe(`${TEST_API}/clusters/c-1/topics?${query}`);
    req.flush({ content: [], totalElements: 0 });
  });

  it.each([
    ['orders.events', 'orders.events'],
    ['a/b', 'a%2Fb'],
    ['my topic', 'my%20topic'],
    ['chan#1', 'chan%231'],
  ])('keeps the topic %s in one path segment', (name, encoded) => {
    service.get('c-1', name).subscribe();
    http.expectOne(`${TEST_API}/clusters/c-1/topics/${encoded}`).flush({});
  });

  it('writes the cluster id into the path unchanged', () => {
    service.delete('a b/c', 't').subscribe();
    const req = http.expectOne(`${TEST_API}/clusters/a b/c/topics/t`);
    expect(req.request.method).toBe('DELETE');
    req.flush(null);
  });

  it('sends the new partition total, not the number to add', () => {
    service.addPartitions('c-1', 'orders', 5).subscribe();
    const req = http.expectOne(`${TEST_API}/clusters/c-1/topics/orders/partitions`);
    expect(req.request.method).toBe('POST');
    expect(req.request.body).toEqual({ totalCount: 5 });
    req.flush({});
  });

  it('sends creation with an empty configs object when there are no overrides', () => {
    service
      .create('c-1', { name: 'orders', partitions: 3, replicationFactor: 1, configs: {} })
      .subscribe();
    const req = http.expectOne(`${TEST_API}/clusters/c-1/topics`);
    expect(req.request.method).toBe('POST');
    expect(req.request.body).toEqual({
      name: 'orders',
      partitions: 3,
      replicationFactor: 1,
      configs: {},
    });
    req.flush({ name: 'orders' });
  });

  it.each([
    ['clone', 'POST', 'clone', { newName: 'b' }, (s: TopicService) => s.clone('c-1', 'a/x', 'b')],
    [
      'rename',
      'POST',
      'rename',
      { newName: 'b' },
      (s: TopicService) => s.rename('c-1', 'a/x', 'b'),
    ],
    [
      'updateConfig',
      'PUT',
      'config',
      { set: { 'retention.ms': '1' }, reset: ['cleanup.policy'] },
      (s: TopicService) =>
        s.updateConfig('c-1', 'a/x', { set: { 'retention.ms': '1' }, reset: ['cleanup.policy'] }),
    ],
  ])('%s sends its body below the encoded topic path', (_op, method, suffix, body, call) => {
    call(service).subscribe();
    const req = http.expectOne(`${TEST_API}/clusters/c-1/topics/a%2Fx/${suffix}`);
    expect(req.request.method).toBe(method);
    expect(req.request.body).toEqual(body);
    req.flush({ name: 'b' });
  });
});
