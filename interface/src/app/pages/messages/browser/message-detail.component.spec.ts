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

describe('MessageDetailComponent with framed records', () => {
  afterEach(() => vi.unstubAllGlobals());

  function shown(value: Partial<MessageRecord>) {
    stubMediaQueries(() => false);
    const fixture = TestBed.createComponent(MessageDetailComponent);
    fixture.componentRef.setInput('record', { ...record(4), ...value });
    fixture.detectChanges();
    return fixture;
  }

  it.each<[string, Partial<MessageRecord>, string]>([
    [
      'a decoded value',
      {
        valueSchema: {
          format: 'AVRO',
          schemaId: 42,
          subject: 'orders-value',
          json: '{}',
          error: null,
        },
      },
      'Avro · schema 42 · orders-value',
    ],
    [
      'a value whose schema could not be read',
      {
        valueSchema: { format: null, schemaId: 7, subject: null, json: null, error: 'unreachable' },
      },
      'Schema · schema 7 · not decoded',
    ],
  ])('badges %s', (_case, value, label) => {
    const badge: HTMLElement = shown(value).nativeElement.querySelector('app-schema-badge');
    expect(badge.textContent!.trim()).toBe(label);
  });

  it('shows the decoded JSON, and the raw bytes on request', () => {
    const fixture = shown({
      value: 'AAAAACoCYQ==',
      valueEncoding: 'BASE64',
      valueSchema: { format: 'AVRO', schemaId: 42, subject: 's', json: '{"a":1}', error: null },
    });
    const viewer = () => fixture.debugElement.query((node) => node.name === 'app-json-viewer');
    expect(viewer().componentInstance.content()).toBe('{"a":1}');
    const toggle: HTMLButtonElement = fixture.nativeElement.querySelector('button[aria-pressed]');
    toggle.click();
    fixture.detectChanges();
    expect(viewer().componentInstance.content()).toBe('AAAAACoCYQ==');
    expect(toggle.textContent!.trim()).toBe('Show decoded');
  });

  it('offers no raw switch for a plain record', () => {
    expect(shown({}).nativeElement.querySelector('button[aria-pressed]')).toBeNull();
  });
});
