import { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/** The standard light token colours; names and punctuation keep the page's text colour. */
export function lightPalette(): Extension {
  return EditorView.theme({
    '.cm-json-string': { color: '#a11' },
    '.cm-json-number': { color: '#164' },
    '.cm-json-bool': { color: '#219' },
    '.cm-json-null': { color: '#708' },
  });
}
