package app.orvek.agent.search;

/** Which parts of a record a search looks at. */
public enum SearchScope {
    KEY, VALUE, HEADERS, ANY;

    boolean key() {
        return this == KEY || this == ANY;
    }

    boolean value() {
        return this == VALUE || this == ANY;
    }

    boolean headers() {
        return this == HEADERS || this == ANY;
    }
}
