import { ComponentFixture, TestBed } from '@angular/core/testing';
import { ThemePreference, ThemeService } from '../../../core/theme.service';
import { JsonViewerComponent } from './json-viewer.component';
import { stubMediaQueries } from '../../../../testing/media-queries';

describe('JsonViewerComponent', () => {
  let fixture: ComponentFixture<JsonViewerComponent>;
  let systemDark: boolean;

  beforeEach(() => {
    systemDark = false;
    stubMediaQueries(() => systemDark);
    fixture = TestBed.createComponent(JsonViewerComponent);
    fixture.componentRef.setInput('label', 'Message value');
  });

  afterEach(() => {
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  const lines = () =>
    [...(fixture.nativeElement as HTMLElement).querySelectorAll('.cm-line')].map(
      (line) => line.textContent,
    );
  const show = (content: string | null, language = 'auto') => {
    fixture.componentRef.setInput('content', content);
    fixture.componentRef.setInput('language', language);
    fixture.detectChanges();
  };

  it('shows JSON pretty and other text as it is, always in the same code view', () => {
    show('{"b":1,"a":[1,2]}');
    const editor = (fixture.nativeElement as HTMLElement).querySelector('.cm-editor');
    expect(lines()).toEqual(['{', '  "b": 1,', '  "a": [', '    1,', '    2', '  ]', '}']);

    show('{"b":1}', 'text');
    expect(lines()).toEqual(['{"b":1}']);
    show(null);
    expect(lines()).toEqual(['']);
    TestBed.inject(ThemeService).set('dark');
    show('  not json  ');
    expect(lines()).toEqual(['  not json  ']);

    expect((fixture.nativeElement as HTMLElement).querySelectorAll('.cm-editor').length).toBe(1);
    expect((fixture.nativeElement as HTMLElement).querySelector('.cm-editor')).toBe(editor);
  });

  it('cannot be edited, and says so under the name it was given', () => {
    show('{"a":1}');
    const content = (fixture.nativeElement as HTMLElement).querySelector('.cm-content')!;
    expect(content.getAttribute('contenteditable')).toBe('false');
    expect(content.getAttribute('aria-readonly')).toBe('true');
    expect(content.getAttribute('aria-label')).toBe('Message value');
    fixture.componentRef.setInput('label', 'Preview');
    show('{"a":2}');
    expect(content.getAttribute('aria-label')).toBe('Preview');
  });

  it.each<[ThemePreference, boolean, boolean]>([
    ['light', true, false],
    ['dark', false, true],
    ['system', false, false],
    ['system', true, true],
  ])('with preference %s and a dark system %s is dark: %s', (preference, dark, expected) => {
    TestBed.inject(ThemeService).set(preference);
    systemDark = dark;
    expect(fixture.componentInstance.isDark()).toBe(expected);
  });
});
