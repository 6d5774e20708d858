package app.orvek.agent.group;

import app.orvek.agent.error.BadRequest;
import app.orvek.agent.error.Conflict;
import app.orvek.agent.group.ResetPlan.Move;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClusterSession;
import app.orvek.agent.kafka.LogOffsets;
import app.orvek.agent.store.ClusterStore;
import app.orvek.agent.topic.TopicLookup;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import org.apache.kafka.clients.admin.AlterConsumerGroupOffsetsOptions;
import org.apache.kafka.clients.admin.TopicDescription;
import org.apache.kafka.clients.consumer.OffsetAndMetadata;
import org.apache.kafka.common.GroupType;
import org.apache.kafka.common.TopicPartition;

/**
 * Offset resets: the plan is always worked out in full first, and applying commits exactly that
 * plan. Every target is clamped into the partition's [first offset, log end].
 */
public final class OffsetResets {
    private final ClusterStore store;
    private final AdminClients admins;

    private final GroupListings listings;

    OffsetResets(ClusterStore store, AdminClients admins, GroupListings listings) {
        this.store = store;
        this.admins = admins;
        this.listings = listings;
    }

    public ResetPlan reset(String clusterId, String groupId, ResetRequest request) {
        validate(request);
        boolean dryRun = request.dryRun() == null || request.dryRun();
        ClusterSession s = ClusterSession.open(store, admins, clusterId);
        GroupType type = GroupLookup.type(s, listings, groupId);
        if (type == GroupType.SHARE || type == GroupType.STREAMS) {
            // Their offsets belong to the share coordinator resp. the Streams application's own tooling.
            throw new Conflict("Group " + groupId + " is a " + type.name().toLowerCase(Locale.ROOT) + " group; offsets are reset here for consumer groups only");
        }
        DescribedGroup group = GroupLookup.start(s, Map.of(groupId, type)).one(groupId);
        if (!group.members().isEmpty()) {
            throw active(groupId, group.members().size());
        }
        Map<TopicPartition, OffsetAndMetadata> committed = CommittedOffsets.of(s, groupId);
        Set<TopicPartition> targets = targets(s, groupId, request, committed);

        LogOffsets.Bounds bounds = LogOffsets.bounds(s, targets,
                request.to() == ResetStrategy.TIMESTAMP ? request.timestamp() : null);
        Map<TopicPartition, Long> first = bounds.first();
        Map<TopicPartition, Long> end = bounds.end();
        Map<TopicPartition, Long> atTime = bounds.atTime();

        List<Move> moves = new ArrayList<>();
        Map<TopicPartition, OffsetAndMetadata> commits = new HashMap<>();
        for (TopicPartition p : targets) {
            OffsetAndMetadata current = committed.get(p);
            long target = switch (request.to()) {
                case EARLIEST -> first.get(p);
                case LATEST -> end.get(p);
                // No record at or after the time: the reader starts at the end.
                case TIMESTAMP -> atTime.get(p) < 0 ? end.get(p) : atTime.get(p);
                case OFFSET -> request.offset();
                case SHIFT -> shifted(p, current, request.shift());
            };
            long clamped = Math.max(first.get(p), Math.min(end.get(p), target));
            moves.add(new Move(p.topic(), p.partition(), current == null ? null : current.offset(), clamped));
            commits.put(p, new OffsetAndMetadata(clamped));
        }
        if (!dryRun) {
            try {
                s.deadline().await(s.admin().alterConsumerGroupOffsets(groupId, commits,
                        s.deadline().limit(new AlterConsumerGroupOffsetsOptions())).all());
            } catch (Conflict e) {
                throw active(groupId, 0);
            }
        }
        return new ResetPlan(groupId, dryRun, moves);
    }

