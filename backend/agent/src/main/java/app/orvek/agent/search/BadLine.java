package app.orvek.agent.search;

/** A line of an import that cannot be produced; the import stops before it. */
final class BadLine extends RuntimeException {
    BadLine(String message) {
        super(message);
    }
}
