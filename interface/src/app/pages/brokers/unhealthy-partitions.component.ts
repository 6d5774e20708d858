import {
  ChangeDetectionStrategy,
  Component,
  computed,
  inject,
  input,
  linkedSignal,
} from '@angular/core';
import { RouterLink } from '@angular/router';
import { EmptyStateComponent } from '../../shared/empty-state.component';
import { FailurePanelComponent } from '../../shared/failure-panel.component';
import { PagerComponent } from '../../shared/pager.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { PartitionProblem, problems } from './broker.models';
import { BrokerService } from './broker.service';
import { latestRead } from '../../core/latest-read';
import { GroupedPipe } from '../../shared/grouped.pipe';

const PAGE_SIZE = 50;

/** The partitions with one health problem, a page at a time, each leading to its topic. */
@Component({
  selector: 'app-unhealthy-partitions',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    GroupedPipe,
    RouterLink,
    EmptyStateComponent,
    FailurePanelComponent,
    PagerComponent,
    SpinnerComponent,
  ],
  host: { class: 'mx-auto block max-w-6xl p-6' },
  templateUrl: './unhealthy-partitions.component.html',
})
export class UnhealthyPartitionsComponent {
  readonly clusterId = input.required<string>();
  /** The route's name of the problem, e.g. "under-replicated". */
  readonly kind = input.required<string>();

  private readonly service = inject(BrokerService);
  protected readonly pageSize = PAGE_SIZE;
  protected readonly problem = computed(() => problems.find((p) => p.slug === this.kind()) ?? null);
  /** Back to the first page whenever the list changes. */
  protected readonly page = linkedSignal({ source: this.kind, computation: () => 0 });
  protected readonly partitions = latestRead(
    (): [string, PartitionProblem, number] | null => {
      const problem = this.problem();
      return problem && [this.clusterId(), problem.kind, this.page()];
    },
    ([clusterId, kind, page]) => this.service.partitions(clusterId, kind, page, PAGE_SIZE),
    'Could not reach the cluster.',
  );

  protected setPage(page: number): void {
    this.page.set(page);
  }

  protected outOfSync(replicas: number[], inSync: number[]): number[] {
    return replicas.filter((id) => !inSync.includes(id));
  }
}
