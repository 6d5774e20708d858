import { defaultHighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { Extension } from '@codemirror/state';

/** The standard light token colours; names and punctuation keep the page's text colour. */
export function lightPalette(): Extension {
  return syntaxHighlighting(defaultHighlightStyle);
}
