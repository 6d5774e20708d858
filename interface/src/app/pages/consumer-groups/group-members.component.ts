import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { EmptyStateComponent } from '../../shared/empty-state.component';
import { AssignedPartition, GroupMember } from './consumer-group.models';

/** The members tab: who is in the group and which partitions each one reads. */
@Component({
  selector: 'app-group-members',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [EmptyStateComponent],
  host: { class: 'card block overflow-x-auto' },
  template: `
    @if (members().length === 0) {
      <app-empty-state
        icon="user"
        title="No active members"
        message="No consumer of this group is running. Its committed offsets stay until they expire or are deleted."
      />
    } @else {
      <table class="w-full border-collapse text-[13px]">
        <thead>
          <tr class="border-b border-border text-left text-[12px] text-muted">
            <th class="px-4 py-2.5 font-medium">Client</th>
            <th class="px-4 py-2.5 font-medium">Host</th>
            <th class="px-4 py-2.5 font-medium">Member</th>
            <th class="px-4 py-2.5 font-medium">Assigned partitions</th>
          </tr>
        </thead>
        <tbody>
          @for (member of members(); track member.memberId) {
            <tr class="border-b border-border align-top last:border-b-0">
              <td class="mono px-4 py-2.5">{{ member.clientId }}</td>
              <td class="mono px-4 py-2.5 text-muted">{{ member.host }}</td>
              <td class="px-4 py-2.5">
                <div class="mono text-[12px] break-all text-muted">{{ member.memberId }}</div>
                @if (member.groupInstanceId) {
                  <div class="text-[12px] text-faint">instance {{ member.groupInstanceId }}</div>
                }
              </td>
              <td class="px-4 py-2.5">
                @for (line of assignment(member.assignment); track line.topic) {
                  <div class="text-[12px]">
                    <span class="mono">{{ line.topic }}</span>
                    <span class="text-muted"> · {{ line.partitions }}</span>
                  </div>
                } @empty {
                  <span class="text-[12px] text-faint">none</span>
                }
              </td>
            </tr>
          }
        </tbody>
      </table>
    }
  `,
})
export class GroupMembersComponent {
  readonly members = input.required<GroupMember[]>();

  /** One line per topic: its partition numbers, comma-separated. */
  protected assignment(partitions: AssignedPartition[]): { topic: string; partitions: string }[] {
    const byTopic = new Map<string, number[]>();
    for (const { topic, partition } of partitions) {
      byTopic.set(topic, [...(byTopic.get(topic) ?? []), partition]);
    }
    return [...byTopic].map(([topic, numbers]) => ({ topic, partitions: numbers.join(', ') }));
  }
}
