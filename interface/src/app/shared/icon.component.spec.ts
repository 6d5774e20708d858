import { TestBed } from '@angular/core/testing';
import { IconComponent } from './icon.component';

describe('IconComponent', () => {
  function render(name: string, size?: number): SVGElement {
    const fixture = TestBed.createComponent(IconComponent);
    fixture.componentRef.setInput('name', name);
    if (size !== undefined) {
      fixture.componentRef.setInput('size', size);
    }
    fixture.detectChanges();
    return fixture.nativeElement.querySelector('svg');
  }

  it('draws the named icon at 18 px by default, hidden from assistive technology', () => {
    const svg = render('search');
    expect(svg.getAttribute('width')).toBe('18');
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    expect(svg.innerHTML).not.toBe('');
  });

  it.each(['no-such-icon', 'constructor', 'toString'])('draws an empty square for %j', (name) => {
    const svg = render(name, 24);
    expect(svg.getAttribute('height')).toBe('24');
    expect(svg.innerHTML).toBe('');
  });
});
