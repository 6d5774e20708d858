import { agentHostOf } from './agent-host';
import { activeClusterIdIn, breadcrumbsFor } from './shell-url';

describe('breadcrumbsFor', () => {
  it.each([
    ['/dashboard', [{ label: 'Dashboard' }]],
    ['/connection', []],
    ['/', []],
    ['/clusters', [{ label: 'Clusters', link: '/clusters' }]],
    ['/clusters?page=2', [{ label: 'Clusters', link: '/clusters' }]],
    ['/clusters/c1', [{ label: 'Clusters', link: '/clusters' }]],
    ['/clusters/c1/brokers', [{ label: 'Clusters', link: '/clusters' }, { label: 'Brokers' }]],
    [
      '/clusters/c1/brokers/2',
      [
        { label: 'Clusters', link: '/clusters' },
        { label: 'Brokers', link: '/clusters/c1/brokers' },
        { label: 'Broker 2' },
      ],
    ],
    [
      '/clusters/c1/health/under-replicated',
      [
        { label: 'Clusters', link: '/clusters' },
        { label: 'Overview', link: '/clusters/c1/overview' },
        { label: 'Health' },
      ],
    ],
    [
      '/clusters/c1/schemas/orders%2Fv-value',
      [
        { label: 'Clusters', link: '/clusters' },
        { label: 'Schemas', link: '/clusters/c1/schemas' },
        { label: 'orders/v-value' },
      ],
    ],
    ['/clusters/c1/overview', [{ label: 'Clusters', link: '/clusters' }, { label: 'Overview' }]],
    ['/clusters/c1/topics', [{ label: 'Clusters', link: '/clusters' }, { label: 'Topics' }]],
    [
      '/clusters/c1/topics/orders',
      [
        { label: 'Clusters', link: '/clusters' },
        { label: 'Topics', link: '/clusters/c1/topics' },
        { label: 'orders' },
      ],
    ],
    [
      '/clusters/c1/topics/my%20topic/messages?from=LATEST',
      [
        { label: 'Clusters', link: '/clusters' },
        { label: 'Topics', link: '/clusters/c1/topics' },
        { label: 'my topic', link: '/clusters/c1/topics/my%20topic' },
        { label: 'Messages' },
      ],
    ],
    [
      '/clusters/c1/topics/a%2Fb/produce',
      [
        { label: 'Clusters', link: '/clusters' },
        { label: 'Topics', link: '/clusters/c1/topics' },
        { label: 'a/b', link: '/clusters/c1/topics/a%2Fb' },
        { label: 'Produce' },
      ],
    ],
    [
      '/clusters/c1/consumer-groups',
      [{ label: 'Clusters', link: '/clusters' }, { label: 'Consumer groups' }],
    ],
    [
      '/clusters/c1/consumer-groups/team%2Forders%20%C3%BC',
      [
        { label: 'Clusters', link: '/clusters' },
        { label: 'Consumer groups', link: '/clusters/c1/consumer-groups' },
        { label: 'team/orders ü' },
      ],
    ],
    [
      '/clusters/c1/topics/bad%E0',
      [
        { label: 'Clusters', link: '/clusters' },
        { label: 'Topics', link: '/clusters/c1/topics' },
        { label: 'bad%E0' },
      ],
    ],
  ])('%s', (url, trail) => {
    expect(breadcrumbsFor(url)).toEqual(trail);
  });
});

describe('activeClusterIdIn', () => {
  it.each([
    ['/clusters', undefined],
    ['/clusters/', undefined],
    ['/clusters/c-1', 'c-1'],
    ['/clusters/c-1?tab=x', 'c-1'],
    ['/clusters/c-1/topics/t', 'c-1'],
    ['/dashboard', undefined],
  ])('%s → %s', (url, id) => {
    expect(activeClusterIdIn(url)).toBe(id);
  });
});

describe('agentHostOf', () => {
  it.each([
    ['http://127.0.0.1:8090', '127.0.0.1:8090'],
    ['http://localhost:80', 'localhost'],
    ['https://agent.example:443/prefix', 'agent.example'],
    ['not a url', 'not a url'],
  ])('%s → %s', (origin, host) => {
    expect(agentHostOf(origin)).toBe(host);
  });
});
