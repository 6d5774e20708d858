import { bootstrapApplication } from '@angular/platform-browser';
import { appConfig } from './app/core/app.config';
import { AppComponent } from './app/core/app.component';

// The pages' mono text is in JetBrains Mono, which the starting screen never shows: fetched now,
// while the agent starts, the first page is not drawn again when the font arrives.
void document.fonts.load('1em "JetBrains Mono Variable"');

bootstrapApplication(AppComponent, appConfig).catch((err) => console.error(err));
