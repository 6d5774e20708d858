import { ClusterHealthCardComponent } from './cluster-health-card.component';
import { aHealth } from '../../../testing/broker-fixtures';
import { showWith } from '../../../testing/page-test-kit';

describe('ClusterHealthCardComponent', () => {
  const show = () => showWith(ClusterHealthCardComponent, { clusterId: 'c-1' });
  /** Each figure's label, value and colour, in order. */
  const figures = (element: HTMLElement) =>
    [...element.querySelectorAll('a')].map((a) => {
      const [label, value] = [...a.querySelectorAll('p')];
      return [
        label.textContent!.trim(),
        value.textContent!.replace(/\s+/g, ' ').trim(),
        value.className,
      ];
    });

  it('shows zeros in the success colour and each figure leading to its list', () => {
    const { element, answer } = show();
    answer('/clusters/c-1/health', aHealth());
    expect(figures(element).map(([label, value]) => [label, value])).toEqual([
      ['Brokers online', '3 / 3'],
      ['Under-replicated', '0'],
      ['Under min ISR', '0'],
      ['Offline', '0'],
      ['Not on preferred leader', '0'],
    ]);
    expect(figures(element).every(([, , colour]) => colour.includes('text-success'))).toBe(true);
    expect([...element.querySelectorAll('a')].map((a) => a.getAttribute('href'))).toEqual([
      '/clusters/c-1/brokers',
      '/clusters/c-1/health/under-replicated',
      '/clusters/c-1/health/under-min-isr',
      '/clusters/c-1/health/offline',
      '/clusters/c-1/health/not-preferred',
    ]);
  });

  it('colours problems by how much they hurt: a missing broker, min ISR and offline in danger, the rest as warnings', () => {
    const { element, answer, text } = show();
    answer(
      '/clusters/c-1/health',
      aHealth({
        onlineBrokers: 2,
        underReplicated: 1234,
        underMinIsr: 1,
        offline: 2,
        notPreferredLeader: 5,
      }),
    );
    const colours = figures(element).map(
      ([, , colour]) => /text-(success|warn|danger)/.exec(colour)![1],
    );
    expect(colours).toEqual(['danger', 'warn', 'danger', 'danger', 'warn']);
    expect(figures(element)[1][1]).toBe('1,234');
    expect(text()).toContain(
      '1,200 partitions · controller 1 · quorum epoch 7 · voter lag 1: 0, 2: 20',
    );
  });

  it('says why the cluster could not be read, and reads again on refresh', () => {
    const { element, answer, fail, fixture } = show();
    fail('/clusters/c-1/health', 'No answer from b1:9092 within 10 s');
    expect(element.querySelector('[role=alert]')!.textContent).toContain(
      'No answer from b1:9092 within 10 s',
    );
    element.querySelector<HTMLButtonElement>('button[aria-label="Refresh health"]')!.click();
    fixture.detectChanges();
    answer('/clusters/c-1/health', aHealth());
    expect(element.querySelector('[role=alert]')).toBeNull();
  });
});
