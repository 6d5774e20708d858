import { ConfirmService } from '../../shared/confirm.service';
import { groupedNumber } from '../../shared/grouped.pipe';

/** The agent's own bounds for one topic. */
export const MAX_PARTITIONS = 10_000;
export const MAX_REPLICATION_FACTOR = 32;

/** From this many partitions on, creating or raising a topic asks first. */
export const UNUSUAL_PARTITION_COUNT = 1_000;

/**
 * Asks whether to go on with an unusual partition count; null when the count is ordinary and
 * nothing is asked, so an ordinary save goes out at once.
 */
export function askAboutPartitionCount(
  confirmation: ConfirmService,
  count: number,
  title: (shownCount: string) => string,
  confirmLabel: string,
): Promise<boolean> | null {
  if (count < UNUSUAL_PARTITION_COUNT) return null;
  const shown = groupedNumber(count);
  return confirmation.confirm({
    title: title(shown),
    message: `${shown} partitions is unusual — each costs file handles and memory on every broker.`,
    confirmLabel,
    cancelLabel: 'Go back',
  });
}
