package app.orvek.bench;

import app.orvek.harness.AgentClient;

import java.util.ArrayList;
import java.util.List;

/** The topic list's first page on a cluster of 10,000 topics, without and with a search term. */
final class TopicListBench {
    private static final int WARMUPS = 3;
    private static final int RUNS = 30;

    static void run(AgentClient agent, String clusterId, Figures figures) throws Exception {
        String topics = "/api/v1/clusters/" + clusterId + "/topics?page=0&size=50&includeInternal=false";
        measure(agent, topics, "3. Topic list, 10,000 topics, page of 50", figures);
        measure(agent, topics + "&search=list-042", "3. Topic list, same, search \"list-042\"", figures);
    }

    private static void measure(AgentClient agent, String path, String figure, Figures figures) throws Exception {
        long total = agent.get(path).ok().json().get("totalElements").asLong();
        List<Double> millis = new ArrayList<>();
        for (int i = 0; i < WARMUPS + RUNS; i++) {
            AgentClient.Reply reply = agent.get(path).ok();
            if (i >= WARMUPS) {
                millis.add(reply.millis());
            }
        }
        figures.add(figure, Stats.of(millis).latency(), "p50 ≤ 20 ms", String.format("%,d matching", total));
    }
}