    /**
     * The partitions to move, in topic and partition order: those the group committed on when no
     * topics are named, every partition of each named topic otherwise; narrowed to the named partitions.
     */
    private static Set<TopicPartition> targets(ClusterSession s, String groupId, ResetRequest request,
                                               Map<TopicPartition, OffsetAndMetadata> committed) {
        Set<Integer> wanted = request.partitions() == null ? null : new HashSet<>(request.partitions());
        Set<TopicPartition> targets = new TreeSet<>(GroupQueries.BY_PARTITION);
        if (request.topics() == null) {
            if (committed.isEmpty()) {
                throw new BadRequest("Consumer group " + groupId + " has no committed offsets; name the topics to reset");
            }
            for (TopicPartition p : LogOffsets.existing(s, committed.keySet())) {
                if (wanted == null || wanted.contains(p.partition())) {
                    targets.add(p);
                }
            }
            if (targets.isEmpty()) {
                throw new BadRequest("Consumer group " + groupId + " has no committed offsets on "
                        + (wanted == null ? "topics that still exist" : "partitions " + request.partitions()));
            }
            return targets;
        }
        for (String topic : new TreeSet<>(request.topics())) {
            TopicDescription described = TopicLookup.describe(s.admin(), topic, s.deadline());
            Set<Integer> present = new HashSet<>();
            described.partitions().forEach(p -> present.add(p.partition()));
            if (wanted != null && !present.containsAll(wanted)) {
                throw new BadRequest("Topic " + topic + " has partitions 0 to " + (present.size() - 1)
                        + "; partitions " + request.partitions() + " go beyond them");
            }
            present.stream().filter(p -> wanted == null || wanted.contains(p))
                    .forEach(p -> targets.add(new TopicPartition(topic, p)));
        }
        return targets;
    }

    private static long shifted(TopicPartition p, OffsetAndMetadata current, long shift) {
        if (current == null) {
            throw new BadRequest("shift moves committed offsets, and partition " + p.partition() + " of " + p.topic()
                    + " has none; choose it with another strategy");
        }
        long moved = current.offset() + shift;
        // An overflowing sum only means "far past one of the ends"; clamping takes it from there.
        if (((current.offset() ^ moved) & (shift ^ moved)) < 0) {
            return shift > 0 ? Long.MAX_VALUE : Long.MIN_VALUE;
        }
        return moved;
    }

    private static void validate(ResetRequest request) {
        if (request.to() == null) {
            throw new BadRequest("to is required: one of EARLIEST, LATEST, TIMESTAMP, OFFSET, SHIFT");
        }
        switch (request.to()) {
            case TIMESTAMP -> requireNotNegative(request.timestamp(), "timestamp");
            case OFFSET -> requireNotNegative(request.offset(), "offset");
            case SHIFT -> {
                if (request.shift() == null) {
                    throw new BadRequest("shift is required when to is SHIFT");
                }
            }
            default -> {
            }
        }
        if (request.topics() != null) {
            if (request.topics().isEmpty()) {
                throw new BadRequest("topics must name at least one topic, or be null for every topic the group has offsets on");
            }
            if (request.topics().stream().anyMatch(t -> t == null || t.isBlank())) {
                throw new BadRequest("topics must hold topic names");
            }
        }
        if (request.partitions() != null) {
            if (request.partitions().isEmpty()) {
                throw new BadRequest("partitions must name at least one partition, or be null for every partition");
            }
            if (request.partitions().stream().anyMatch(p -> p == null || p < 0)) {
                throw new BadRequest("partitions must hold partition numbers of 0 or more");
            }
        }
    }

    private static void requireNotNegative(Long value, String field) {
        if (value == null) {
            throw new BadRequest(field + " is required when to is " + field.toUpperCase(java.util.Locale.ROOT));
        }
        if (value < 0) {
            throw new BadRequest(field + " must not be negative");
        }
    }

    static Conflict active(String groupId, int members) {
        String who = members > 0 ? members + " active member" + (members == 1 ? "" : "s") : "active members";
        return new Conflict("Consumer group " + groupId + " has " + who
                + "; stop its consumers before changing its offsets");
    }
}
