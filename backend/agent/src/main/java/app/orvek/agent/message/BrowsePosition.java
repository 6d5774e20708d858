package app.orvek.agent.message;

import app.orvek.agent.error.BadRequest;
import java.util.Arrays;

/** Where a browse starts. */
public enum BrowsePosition {
    LATEST, EARLIEST, OFFSET, TIMESTAMP;

    static BrowsePosition parse(String text) {
        return Arrays.stream(values())
                .filter(p -> p.name().equals(text))
                .findFirst()
                .orElseThrow(() -> new BadRequest("position must be one of " + Arrays.toString(values())));
    }
}
