import { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/** Token colours for dark pages; brackets keep the page's text colour. */
export function darkPalette(): Extension {
  return EditorView.theme(
    {
      '&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection':
        { backgroundColor: '#3E4451' },
      '.cm-json-property': { color: '#e06c75' },
      '.cm-json-string': { color: '#98c379' },
      '.cm-json-number': { color: '#e5c07b' },
      '.cm-json-bool': { color: '#d19a66' },
      '.cm-json-null': { color: '#c678dd' },
      '.cm-json-separator': { color: '#abb2bf' },
    },
    { dark: true },
  );
}
