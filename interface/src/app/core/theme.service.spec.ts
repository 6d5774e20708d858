import { TestBed } from '@angular/core/testing';
import { ThemeService } from './theme.service';

describe('ThemeService', () => {
  const root = document.documentElement;

  afterEach(() => {
    localStorage.clear();
    root.removeAttribute('data-theme');
    vi.restoreAllMocks();
  });

  it('cycles system → dark → light → system, storing and applying each step', () => {
    const theme = TestBed.inject(ThemeService);
    expect(theme.preference()).toBe('system');
    const seen = [1, 2, 3].map(() => {
      theme.cycle();
      return [
        theme.preference(),
        root.getAttribute('data-theme'),
        localStorage.getItem('orvek.theme'),
      ];
    });
    expect(seen).toEqual([
      ['dark', 'dark', 'dark'],
      ['light', 'light', 'light'],
      ['system', null, 'system'],
    ]);
  });

  it.each([
    ['dark', 'dark', 'dark'],
    ['light', 'light', 'light'],
    ['system', 'system', null],
    ['Dark', 'system', null],
    ['blue', 'system', null],
  ])('loads a stored %j as %j and applies it at once', (stored, preference, attribute) => {
    localStorage.setItem('orvek.theme', stored);
    const theme = TestBed.inject(ThemeService);
    expect(theme.preference()).toBe(preference);
    expect(root.getAttribute('data-theme')).toBe(attribute);
  });

  it('falls back to "system" when the storage cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(TestBed.inject(ThemeService).preference()).toBe('system');
  });

  it('keeps working for this run when the storage refuses the write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    const theme = TestBed.inject(ThemeService);
    theme.cycle();
    expect(theme.preference()).toBe('dark');
    expect(root.getAttribute('data-theme')).toBe('dark');
  });
});
