package app.orvek.agent.search;

import app.orvek.agent.TestAgent;
import app.orvek.agent.http.Json;
import app.orvek.harness.EventStream;
import com.fasterxml.jackson.databind.JsonNode;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/** The named events of a search or copy stream, read until its {@code done} event. */
public final class SearchEvents implements AutoCloseable {
    static final Duration WAIT = Duration.ofSeconds(60);

    record Event(String name, JsonNode data) {
    }

    final EventStream stream;
    public final List<JsonNode> matches = new ArrayList<>();
    final List<JsonNode> progress = new ArrayList<>();

    private SearchEvents(EventStream stream) {
        this.stream = stream;
    }

    public static SearchEvents open(TestAgent agent, String path) throws Exception {
        return new SearchEvents(EventStream.open(agent.base() + path, Map.of()));
    }

    /** A POST with a JSON body whose answer is an event stream. */
    static SearchEvents post(TestAgent agent, String path, Object body) throws Exception {
        return new SearchEvents(EventStream.post(agent.port, path, body));
    }

    /** The next named event; comments are skipped. */
    Event next() throws Exception {
        EventStream.Event event = stream.next(WAIT);
        if (event == null) {
            throw new AssertionError("the stream ended before its done event");
        }
        return new Event(event.name(), Json.mapper().readTree(event.data()));
    }

    /** Reads to the end, keeping matches and progress; answers the done event's data. */
    public JsonNode done() throws Exception {
        while (true) {
            Event event = next();
            switch (event.name()) {
                case "match" -> matches.add(event.data());
                case "progress" -> progress.add(event.data());
                case "done" -> {
                    return event.data();
                }
                default -> throw new AssertionError("unexpected event " + event);
            }
        }
    }

    @Override
    public void close() throws Exception {
        stream.close();
    }
}
