package app.orvek.agent.message;

import app.orvek.agent.error.BadRequest;

/**
 * One bounded read: the start position with its offset or time, the partition (null for all) and
 * the most records to answer.
 */
public record BrowseQuery(BrowsePosition position, Integer partition, Long offset, Long timestamp, int limit) {
    public static final int DEFAULT_LIMIT = 100;
    public static final int MAX_LIMIT = 500;

    public BrowseQuery {
        if (limit < 1 || limit > MAX_LIMIT) {
            throw new BadRequest("limit must be from 1 to " + MAX_LIMIT);
        }
        if (position == BrowsePosition.OFFSET && (offset == null || offset < 0)) {
            throw new BadRequest("offset (0 or more) is required with position OFFSET");
        }
        if (position == BrowsePosition.TIMESTAMP && (timestamp == null || timestamp < 0)) {
            throw new BadRequest("timestamp (milliseconds since the epoch) is required with position TIMESTAMP");
        }
    }
}
