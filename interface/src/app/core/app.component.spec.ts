import { computed, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { Router, provideRouter } from '@angular/router';
import { AgentService, AgentState } from './agent.service';
import { AppComponent } from './app.component';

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
      providers: [provideRouter([]), { provide: AgentService, useValue: agent }],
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
    return { state, agent, shown, button };
  }

  afterEach(() => localStorage.clear());

  it('shows the starting screen while waiting, with the toast stack', () => {
    const { shown } = render();
    expect(shown().textContent).toContain('Starting the local agent…');
    expect(shown().querySelector('router-outlet')).toBeNull();
    expect(shown().querySelector('app-toast-container')).not.toBeNull();
  });

  it('shows the routed pages once the agent is ready', () => {
    const { state, shown } = render();
    state.set('ready');
    expect(shown().querySelector('router-outlet')).not.toBeNull();
    expect(shown().textContent).not.toContain('Starting the local agent…');
  });

  it('names the probed address on the failure card and offers both ways out', () => {
    const { state, agent, shown, button } = render();
    const navigate = vi.spyOn(TestBed.inject(Router), 'navigateByUrl');
    state.set('unavailable');
    expect(shown().textContent).toContain('Nothing is answering at http://127.0.0.1:9555.');

    button('Try again').click();
    expect(agent.retry).toHaveBeenCalledTimes(1);

    button('Change address').click();
    expect(agent.dismiss).toHaveBeenCalledTimes(1);
    expect(navigate).toHaveBeenCalledWith('/connection');
    expect(shown().querySelector('router-outlet')).not.toBeNull();
  });
});
