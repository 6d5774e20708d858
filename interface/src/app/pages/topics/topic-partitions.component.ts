import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { inSync, laneWidth, maxMessages } from './partition-lane';
import { PartitionInfo } from './topic.models';
import { GroupedPipe } from '../../shared/grouped.pipe';

/** The partitions tab: each partition's share of the messages as a lane, replicas as chips. */
@Component({
  selector: 'app-topic-partitions',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [GroupedPipe],
  host: { class: 'card block overflow-hidden' },
  template: `
    <div
      class="grid grid-cols-[64px_1fr_auto] gap-x-6 border-b border-border px-4 py-2.5 text-[12px] font-medium text-muted"
    >
      <span>Partition</span>
      <span>Offset range · size</span>
      <span>Replicas (ISR)</span>
    </div>
    @for (p of partitions(); track p.partition) {
      <div
        class="grid grid-cols-[64px_1fr_auto] items-center gap-x-6 border-b border-border px-4 py-3 last:border-b-0"
      >
        <div>
          <div class="mono text-[13px]">P{{ p.partition }}</div>
          <div class="mono text-[11px] text-faint">ldr {{ p.leader }}</div>
        </div>
        <div>
          <div class="h-1.5 overflow-hidden rounded-full bg-surface-3" role="presentation">
            <div class="h-full rounded-full bg-accent" [style.width.%]="width(p)"></div>
          </div>
          <div class="mono mt-1 flex justify-between text-[11px] text-faint">
            <span>{{ p.beginningOffset | grouped }} → {{ p.endOffset | grouped }}</span>
            <span>{{ p.messageCount | grouped }} msg</span>
          </div>
        </div>
        <div class="flex flex-wrap gap-1">
          @for (replica of p.replicas; track $index) {
            @if (isInSync(p, replica)) {
              <span class="badge badge-success mono" title="In sync">{{ replica }}</span>
            } @else {
              <span class="badge badge-danger mono" title="Out of sync">{{ replica }}</span>
            }
          }
        </div>
      </div>
    }
  `,
})
export class TopicPartitionsComponent {
  readonly partitions = input.required<PartitionInfo[]>();

  private readonly fullest = computed(() => maxMessages(this.partitions()));

  protected width(partition: PartitionInfo): number {
    return laneWidth(partition.messageCount, this.fullest());
  }

  protected isInSync(partition: PartitionInfo, replica: number): boolean {
    return inSync(partition, replica);
  }
}
