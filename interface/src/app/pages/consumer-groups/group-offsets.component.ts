import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';
import { RouterLink } from '@angular/router';
import { EmptyStateComponent } from '../../shared/empty-state.component';
import { IconComponent } from '../../shared/icon.component';
import { PartitionOffset } from './consumer-group.models';
import { byTopic, lagBarWidth, largestLag } from './topic-offsets';
import { GroupedPipe } from '../../shared/grouped.pipe';

/** The offsets tab: topic by topic, each partition's committed and end offset and its lag as a bar. */
@Component({
  selector: 'app-group-offsets',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [GroupedPipe, RouterLink, EmptyStateComponent, IconComponent],
  host: { class: 'flex flex-col gap-4' },
  template: `
    @for (topic of topics(); track topic.topic) {
      <section class="card overflow-hidden" [attr.aria-label]="'Offsets on ' + topic.topic">
        <header class="flex items-center gap-3 border-b border-border px-4 py-2.5">
          <app-icon class="text-muted" name="topics" [size]="15" />
          <a
            class="mono min-w-0 truncate text-[13px] font-semibold hover:text-accent"
            [routerLink]="['/clusters', clusterId(), 'topics', topic.topic]"
            >{{ topic.topic }}</a
          >
          <span class="text-[12px] text-muted">
            {{ topic.partitions.length }} partition{{ topic.partitions.length === 1 ? '' : 's' }} ·
            lag
            <span class="mono text-text">{{
              topic.lag === null ? '—' : (topic.lag | grouped)
            }}</span>
          </span>
          <span class="flex-1"></span>
          <button
            type="button"
            class="btn btn-danger btn-sm"
            [title]="'Delete the committed offsets on ' + topic.topic"
            (click)="deleteOffsets.emit(topic.topic)"
          >
            <app-icon name="trash" [size]="13" /> Delete offsets
          </button>
        </header>
        <table class="w-full border-collapse text-[13px]">
          <thead>
            <tr class="border-b border-border text-left text-[12px] text-muted">
              <th class="w-24 px-4 py-2 font-medium">Partition</th>
              <th class="w-32 px-4 py-2 text-right font-medium">Committed</th>
              <th class="w-32 px-4 py-2 text-right font-medium">End</th>
              <th class="w-56 px-4 py-2 font-medium">Lag</th>
              <th class="px-4 py-2 font-medium">Owner</th>
            </tr>
          </thead>
          <tbody>
            @for (p of topic.partitions; track p.partition) {
              <tr class="border-b border-border last:border-b-0">
                <td class="mono px-4 py-2">P{{ p.partition }}</td>
                <td class="mono px-4 py-2 text-right">
                  {{ p.committedOffset === null ? '—' : (p.committedOffset | grouped) }}
                </td>
                <td class="mono px-4 py-2 text-right">
                  {{ p.endOffset === null ? '—' : (p.endOffset | grouped) }}
                </td>
                <td class="px-4 py-2">
                  <div class="flex items-center gap-3">
                    <span class="mono w-20 shrink-0 text-right">{{
                      p.lag === null ? '—' : (p.lag | grouped)
                    }}</span>
                    <span
                      class="h-1.5 flex-1 overflow-hidden rounded-full bg-surface-3"
                      role="presentation"
                    >
                      <span
                        class="lag-bar block h-full rounded-full bg-accent"
                        [style.width.%]="width(p)"
                      ></span>
                    </span>
                  </div>
                </td>
                <td class="px-4 py-2 text-[12px]">
                  @if (p.owner; as owner) {
                    <span class="mono">{{ owner.clientId }}</span>
                    <span class="text-faint"> · {{ owner.host }}</span>
                  } @else {
                    <span class="text-faint">—</span>
                  }
                </td>
              </tr>
            }
          </tbody>
        </table>
      </section>
    } @empty {
      <div class="card">
        <app-empty-state
          icon="partition"
          title="No offsets"
          message="This group has committed no offsets and is assigned no partitions."
        />
      </div>
    }
  `,
})
export class GroupOffsetsComponent {
  readonly clusterId = input.required<string>();
  readonly offsets = input.required<PartitionOffset[]>();
  /** The topic whose offsets the user wants deleted. */
  readonly deleteOffsets = output<string>();

  protected readonly topics = computed(() => byTopic(this.offsets()));
  private readonly largest = computed(() => largestLag(this.offsets()));

  protected width(offset: PartitionOffset): number {
    return lagBarWidth(offset.lag, this.largest());
  }
}
