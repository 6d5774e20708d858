import { DIALOG_DATA, DialogRef } from '@angular/cdk/dialog';
import { TestBed } from '@angular/core/testing';
import { NamePromptData, NamePromptDialogComponent } from './name-prompt-dialog.component';

const RULE_MESSAGE = "Enter a valid name (letters, digits, '.', '_' and '-', max 249 chars).";

describe('NamePromptDialogComponent', () => {
  function open(data: Partial<NamePromptData> = {}) {
    const ref = { close: vi.fn() };
    TestBed.configureTestingModule({
      providers: [
        { provide: DIALOG_DATA, useValue: { title: 'Clone topic', label: 'New name', ...data } },
        { provide: DialogRef, useValue: ref },
      ],
    });
    const fixture = TestBed.createComponent(NamePromptDialogComponent);
    fixture.detectChanges();
    const element: HTMLElement = fixture.nativeElement;
    const input = element.querySelector<HTMLInputElement>('#np-input')!;
    const type = (value: string) => {
      input.value = value;
      input.dispatchEvent(new Event('input'));
    };
    const submit = () => {
      element.querySelector<HTMLButtonElement>('button[type=submit]')!.click();
      fixture.detectChanges();
    };
    const button = (label: string) =>
      [...element.querySelectorAll('button')].find(
        (b) => (b.getAttribute('aria-label') ?? b.textContent!.trim()) === label,
      )!;
    return { ref, element, input, type, submit, button };
  }

  it.each([
    ['empty', ''],
    ['250 characters', 'a'.repeat(250)],
    ['a space', 'my topic'],
    ['a slash', 'a/b'],
    ['a non-ASCII letter', 'tópico'],
  ])('refuses a name with %s, showing the rule and staying open', (_case, value) => {
    const { ref, element, type, submit } = open();
    type(value);
    submit();
    expect(element.textContent).toContain(RULE_MESSAGE);
    expect(ref.close).not.toHaveBeenCalled();
  });

  it.each([['a'.repeat(249)], ['orders.v2_eu-west'], ['A.b_C-9']])('accepts %s', (value) => {
    const { ref, type, submit } = open();
    type(value);
    submit();
    expect(ref.close).toHaveBeenCalledWith(value);
  });

  it('starts from the initial value and shows no rule message before the field is touched', () => {
    const { ref, element, input, submit } = open({
      initialValue: 'orders-copy',
      message: 'Copies data.',
    });
    expect(input.value).toBe('orders-copy');
    expect(element.textContent).toContain('Copies data.');
    expect(element.textContent).not.toContain(RULE_MESSAGE);
    submit();
    expect(ref.close).toHaveBeenCalledWith('orders-copy');
  });

  it.each(['Close', 'Cancel'])('"%s" closes without a result', (label) => {
    const { ref, button } = open();
    button(label).click();
    expect(ref.close).toHaveBeenCalledWith();
  });

  it('labels the submit button and styles it as dangerous when asked', () => {
    const { button } = open({ confirmLabel: 'Rename', danger: true });
    expect(button('Rename').classList).toContain('btn-danger');
  });
});
