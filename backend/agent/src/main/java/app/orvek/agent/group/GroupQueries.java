package app.orvek.agent.group;

import app.orvek.agent.api.PageRequest;
import app.orvek.agent.api.PageResult;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.group.GroupDetail.AssignedPartition;
import app.orvek.agent.group.GroupDetail.Member;
import app.orvek.agent.group.GroupDetail.Owner;
import app.orvek.agent.group.GroupDetail.PartitionOffset;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.LogOffsets;
import app.orvek.agent.store.ClusterStore;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.EnumSet;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.stream.Collectors;
import org.apache.kafka.common.GroupState;
import org.apache.kafka.common.GroupType;
import org.apache.kafka.common.TopicPartition;

/** Reading groups: the paged list with lag, and one group in full. */
public final class GroupQueries {
    static final Comparator<String> BY_ID = String.CASE_INSENSITIVE_ORDER.thenComparing(Comparator.naturalOrder());
    static final Comparator<TopicPartition> BY_PARTITION =
            Comparator.comparing(TopicPartition::topic).thenComparingInt(TopicPartition::partition);

    private final ClusterStore store;
    private final AdminClients admins;
    private final GroupListings listings;

    GroupQueries(ClusterStore store, AdminClients admins, GroupListings listings) {
        this.store = store;
        this.admins = admins;
        this.listings = listings;
    }

    /**
     * Lists every group's id and state, then filters, sorts and pages them; only the page's groups
     * are described and have their offsets and lag read, so ten thousand groups cost no more than fifty.
     */
    public PageResult<GroupSummary> list(String clusterId, String search, String states, PageRequest page) {
        Set<GroupState> wanted = states(states);
        String needle = search == null ? "" : search.toLowerCase(Locale.ROOT);
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        Map<String, GroupType> matching = new TreeMap<>(BY_ID);
        listings.fresh(s).stream()
                .filter(g -> needle.isEmpty() || g.groupId().toLowerCase(Locale.ROOT).contains(needle))
                .filter(g -> wanted.isEmpty() || wanted.contains(g.groupState().orElse(GroupState.UNKNOWN)))
                .forEach(g -> matching.put(g.groupId(), GroupKind.type(g)));
        PageResult<String> listed = PageResult.of(List.copyOf(matching.keySet()), page);
        Map<String, GroupType> onPage = new HashMap<>();
        listed.content().forEach(id -> onPage.put(id, matching.get(id)));
        GroupLookup.Describing describing = GroupLookup.start(s, onPage);
        Map<String, Map<TopicPartition, GroupOffset>> committed = CommittedOffsets.of(s, onPage, null);
        Map<String, DescribedGroup> groups = describing.existing();
        Set<TopicPartition> partitions = new HashSet<>();
        committed.values().forEach(offsets -> partitions.addAll(offsets.keySet()));
        Map<TopicPartition, Long> ends = LogOffsets.ends(s, partitions);
        List<GroupSummary> rows = new ArrayList<>();
        for (String id : listed.content()) {
            DescribedGroup group = groups.get(id);
            if (group != null) {
                rows.add(GroupFigures.summary(group, committed.getOrDefault(id, Map.of()), ends));
            }
        }
        return new PageResult<>(rows, listed.totalElements(), listed.page(), listed.size());
    }

    /**
     * One group in full. A share group's offsets are its share-partition start offsets, with the
     * broker's lag figure (see {@link GroupOffset}).
     */
    public GroupDetail detail(String clusterId, String groupId) {
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        Map<String, GroupType> type = Map.of(groupId, GroupLookup.type(s, listings, groupId));
        GroupLookup.Describing describing = GroupLookup.start(s, type);
        Map<TopicPartition, GroupOffset> committed = CommittedOffsets.of(s, type, null).getOrDefault(groupId, Map.of());
        DescribedGroup group = describing.one(groupId);

        Map<TopicPartition, DescribedGroup.Member> owners = new HashMap<>();
        group.members().forEach(m -> m.assigned().forEach(p -> owners.put(p, m)));
        Set<TopicPartition> partitions = new TreeSet<>(BY_PARTITION);
        partitions.addAll(committed.keySet());
        partitions.addAll(owners.keySet());
        Map<TopicPartition, Long> ends = LogOffsets.ends(s, partitions);

        List<PartitionOffset> offsets = new ArrayList<>();
        for (TopicPartition p : partitions) {
            GroupOffset commit = committed.get(p);
            DescribedGroup.Member owner = owners.get(p);
            offsets.add(new PartitionOffset(p.topic(), p.partition(),
                    commit == null ? null : commit.offset(), ends.get(p), commit == null ? null : commit.lag(ends.get(p)),
                    owner == null ? null : new Owner(owner.memberId(), owner.clientId(), owner.host()),
                    commit == null ? null : commit.metadata()));
        }
        List<Member> members = group.members().stream()
                .map(GroupQueries::member)
                .sorted(Comparator.comparing(Member::clientId).thenComparing(Member::memberId))
                .toList();
        return new GroupDetail(GroupFigures.summary(group, committed, ends), members, offsets);
    }

    private static Member member(DescribedGroup.Member m) {
        List<AssignedPartition> assignment = m.assigned().stream()
                .sorted(BY_PARTITION)
                .map(p -> new AssignedPartition(p.topic(), p.partition()))
                .toList();
        return new Member(m.memberId(), m.groupInstanceId(), m.clientId(), m.host(), assignment);
    }

    /** The comma-separated state filter; empty means every state. */
    static Set<GroupState> states(String raw) {
        Set<GroupState> states = EnumSet.noneOf(GroupState.class);
        if (raw == null) {
            return states;
        }
        for (String word : raw.split(",")) {
            String name = word.trim().toUpperCase(Locale.ROOT);
            if (name.isEmpty()) {
                continue;
            }
            try {
                states.add(GroupState.valueOf(name));
            } catch (IllegalArgumentException e) {
                throw new BadRequest("state must list group states out of "
                        + Arrays.stream(GroupState.values()).map(Enum::name).collect(Collectors.joining(", "))
                        + ", not '" + word.trim() + "'");
            }
        }
        return states;
    }
}
