import { ChangeDetectionStrategy, Component, input, model } from '@angular/core';

/** A row of tabs as one segmented control; `selected` holds the id of the tab in view. */
@Component({
  selector: 'app-tab-bar',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    class: 'inline-flex rounded border border-border bg-surface-2 p-0.5 text-[13px]',
    role: 'tablist',
  },
  template: `
    @for (choice of tabs(); track choice.id) {
      <button
        type="button"
        role="tab"
        class="cursor-pointer rounded-sm border px-3 py-1.5 font-medium"
        [class]="
          selected() === choice.id
            ? 'border-border bg-surface text-text'
            : 'border-transparent text-muted hover:text-text'
        "
        [attr.aria-selected]="selected() === choice.id"
        (click)="selected.set(choice.id)"
      >
        {{ choice.label }}
      </button>
    }
  `,
})
export class TabBarComponent<T extends string> {
  readonly tabs = input.required<readonly { id: T; label: string }[]>();
  readonly selected = model.required<T>();
}
