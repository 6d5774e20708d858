package app.orvek.agent.api;

import app.orvek.agent.error.BadRequest;

/** Which page of a list to answer, with its bounds checked. */
public record PageRequest(int page, int size) {
    public static final int DEFAULT_SIZE = 20;
    public static final int MAX_SIZE = 1000;
    public static final int MAX_PAGE = 1_000_000;

    public PageRequest {
        if (page < 0 || page > MAX_PAGE) {
            throw new BadRequest("page must be between 0 and " + MAX_PAGE);
        }
        if (size < 1 || size > MAX_SIZE) {
            throw new BadRequest("size must be between 1 and " + MAX_SIZE);
        }
    }
}
