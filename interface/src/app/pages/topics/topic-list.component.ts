import { Dialog } from '@angular/cdk/dialog';
import { ChangeDetectionStrategy, Component, inject, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { Router, RouterLink } from '@angular/router';
import { listSearchBox } from '../../core/list-search-box';
import { IconButtonComponent } from '../../shared/icon-button.component';
import { IconComponent } from '../../shared/icon.component';
import { PageHeaderComponent } from '../../shared/page-header.component';
import { PagedTableComponent } from '../../shared/paged-table.component';
import { RefreshButtonComponent } from '../../shared/refresh-button.component';
import { SearchFieldComponent } from '../../shared/search-field.component';
import { TopicActionsService } from './topic-actions.service';
import { TopicFormDialogComponent, TopicFormDialogData } from './topic-form-dialog.component';
import { TopicListStore } from './topic-list.store';
import { TopicRef, TopicSummary } from './topic.models';
import { TopicRateComponent } from '../rates/topic-rate.component';
import { GroupedPipe } from '../../shared/grouped.pipe';

/** One cluster's topics, a page at a time, with search, creation and row actions. */
@Component({
  selector: 'app-topic-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    RouterLink,
    GroupedPipe,
    ReactiveFormsModule,
    IconComponent,
    IconButtonComponent,
    PageHeaderComponent,
    PagedTableComponent,
    RefreshButtonComponent,
    SearchFieldComponent,
    TopicRateComponent,
  ],
  host: { class: 'flex h-full min-h-[28rem] flex-col gap-4 p-6' },
  templateUrl: './topic-list.component.html',
  styles: `
    .row-action {
      display: inline-flex;
      width: 28px;
      height: 28px;
      align-items: center;
      justify-content: center;
      border-radius: var(--radius);
      color: var(--text-muted);
      cursor: pointer;
    }
    @media (hover: hover) {
      .row-action:hover {
        background: var(--surface-3);
        color: var(--text);
      }
      .row-action-danger:hover {
        color: var(--danger);
      }
    }
  `,
})
export class TopicListComponent {
  readonly clusterId = input.required<string>();

  protected readonly store = inject(TopicListStore);
  private readonly dialog = inject(Dialog);
  private readonly router = inject(Router);
  private readonly actions = inject(TopicActionsService);

  protected readonly searchBox = listSearchBox(this.store, this.clusterId);

  open(topic: TopicSummary): void {
    this.router.navigate(['/clusters', this.clusterId(), 'topics', topic.name]);
  }

  create(): void {
    const ref = this.dialog.open<TopicRef, TopicFormDialogData>(TopicFormDialogComponent, {
      data: { clusterId: this.clusterId() },
      backdropClass: 'orvek-dialog-backdrop',
    });
    ref.closed.subscribe((created) => {
      if (created) this.store.reload();
    });
  }

  async clone(topic: TopicSummary): Promise<void> {
    if (await this.actions.clone(this.clusterId(), topic.name)) this.store.reload();
  }

  async rename(topic: TopicSummary): Promise<void> {
    if (await this.actions.rename(this.clusterId(), topic.name)) this.store.reload();
  }

  async confirmDelete(topic: TopicSummary): Promise<void> {
    if (await this.actions.delete(this.clusterId(), topic.name)) this.store.removeLocal(topic.name);
  }
}
