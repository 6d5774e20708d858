import { Dialog } from '@angular/cdk/dialog';
import { TestBed } from '@angular/core/testing';
import { ConfirmService } from './confirm.service';

describe('ConfirmService', () => {
  afterEach(() => TestBed.inject(Dialog).closeAll());

  function buttons(): HTMLButtonElement[] {
    return [...document.querySelectorAll<HTMLButtonElement>('app-confirm-dialog button')];
  }

  async function rendered(): Promise<void> {
    await new Promise((resolve) => setTimeout(resolve));
    TestBed.tick();
  }

  it('resolves true on the confirming button, with default labels and the primary style', async () => {
    const answer = TestBed.inject(ConfirmService).confirm({
      title: 'Delete?',
      message: 'Gone for good.',
    });
    await rendered();
    const [cancel, confirm] = buttons();
    expect([cancel.textContent!.trim(), confirm.textContent!.trim()]).toEqual([
      'Cancel',
      'Confirm',
    ]);
    expect(confirm.classList).toContain('btn-primary');
    confirm.click();
    expect(await answer).toBe(true);
  });

  it('resolves false on cancel, and styles a dangerous confirmation', async () => {
    const answer = TestBed.inject(ConfirmService).confirm({
      title: 'Delete topic',
      message: 'orders',
      confirmLabel: 'Delete',
      danger: true,
    });
    await rendered();
    const [cancel, confirm] = buttons();
    expect(confirm.classList).toContain('btn-danger');
    expect(document.querySelector('.orvek-dialog-backdrop')).not.toBeNull();
    expect(document.querySelector('.orvek-dialog-panel')).not.toBeNull();
    cancel.click();
    expect(await answer).toBe(false);
  });

  it('resolves false when the dialog closes without an answer (Escape, backdrop, navigation)', async () => {
    const answer = TestBed.inject(ConfirmService).confirm({ title: 'Delete?', message: '' });
    await rendered();
    TestBed.inject(Dialog).closeAll();
    expect(await answer).toBe(false);
  });
});
