package app.orvek.agent.rates;

import java.util.List;

/** A group's lag trend in total and per topic it has committed offsets on. */
public record GroupTrend(String groupId, long intervalMs, TopicTrend total, List<TopicTrend> topics, String samplingError) {
}
