import { BrokerListComponent } from './broker-list.component';
import { aBroker } from '../../../testing/broker-fixtures';
import { showWith } from '../../../testing/page-test-kit';

describe('BrokerListComponent', () => {
  const rows = (element: HTMLElement) =>
    [...element.querySelectorAll('tbody tr')].map((row) =>
      [...row.querySelectorAll('td')].map((cell) => cell.textContent!.replace(/\s+/g, ' ').trim()),
    );

  it('lists each broker with its role, share, disk against the largest and status', () => {
    const { element, answer, text } = showWith(BrokerListComponent, { clusterId: 'c-1' });
    answer('/clusters/c-1/brokers', [
      aBroker(1, { controller: true, rack: 'r1', totalBytes: 3 * 1024 * 1024 }),
      aBroker(2, { totalBytes: 1536 * 1024, outOfSyncReplicaCount: 2 }),
      aBroker(3, {
        online: false,
        leaderCount: 0,
        outOfSyncReplicaCount: 12,
        logDirs: [],
        totalBytes: null,
      }),
    ]);
    expect(text()).toContain('2 of 3 online');
    expect(rows(element)).toEqual([
      ['1', '127.0.0.1:9192', 'r1', 'controller', '4', '12', '0', '3.0 MiB', 'online', ''],
      ['2', '127.0.0.1:9193', '—', '', '4', '12', '2', '1.5 MiB', 'online', ''],
      ['3', '127.0.0.1:9194', '—', '', '0', '12', '12', '—', 'offline', ''],
    ]);
    const bars = [...element.querySelectorAll<HTMLElement>('.bg-accent')].map(
      (bar) => bar.style.width,
    );
    expect(bars).toEqual(['100%', '50%']);
  });

  it('shows why the brokers could not be read', () => {
    const { element, fail } = showWith(BrokerListComponent, { clusterId: 'c-1' });
    fail('/clusters/c-1/brokers', 'Cannot connect to b1:9092');
    expect(element.querySelector('[role=alert]')!.textContent).toContain(
      'Cannot connect to b1:9092',
    );
  });
});
