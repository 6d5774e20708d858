import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { EmptyStateComponent } from './empty-state.component';

@Component({
  imports: [EmptyStateComponent],
  template: `
    <app-empty-state title="No clusters yet" />
    <app-empty-state icon="topics" title="No topics" message="Create one to start.">
      <button>Create topic</button>
    </app-empty-state>
  `,
})
class TwoPanels {}

describe('EmptyStateComponent', () => {
  it('shows the message only when given, the info icon by default, and projected content last', () => {
    const fixture = TestBed.createComponent(TwoPanels);
    fixture.detectChanges();
    const [bare, full] = fixture.nativeElement.querySelectorAll('app-empty-state') as HTMLElement[];

    expect(bare.querySelectorAll('p')).toHaveLength(1);
    expect(bare.querySelector('circle')?.getAttribute('r')).toBe('9');

    expect([...full.querySelectorAll('p')].map((p) => p.textContent!.trim())).toEqual([
      'No topics',
      'Create one to start.',
    ]);
    expect(full.lastElementChild?.textContent).toBe('Create topic');
  });
});
