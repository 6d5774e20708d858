import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { DomSanitizer } from '@angular/platform-browser';
import { ICONS } from './icons';

/** A named line icon in the current text colour; an unknown name draws an empty square. */
@Component({
  selector: 'app-icon',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'inline-flex leading-none' },
  template: `<svg
    xmlns="http://www.w3.org/2000/svg"
    viewBox="0 0 24 24"
    fill="none"
    stroke="currentColor"
    stroke-width="1.8"
    stroke-linecap="round"
    stroke-linejoin="round"
    aria-hidden="true"
    [attr.width]="size()"
    [attr.height]="size()"
    [innerHTML]="markup()"
  ></svg>`,
})
export class IconComponent {
  readonly name = input.required<string>();
  readonly size = input(18);

  private readonly sanitizer = inject(DomSanitizer);
  protected readonly markup = computed(() =>
    this.sanitizer.bypassSecurityTrustHtml(
      Object.hasOwn(ICONS, this.name()) ? ICONS[this.name()] : '',
    ),
  );
}
