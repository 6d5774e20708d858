import { Dialog } from '@angular/cdk/dialog';
import { Injectable, inject } from '@angular/core';
import { firstValueFrom } from 'rxjs';
import { ToastService } from '../../core/toast.service';
import { ConfirmService } from '../../shared/confirm.service';
import {
  NamePromptData,
  NamePromptDialogComponent,
} from '../../shared/name-prompt-dialog.component';
import { TopicService } from './topic.service';

/**
 * Clone, rename and delete as both the list and the detail page offer them: ask, send, notify.
 * Each resolves to the outcome, or null when the user backed out or the agent refused (the
 * request pipeline has already told the user why).
 */
@Injectable({ providedIn: 'root' })
export class TopicActionsService {
  private readonly dialog = inject(Dialog);
  private readonly confirmService = inject(ConfirmService);
  private readonly topics = inject(TopicService);
  private readonly toasts = inject(ToastService);

  /** Resolves to the new topic's name. */
  async clone(clusterId: string, name: string): Promise<string | null> {
    const newName = await this.askName({
      title: `Clone “${name}”`,
      label: 'New topic name',
      confirmLabel: 'Clone',
      initialValue: `${name}-copy`,
      message:
        'Copies the structure (partitions, replication factor, config overrides). Message data is not copied.',
    });
    if (!newName) return null;
    const created = await settle(firstValueFrom(this.topics.clone(clusterId, name, newName)));
    if (created === null) return null;
    this.toasts.success('Topic cloned', `${name} → ${created.name}`);
    return created.name;
  }

  /** Resolves to the topic's new name; renaming to the current name sends nothing. */
  async rename(clusterId: string, name: string): Promise<string | null> {
    const newName = await this.askName({
      title: `Rename “${name}”`,
      label: 'New topic name',
      confirmLabel: 'Rename',
      initialValue: name,
      danger: true,
      message:
        'Kafka cannot rename topics. This creates a new topic and deletes the original — message data is NOT copied.',
    });
    if (!newName || newName === name) return null;
    const renamed = await settle(firstValueFrom(this.topics.rename(clusterId, name, newName)));
    if (renamed === null) return null;
    this.toasts.success('Topic renamed', `${name} → ${renamed.name}`);
    return renamed.name;
  }

  /** Resolves to true once the topic is gone. */
  async delete(clusterId: string, name: string): Promise<boolean> {
    const confirmed = await this.confirmService.confirm({
      title: `Delete “${name}”?`,
      message:
        'This permanently deletes the topic and all its messages from the Kafka cluster. This cannot be undone.',
      confirmLabel: 'Delete topic',
      danger: true,
    });
    if (!confirmed) return false;
    const deleted = await settle(
      firstValueFrom(this.topics.delete(clusterId, name)).then(() => true),
    );
    if (deleted === null) return false;
    this.toasts.success('Topic deleted', name);
    return true;
  }

  private async askName(data: NamePromptData): Promise<string | undefined> {
    const ref = this.dialog.open<string, NamePromptData>(NamePromptDialogComponent, {
      data,
      backdropClass: 'orvek-dialog-backdrop',
    });
    return firstValueFrom(ref.closed);
  }
}

/** A failed request becomes null: the pipeline has already raised its notification. */
function settle<T>(request: Promise<T>): Promise<T | null> {
  return request.catch(() => null);
}
