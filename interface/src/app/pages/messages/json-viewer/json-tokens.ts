import { RangeSetBuilder } from '@codemirror/state';
import { Decoration, DecorationSet, EditorView, ViewPlugin, ViewUpdate } from '@codemirror/view';

export type JsonTokenKind = 'property' | 'string' | 'number' | 'bool' | 'null' | 'separator';

export interface JsonToken {
  from: number;
  to: number;
  kind: JsonTokenKind;
}

// A JSON string never spans lines, so each line can be read on its own; an unclosed string runs to
// the line's end. A string followed by a colon is a member name. Words are matched whole so that
// digits inside one are not taken for a number; only true, false and null are coloured.
const TOKEN = /("(?:[^"\\]|\\.)*"?)(\s*:)?|-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|[A-Za-z_]\w*|[,:]/g;

/** The coloured tokens of one line of JSON (or of text shown as JSON), in order. */
export function jsonTokens(line: string): JsonToken[] {
  const tokens: JsonToken[] = [];
  for (const match of line.matchAll(TOKEN)) {
    const from = match.index;
    const [text, string, colon] = match;
    if (string !== undefined) {
      tokens.push({ from, to: from + string.length, kind: colon ? 'property' : 'string' });
      if (colon) {
        const at = from + text.length - 1;
        tokens.push({ from: at, to: at + 1, kind: 'separator' });
      }
    } else {
      const kind = kindOf(text);
      if (kind) tokens.push({ from, to: from + text.length, kind });
    }
  }
  return tokens;
}

function kindOf(text: string): JsonTokenKind | null {
  if (text === 'true' || text === 'false') return 'bool';
  if (text === 'null') return 'null';
  if (text === ',' || text === ':') return 'separator';
  return /^-?\d/.test(text) ? 'number' : null;
}

const marks = Object.fromEntries(
  (['property', 'string', 'number', 'bool', 'null', 'separator'] as const).map((kind) => [
    kind,
    Decoration.mark({ class: `cm-json-${kind}` }),
  ]),
) as Record<JsonTokenKind, Decoration>;

// Only the lines on screen are read, so a large record costs no more than a small one.
function decorate(view: EditorView): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  for (const { from, to } of view.visibleRanges) {
    for (let pos = from; pos <= to;) {
      const line = view.state.doc.lineAt(pos);
      for (const token of jsonTokens(line.text)) {
        builder.add(line.from + token.from, line.from + token.to, marks[token.kind]);
      }
      pos = line.to + 1;
    }
  }
  return builder.finish();
}

/** Colours JSON through the palette's `cm-json-…` classes. */
export const jsonColouring = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;
    constructor(view: EditorView) {
      this.decorations = decorate(view);
    }
    update(update: ViewUpdate): void {
      if (update.docChanged || update.viewportChanged) {
        this.decorations = decorate(update.view);
      }
    }
  },
  { decorations: (plugin) => plugin.decorations },
);
