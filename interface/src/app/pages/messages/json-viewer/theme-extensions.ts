import { Extension } from '@codemirror/state';
import { darkPalette } from './dark-palette';
import { lightPalette } from './light-palette';
import { viewerLayout } from './viewer-layout';

// Built once: every new theme instance would mount another style sheet.
const layout = viewerLayout();
const lightSet = [layout, lightPalette()];
const darkSet = [layout, darkPalette()];

/** Everything that changes with the colour scheme, swapped as one unit so no colour leaks. */
export function themeExtensions(dark: boolean): Extension {
  return dark ? darkSet : lightSet;
}
