package app.orvek.agent.group;

/**
 * A group with committed offsets on one topic: its state from the recent group list, how many of the
 * topic's partitions it committed on, and its lag on this topic (null when the topic's end offsets
 * could not be read).
 */
public record TopicConsumer(String groupId, String type, String state, int partitions, Long lag) {
}
