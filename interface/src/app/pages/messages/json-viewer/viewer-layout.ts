import { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/** The viewer sits on the page's own colours and fonts in either palette. */
export function viewerLayout(): Extension {
  return EditorView.theme({
    '&': {
      height: '100%',
      fontSize: 'var(--fs-13)',
      backgroundColor: 'var(--bg)',
      color: 'var(--text)',
    },
    '&.cm-focused': { outline: 'none' },
    // The text takes the focus for keyboard scrolling; the ring sits inside, as the scroller clips.
    '.cm-content:focus-visible': { outline: '2px solid var(--accent)', outlineOffset: '-2px' },
    // The base theme forces a generic monospace here.
    '.cm-scroller': { fontFamily: 'var(--font-mono)', overflow: 'auto' },
    '.cm-gutters': { backgroundColor: 'var(--bg)', color: 'var(--text-faint)', border: 'none' },
  });
}
