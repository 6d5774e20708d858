import { Injectable, signal } from '@angular/core';

export type ToastKind = 'success' | 'error' | 'info';

export interface Toast {
  id: number;
  kind: ToastKind;
  title: string;
  detail?: string;
}

const LIFETIME_MS = 4_500;
const ERROR_LIFETIME_MS = 7_000;

/** Short-lived notifications, oldest first. */
@Injectable({ providedIn: 'root' })
export class ToastService {
  private seq = 0;
  private readonly list = signal<Toast[]>([]);
  readonly toasts = this.list.asReadonly();

  success(title: string, detail?: string): void {
    this.push('success', title, detail);
  }

  error(title: string, detail?: string): void {
    this.push('error', title, detail, ERROR_LIFETIME_MS);
  }

  info(title: string, detail?: string): void {
    this.push('info', title, detail);
  }

  dismiss(id: number): void {
    this.list.update((toasts) => toasts.filter((toast) => toast.id !== id));
  }

  push(kind: ToastKind, title: string, detail?: string, lifetime = LIFETIME_MS): void {
    const id = ++this.seq;
    this.list.update((toasts) => [...toasts, { id, kind, title, detail }]);
    setTimeout(() => this.dismiss(id), lifetime);
  }
}
