import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { IconButtonComponent } from '../../shared/icon-button.component';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { ClusterDotComponent } from './cluster-dot.component';
import { Cluster } from './cluster.models';

/** One cluster in the list. A click on the card opens it; its controls keep their clicks to themselves. */
@Component({
  selector: 'app-cluster-card',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent, IconButtonComponent, SpinnerComponent, ClusterDotComponent],
  host: {
    class: 'card flex cursor-pointer flex-col transition-colors hover:border-border-strong',
    '(click)': 'open.emit()',
  },
  template: `
    <div class="flex items-start gap-3 px-4 pt-4">
      <app-cluster-dot class="mt-1.5" [color]="cluster().color" />
      <div class="min-w-0 flex-1">
        <h3 class="truncate text-[15px] font-semibold">{{ cluster().name }}</h3>
        @if (cluster().description) {
          <p class="truncate text-[12px] text-muted">{{ cluster().description }}</p>
        }
      </div>
      <span class="badge badge-neutral shrink-0">{{ cluster().securityProtocol }}</span>
    </div>
    <p
      class="mono truncate px-4 pt-2 pb-4 text-[12px] text-muted"
      [title]="cluster().bootstrapServers"
    >
      {{ cluster().bootstrapServers }}
    </p>
    <div class="mt-auto flex items-center gap-1 border-t px-2 py-1.5">
      <button
        type="button"
        class="flex cursor-pointer items-center gap-1 px-2 py-1 text-[12px] font-semibold text-accent"
      >
        Open cluster <app-icon name="chevron-right" [size]="14" />
      </button>
      <span class="flex-1"></span>
      <button
        type="button"
        [class]="iconButton + ' hover:text-text'"
        title="Test connection"
        aria-label="Test connection"
        (click)="$event.stopPropagation(); test.emit()"
      >
        @if (testing()) {
          <app-spinner [size]="14" />
        } @else {
          <app-icon name="plug" [size]="16" />
        }
      </button>
      <button
        app-icon-button
        [class]="iconButton + ' hover:text-text'"
        icon="edit"
        label="Edit"
        (click)="$event.stopPropagation(); edit.emit()"
      ></button>
      <button
        app-icon-button
        [class]="iconButton + ' hover:text-danger'"
        icon="trash"
        label="Delete"
        (click)="$event.stopPropagation(); remove.emit()"
      ></button>
    </div>
  `,
})
export class ClusterCardComponent {
  readonly cluster = input.required<Cluster>();
  /** This cluster's connection test is running. */
  readonly testing = input(false);
  readonly open = output();
  readonly test = output();
  readonly edit = output();
  readonly remove = output();

  /** Without a hover colour: two in one class list would leave the winner to the style sheet's order. */
  protected readonly iconButton =
    'flex h-7 w-7 cursor-pointer items-center justify-center rounded text-muted hover:bg-surface-3';
}
