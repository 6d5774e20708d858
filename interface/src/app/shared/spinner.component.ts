import { ChangeDetectionStrategy, Component, input } from '@angular/core';

/** The busy indicator: a ring with an open top, one turn per second. */
@Component({
  selector: 'app-spinner',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    role: 'status',
    'aria-label': 'Loading',
    class:
      'inline-block align-[-2px] rounded-full border-2 border-current border-t-transparent animate-spin',
    '[style.width.px]': 'size()',
    '[style.height.px]': 'size()',
  },
  template: '',
})
export class SpinnerComponent {
  readonly size = input(16);
}
