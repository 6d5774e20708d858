import {
  ChangeDetectionStrategy,
  Component,
  effect,
  inject,
  input,
  signal,
  untracked,
} from '@angular/core';
import { RouterLink } from '@angular/router';
import { Subscription } from 'rxjs';
import { PageResult } from '../../core/api.models';
import { EmptyStateComponent } from '../../shared/empty-state.component';
import { IconComponent } from '../../shared/icon.component';
import { PagerComponent } from '../../shared/pager.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { TopicConsumer } from './consumer-group.models';
import { ConsumerGroupService } from './consumer-group.service';
import { GroupStateBadgeComponent } from './group-state-badge.component';
import { GroupedPipe } from '../../shared/grouped.pipe';

const PAGE_SIZE = 50;

/** The topic detail's Consumers tab: the groups with offsets on the topic, their state and lag there. */
@Component({
  selector: 'app-topic-consumers',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    GroupedPipe,
    RouterLink,
    EmptyStateComponent,
    GroupStateBadgeComponent,
    IconComponent,
    PagerComponent,
    SpinnerComponent,
  ],
  host: { class: 'card flex flex-col overflow-hidden' },
  template: `
    <div
      class="flex items-center justify-between gap-3 border-b border-border px-4 py-2.5 text-[12px] text-muted"
    >
      <span>
        @if (result(); as page) {
          {{ page.totalElements | grouped }} group{{ page.totalElements === 1 ? '' : 's' }} with
          committed offsets on this topic
        } @else {
          Groups with committed offsets on this topic
        }
      </span>
      <button
        type="button"
        class="btn btn-subtle btn-sm"
        [attr.aria-disabled]="loading()"
        (click)="loading() || load()"
      >
        <app-icon name="refresh" [size]="13" /> Refresh
      </button>
    </div>
    @if (loading() && !result()) {
      <div class="flex items-center justify-center gap-2 py-12 text-[13px] text-muted">
        <app-spinner /> Looking for consumer groups…
      </div>
    } @else if (result(); as page) {
      @if (page.content.length === 0) {
        <app-empty-state
          icon="messages"
          title="No consumers"
          message="No consumer group has committed offsets on this topic."
        />
      } @else {
        <table class="w-full border-collapse text-[13px]">
          <thead>
            <tr class="border-b border-border text-left text-[12px] text-muted">
              <th class="px-4 py-2.5 font-medium">Group</th>
              <th class="w-44 px-4 py-2.5 font-medium">State</th>
              <th class="w-28 px-4 py-2.5 text-right font-medium">Partitions</th>
              <th class="w-32 px-4 py-2.5 text-right font-medium">Lag</th>
            </tr>
          </thead>
          <tbody>
            @for (group of page.content; track group.groupId) {
              <tr class="border-b border-border last:border-b-0 hover:bg-surface-2">
                <td class="px-4 py-2.5">
                  <a
                    class="mono break-all hover:text-accent"
                    [routerLink]="['/clusters', clusterId(), 'consumer-groups', group.groupId]"
                    >{{ group.groupId }}</a
                  >
                </td>
                <td class="px-4 py-2.5"><app-group-state-badge [state]="group.state" /></td>
                <td class="mono px-4 py-2.5 text-right">{{ group.partitions | grouped }}</td>
                <td class="mono px-4 py-2.5 text-right">
                  {{ group.lag === null ? '—' : (group.lag | grouped) }}
                </td>
              </tr>
            }
          </tbody>
        </table>
        @if (page.totalElements > pageSize) {
          <footer
            app-pager
            [page]="pageIndex()"
            [total]="page.totalElements"
            [size]="pageSize"
            (pageChange)="goTo($event)"
          ></footer>
        }
      }
    }
  `,
})
export class TopicConsumersComponent {
  readonly clusterId = input.required<string>();
  readonly topicName = input.required<string>();

  private readonly groups = inject(ConsumerGroupService);

  protected readonly pageSize = PAGE_SIZE;
  protected readonly pageIndex = signal(0);
  protected readonly result = signal<PageResult<TopicConsumer> | null>(null);
  protected readonly loading = signal(false);
  // Only the newest look-up may fill the table.
  private pending?: Subscription;

  constructor() {
    effect(() => {
      this.clusterId();
      this.topicName();
      untracked(() => {
        this.pageIndex.set(0);
        this.result.set(null);
        this.load();
      });
    });
  }

  goTo(page: number): void {
    this.pageIndex.set(page);
    this.load();
  }

  load(): void {
    this.pending?.unsubscribe();
    this.loading.set(true);
    this.pending = this.groups
      .topicConsumers(this.clusterId(), this.topicName(), this.pageIndex(), PAGE_SIZE)
      .subscribe({
        next: (page) => {
          this.result.set(page);
          this.loading.set(false);
        },
        error: () => this.loading.set(false),
      });
  }
}
