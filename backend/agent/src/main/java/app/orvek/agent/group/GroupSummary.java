package app.orvek.agent.group;

/**
 * One row of the group list. {@code type} and {@code state} are the broker's words in upper case;
 * {@code totalLag} is null while no committed offset's lag is known; {@code coordinator} is a broker id.
 */
public record GroupSummary(
        String groupId,
        String type,
        String state,
        int memberCount,
        int topicCount,
        Long totalLag,
        Integer coordinator) {
}
