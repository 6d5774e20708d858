import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { tags } from '@lezer/highlight';

const darkTokens = HighlightStyle.define(
  [
    { tag: tags.propertyName, color: '#e06c75' },
    { tag: tags.string, color: '#98c379' },
    { tag: tags.number, color: '#e5c07b' },
    { tag: tags.bool, color: '#d19a66' },
    { tag: tags.null, color: '#c678dd' },
    { tag: tags.separator, color: '#abb2bf' },
  ],
  { themeType: 'dark' },
);

/** Token colours for dark pages; brackets keep the page's text colour. */
export function darkPalette(): Extension {
  return [
    EditorView.theme(
      {
        '&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection':
          { backgroundColor: '#3E4451' },
      },
      { dark: true },
    ),
    syntaxHighlighting(darkTokens),
  ];
}
