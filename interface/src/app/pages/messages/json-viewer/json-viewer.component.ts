import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  ElementRef,
  afterRenderEffect,
  computed,
  inject,
  input,
  viewChild,
} from '@angular/core';
import { Compartment, EditorState } from '@codemirror/state';
import { EditorView, lineNumbers } from '@codemirror/view';
import { ThemeService } from '../../../core/theme.service';
import { jsonColouring } from './json-tokens';
import { renderContent } from './rendered-content';
import { themeExtensions } from './theme-extensions';

/**
 * A read-only code view: JSON objects and arrays pretty and coloured, other text as it is. Given a
 * height, the code view scrolls itself; given only a cap, it grows with its text and the frame
 * scrolls once the cap is reached.
 */
@Component({
  selector: 'app-json-viewer',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'flex h-full flex-col' },
  template: `<div #host class="min-h-0 flex-1 overflow-auto rounded border border-border"></div>`,
})
export class JsonViewerComponent {
  readonly content = input<string | null>('');
  /** "auto", "json" or "text"; anything else acts as "auto". */
  readonly language = input('auto');
  /** What the view shows, e.g. "Message value", for assistive technology. */
  readonly label = input.required<string>();

  private readonly theme = inject(ThemeService);
  private readonly host = viewChild.required<ElementRef<HTMLElement>>('host');
  private readonly langCompartment = new Compartment();
  private readonly themeCompartment = new Compartment();
  private readonly nameCompartment = new Compartment();
  private view: EditorView | null = null;
  private readonly rendered = computed(() => renderContent(this.content(), this.language()));

  constructor() {
    afterRenderEffect(() => {
      this.theme.preference();
      this.render();
    });
    inject(DestroyRef).onDestroy(() => this.view?.destroy());
  }

  /** A "system" preference is read at the moment of rendering, not followed afterwards. */
  isDark(): boolean {
    const preference = this.theme.preference();
    if (preference === 'system') {
      return window.matchMedia('(prefers-color-scheme: dark)').matches;
    }
    return preference === 'dark';
  }

  private render(): void {
    const { text, isJson } = this.rendered();
    const language = isJson ? jsonColouring : [];
    const palette = themeExtensions(this.isDark());
    // The editable area is announced as a text box: it needs a name and to say it is read-only. Not
    // editable, it would not take the focus, and a long text could then not be scrolled by keyboard.
    const name = EditorView.contentAttributes.of({
      'aria-label': this.label(),
      'aria-readonly': 'true',
      tabindex: '0',
    });
    if (this.view === null) {
      this.view = new EditorView({
        parent: this.host().nativeElement,
        doc: text,
        extensions: [
          lineNumbers(),
          EditorView.lineWrapping,
          EditorState.readOnly.of(true),
          EditorView.editable.of(false),
          this.langCompartment.of(language),
          this.themeCompartment.of(palette),
          this.nameCompartment.of(name),
        ],
      });
      return;
    }
    // One transaction: the same view takes the new text and both slots.
    this.view.dispatch({
      changes: { from: 0, to: this.view.state.doc.length, insert: text },
      effects: [
        this.langCompartment.reconfigure(language),
        this.themeCompartment.reconfigure(palette),
        this.nameCompartment.reconfigure(name),
      ],
    });
  }
}
