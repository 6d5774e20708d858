import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { Router, RouterLink } from '@angular/router';
import { listSearchBox } from '../../core/list-search-box';
import { IconComponent } from '../../shared/icon.component';
import { PageHeaderComponent } from '../../shared/page-header.component';
import { PagedTableComponent } from '../../shared/paged-table.component';
import { RefreshButtonComponent } from '../../shared/refresh-button.component';
import { SearchFieldComponent } from '../../shared/search-field.component';
import { autoRefresh } from './auto-refresh';
import { ConsumerGroupListStore } from './consumer-group-list.store';
import { GroupSummary } from './consumer-group.models';
import { GroupStateBadgeComponent } from './group-state-badge.component';
import { STATE_FILTERS } from './group-state';
import { GroupTrendComponent } from '../rates/group-trend.component';
import { GroupedPipe } from '../../shared/grouped.pipe';

/** One cluster's consumer groups, a page at a time, with search, a state filter and lag. */
@Component({
  selector: 'app-consumer-group-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    RouterLink,
    GroupedPipe,
    ReactiveFormsModule,
    GroupStateBadgeComponent,
    IconComponent,
    PageHeaderComponent,
    PagedTableComponent,
    RefreshButtonComponent,
    SearchFieldComponent,
    GroupTrendComponent,
  ],
  host: { class: 'flex h-full min-h-[28rem] flex-col gap-4 p-6' },
  templateUrl: './consumer-group-list.component.html',
})
export class ConsumerGroupListComponent {
  readonly clusterId = input.required<string>();

  protected readonly store = inject(ConsumerGroupListStore);
  private readonly router = inject(Router);

  protected readonly filters = STATE_FILTERS;
  protected readonly searchBox = listSearchBox(this.store, this.clusterId);
  /** The filter choice whose states are in force. */
  protected readonly filterIndex = computed(() => {
    const wanted = this.store.states().join(',');
    return Math.max(
      0,
      this.filters.findIndex((choice) => choice.states.join(',') === wanted),
    );
  });

  constructor() {
    autoRefresh(this.store.autoRefresh, () => {
      if (!this.store.loading()) this.store.reload();
    });
  }

  chooseFilter(index: string): void {
    this.store.setStates(this.filters[Number(index)].states);
  }

  open(group: GroupSummary): void {
    this.router.navigate(['/clusters', this.clusterId(), 'consumer-groups', group.groupId]);
  }
}
