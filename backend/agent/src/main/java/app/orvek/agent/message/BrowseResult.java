package app.orvek.agent.message;

import java.util.List;

/** The records of a browse, oldest first; {@code truncated} when the range held more than the limit. */
public record BrowseResult(List<MessageRecord> records, boolean truncated) {
}
