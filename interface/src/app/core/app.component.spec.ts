import { Component, computed, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { Router, provideRouter } from '@angular/router';
import { AgentService, AgentState } from './agent.service';
import { AppComponent } from './app.component';

/** Counts how often a routed page was created: a page created behind the card starts its loads. */
const created: string[] = [];

@Component({ template: 'the cluster list' })
class ListPageStub {
  constructor() {
    created.push('list');
  }
}

@Component({ template: 'the connection page' })
class ConnectionPageStub {
  constructor() {
    created.push('connection');
  }
}

describe('AppComponent', () => {
  function render() {
    const state = signal<AgentState>('starting');
    const dismissed = signal(false);
    const agent = {
      state,
      dismissed,
      ready: computed(() => state() === 'ready' || dismissed()),
      retry: vi.fn(),
      dismiss: vi.fn(() => dismissed.set(true)),
    };
    TestBed.configureTestingModule({
      providers: [
        provideRouter([
          { path: 'connection', component: ConnectionPageStub },
          { path: '**', component: ListPageStub },
        ]),
        { provide: AgentService, useValue: agent },
      ],
    });
    localStorage.setItem('orvek.backendUrl', 'http://127.0.0.1:9555');
    const fixture = TestBed.createComponent(AppComponent);
    const element: HTMLElement = fixture.nativeElement;
    const shown = () => {
      fixture.detectChanges();
      return element;
    };
    const button = (label: string) =>
      [...element.querySelectorAll('button')].find((b) => b.textContent!.trim() === label)!;
    return { state, agent, fixture, shown, button };
  }

  afterEach(() => {
    localStorage.clear();
    created.length = 0;
  });

  it('makes the pages unseen behind the starting screen while waiting, with the toast stack', async () => {
    const { shown, fixture } = render();
    await TestBed.inject(Router).navigateByUrl('/clusters');
    await fixture.whenStable();
    expect(shown().textContent).toContain('Starting the local agent…');
    expect(created).toEqual(['list']);
    expect(shown().querySelector('router-outlet')!.parentElement!.classList).toContain('invisible');
    expect(shown().querySelector('app-toast-container')).not.toBeNull();
  });

  it('shows the same pages once the agent is ready', async () => {
    const { state, shown, fixture } = render();
    await TestBed.inject(Router).navigateByUrl('/clusters');
    await fixture.whenStable();
    state.set('ready');
    expect(shown().querySelector('router-outlet')!.parentElement!.classList).not.toContain(
      'invisible',
    );
    expect(shown().textContent).not.toContain('Starting the local agent…');
    expect(created).toEqual(['list']);
  });

  it('keeps the starting screen up when the agent answers before the first page is made', async () => {
    const { state, shown, fixture } = render();
    state.set('ready');
    // Nothing would be drawn but an empty window: the page is still being made.
    expect(shown().textContent).toContain('Starting the local agent…');
    expect(shown().querySelector('router-outlet')!.parentElement!.classList).toContain('invisible');
    await TestBed.inject(Router).navigateByUrl('/clusters');
    await fixture.whenStable();
    expect(shown().textContent).not.toContain('Starting the local agent…');
    expect(shown().textContent).toContain('the cluster list');
  });

  it('names the probed address on the failure card and offers both ways out', async () => {
    const { state, agent, fixture, shown, button } = render();
    await TestBed.inject(Router).navigateByUrl('/clusters');
    state.set('unavailable');
    expect(shown().textContent).toContain('Nothing is answering at http://127.0.0.1:9555.');
    expect(shown().querySelector('router-outlet')).toBeNull();
    created.length = 0;

    button('Try again').click();
    expect(agent.retry).toHaveBeenCalledTimes(1);

    // The page behind the card must not appear on the way: its loads would outlive it.
    button('Change address').click();
    shown();
    await fixture.whenStable();
    expect(agent.dismiss).toHaveBeenCalledTimes(1);
    expect(shown().textContent).toContain('the connection page');
    expect(created).toEqual(['connection']);
  });
});
