import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { stateLook } from './group-state';

/** A group's state as a badge: stable green, empty neutral, rebalancing amber, dead red. */
@Component({
  selector: 'app-group-state-badge',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<span class="badge whitespace-nowrap" [class]="look().badge">{{
    look().label
  }}</span>`,
})
export class GroupStateBadgeComponent {
  readonly state = input.required<string>();

  protected readonly look = computed(() => stateLook(this.state()));
}
