import { parseJson, prettyJson } from './pretty-json';

/** What the viewer shows, and whether it is coloured as JSON. */
export interface RenderedContent {
  text: string;
  isJson: boolean;
}

/**
 * "text" never touches the content; "json" always colours it; anything else recognises JSON
 * objects and arrays and shows them pretty. Text that does not parse is shown untouched.
 */
export function renderContent(content: string | null, language: string): RenderedContent {
  const text = content ?? '';
  if (language === 'text') {
    return { text, isJson: false };
  }
  const trimmed = text.trim();
  if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
    const parsed = parseJson(trimmed);
    if (parsed.ok) {
      return { text: prettyJson(parsed.value), isJson: true };
    }
  }
  return { text, isJson: language === 'json' };
}
