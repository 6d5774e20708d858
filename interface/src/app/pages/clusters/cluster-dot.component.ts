import { ChangeDetectionStrategy, Component, input } from '@angular/core';

/** The cluster's colour as a small disc; a registration without colour takes the accent. */
@Component({
  selector: 'app-cluster-dot',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    'aria-hidden': 'true',
    class: 'inline-block h-2.5 w-2.5 shrink-0 rounded-full',
    '[style.background-color]': "color() || 'var(--accent)'",
  },
  template: '',
})
export class ClusterDotComponent {
  readonly color = input<string | null>('');
}
