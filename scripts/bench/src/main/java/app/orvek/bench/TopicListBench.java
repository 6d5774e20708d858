package app.orvek.bench;

import app.orvek.harness.AgentClient;

import java.util.ArrayList;
import java.util.List;

/**
 * The topic list's first page on a cluster of 10,000 topics, without and with a search term; each
 * on the machine as it is, then again with one core kept busy by a second process.
 */
final class TopicListBench {
    private static final int WARMUPS = 3;
    private static final int RUNS = 30;
    private static final String QUIET_GOAL = "p50 ≤ 20 ms";
    private static final String BUSY_GOAL = "p50 ≤ 60 ms";

    static void run(AgentClient agent, String clusterId, Figures figures) throws Exception {
        String page = "/api/v1/clusters/" + clusterId + "/topics?page=0&size=50&includeInternal=false";
        String search = page + "&search=list-042";
        String pageFigure = "3. Topic list, 10,000 topics, page of 50";
        String searchFigure = "3. Topic list, same, search \"list-042\"";
        figures.add(pageFigure, measure(agent, page), QUIET_GOAL, matching(agent, page));
        figures.add(searchFigure, measure(agent, search), QUIET_GOAL, matching(agent, search));
        try (BusyCore load = BusyCore.start()) {
            String pageLatency = measure(agent, page);
            figures.add(pageFigure + ", under load", pageLatency, BUSY_GOAL, load.note());
            String searchLatency = measure(agent, search);
            figures.add(searchFigure + ", under load", searchLatency, BUSY_GOAL, load.note());
        }
    }

    private static String matching(AgentClient agent, String path) throws Exception {
        return String.format("%,d matching", agent.get(path).ok().json().get("totalElements").asLong());
    }

    private static String measure(AgentClient agent, String path) throws Exception {
        List<Double> millis = new ArrayList<>();
        for (int i = 0; i < WARMUPS + RUNS; i++) {
            AgentClient.Reply reply = agent.get(path).ok();
            if (i >= WARMUPS) {
                millis.add(reply.millis());
            }
        }
        return Stats.of(millis).latency();
    }
}
