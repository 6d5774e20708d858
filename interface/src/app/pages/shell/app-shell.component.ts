import {
  ChangeDetectionStrategy,
  Component,
  ElementRef,
  computed,
  inject,
  signal,
  viewChild,
} from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { NavigationEnd, Router, RouterLink, RouterLinkActive, RouterOutlet } from '@angular/router';
import { filter, map } from 'rxjs';
import { BackendService } from '../../core/backend.service';
import { ThemePreference, ThemeService } from '../../core/theme.service';
import { IconComponent } from '../../shared/icon.component';
import { LogoComponent } from '../../shared/logo.component';
import { agentHostOf } from './agent-host';
import { activeClusterIdIn, breadcrumbsFor } from './shell-url';

const THEME_ICONS: Record<ThemePreference, string> = {
  dark: 'moon',
  light: 'sun',
  system: 'system',
};

/** The frame around every page but the connection page: side bar, top bar, content area. */
@Component({
  selector: 'app-shell',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [RouterOutlet, RouterLink, RouterLinkActive, IconComponent, LogoComponent],
  host: { class: 'flex h-full overflow-hidden' },
  templateUrl: './app-shell.component.html',
})
export class AppShellComponent {
  private readonly router = inject(Router);
  protected readonly backend = inject(BackendService);
  protected readonly theme = inject(ThemeService);

  readonly agentMenuOpen = signal(false);
  readonly url = toSignal(
    this.router.events.pipe(
      filter((event) => event instanceof NavigationEnd),
      map(() => this.router.url),
    ),
    { initialValue: this.router.url },
  );
  readonly activeClusterId = computed(() => activeClusterIdIn(this.url()));
  /** The id is taken from the URL as it stands, so the links are parsed, not re-encoded. */
  protected readonly clusterLinks = computed(() => {
    const id = this.activeClusterId();
    return (
      id && {
        overview: this.router.parseUrl(`/clusters/${id}/overview`),
        topics: this.router.parseUrl(`/clusters/${id}/topics`),
        consumerGroups: this.router.parseUrl(`/clusters/${id}/consumer-groups`),
        brokers: this.router.parseUrl(`/clusters/${id}/brokers`),
        schemas: this.router.parseUrl(`/clusters/${id}/schemas`),
      }
    );
  });
  readonly crumbs = computed(() => breadcrumbsFor(this.url()));
  /** Crumb links are already-encoded URLs; parsed here so the router does not encode them twice. */
  protected readonly crumbTrees = computed(() =>
    this.crumbs().map((crumb) => crumb.link && this.router.parseUrl(crumb.link)),
  );
  readonly agentHost = computed(() => agentHostOf(this.backend.origin()));
  readonly themeIcon = computed(() => THEME_ICONS[this.theme.preference()]);

  private readonly content = viewChild<ElementRef<HTMLElement>>('content');

  constructor() {
    // Only the content area scrolls, so the router's own scroll-to-top cannot reach it.
    this.router.events
      .pipe(
        filter((event) => event instanceof NavigationEnd),
        takeUntilDestroyed(),
      )
      .subscribe(() => this.content()?.nativeElement.scrollTo({ top: 0 }));
  }

  toggleAgentMenu(): void {
    this.agentMenuOpen.update((open) => !open);
  }

  /** Escape closes the menu and gives the focus back to its button. */
  closeAgentMenu(toggle: HTMLElement): void {
    this.agentMenuOpen.set(false);
    toggle.focus();
  }

  changeAgent(): void {
    this.agentMenuOpen.set(false);
    void this.router.navigateByUrl('/connection');
  }
}
