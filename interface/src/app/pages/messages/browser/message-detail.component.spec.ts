import { TestBed } from '@angular/core/testing';
import { MessageRecord } from '../message.models';
import { record } from '../../../../testing/record-fixtures';
import { stubMediaQueries } from '../../../../testing/media-queries';
import { MessageDetailComponent } from './message-detail.component';

describe('MessageDetailComponent', () => {
  afterEach(() => vi.unstubAllGlobals());

  /** The section headings that carry the "partial" mark. */
  function markedSections(shown: MessageRecord): string[] {
    stubMediaQueries(() => false);
    const fixture = TestBed.createComponent(MessageDetailComponent);
    fixture.componentRef.setInput('record', shown);
    fixture.detectChanges();
    const element: HTMLElement = fixture.nativeElement;
    return [...element.querySelectorAll('p.eyebrow')]
      .filter((heading) => heading.querySelector('app-partial-badge')?.textContent === 'partial')
      .map((heading) => heading.textContent!.trim().split(' ')[0]);
  }

  const keyed = { ...record(3), key: 'k', keyEncoding: 'STRING' };

  it.each<[string, Partial<MessageRecord>, string[]]>([
    ['nothing when both came whole', {}, []],
    ['the key the agent cut', { keyTruncated: true }, ['Key']],
    ['the value the agent cut', { valueTruncated: true }, ['Value']],
    ['both when both were cut', { keyTruncated: true, valueTruncated: true }, ['Key', 'Value']],
  ])('marks %s', (_case, flags, marked) => {
    expect(markedSections({ ...keyed, ...flags })).toEqual(marked);
  });
});
