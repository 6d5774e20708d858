/** One server-sent event: its type ("message" when unnamed) and its data lines joined. */
export interface StreamEvent {
  type: string;
  data: string;
}

/**
 * Cuts server-sent event text into events as chunks arrive; a chunk may end anywhere, even inside
 * a line. Comments and events without data are dropped.
 */
export class EventStreamReader {
  private pending = '';

  push(chunk: string): StreamEvent[] {
    this.pending += chunk;
    const events: StreamEvent[] = [];
    let end = this.blockEnd();
    while (end !== null) {
      const block = this.pending.slice(0, end.at);
      this.pending = this.pending.slice(end.at + end.length);
      const event = parseBlock(block);
      if (event !== null) events.push(event);
      end = this.blockEnd();
    }
    return events;
  }

  private blockEnd(): { at: number; length: number } | null {
    const match = /\r?\n\r?\n/.exec(this.pending);
    return match === null ? null : { at: match.index, length: match[0].length };
  }
}

function parseBlock(block: string): StreamEvent | null {
  let type = 'message';
  const data: string[] = [];
  for (const line of block.split(/\r?\n/)) {
    if (line.startsWith(':')) continue;
    const colon = line.indexOf(':');
    const field = colon < 0 ? line : line.slice(0, colon);
    const value = colon < 0 ? '' : line.slice(colon + 1).replace(/^ /, '');
    if (field === 'event') type = value;
    if (field === 'data') data.push(value);
  }
  return data.length === 0 ? null : { type, data: data.join('\n') };
}
