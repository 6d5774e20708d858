package app.orvek.bench;

import app.orvek.harness.AgentClient;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The consumer-group pages on 10,000 groups: the list's first page, a topic's Consumers tab with
 * every group committed on that topic, and a group with offsets on 1,000 partitions; each beside
 * Kafka's consumer-group command doing the same job as a cold process.
 */
final class GroupBench {
    private static final int WARMUPS = 3;
    private static final int RUNS = 30;
    /** A topic's groups are looked up over a group list kept this long; waiting it out makes every call list afresh. */
    private static final long LIST_KEPT_MS = 3_000;
    private static final int CONSUMER_RUNS = 10;

    private GroupBench() {
    }

    static void run(AgentClient agent, String clusterId, String bootstrap, Path libs, Figures figures) throws Exception {
        String groups = "/api/v1/clusters/" + clusterId + "/consumer-groups";
        AgentClient.Reply probe = agent.get(groups + "?page=0&size=1");
        // The cluster exists, so only a missing endpoint answers 404.
        if (probe.status() == 404) {
            figures.missing("8. Group list, 10,000 groups, page of 50", "p50 ≤ 150 ms", "this agent has no consumer-group endpoints");
            figures.missing("8. Topic Consumers tab, 10,000 groups on the topic", "≤ 1 s", "this agent has no consumer-group endpoints");
            figures.missing("8. Group detail, offsets on 1,000 partitions", "p50 ≤ 150 ms", "this agent has no consumer-group endpoints");
            return;
        }
        String page = groups + "?page=0&size=50";
        Stats list = warm(agent, page, RUNS);
        long total = agent.get(page).ok().json().get("totalElements").asLong();
        double peerList = PeerCommand.medianMillis(command(bootstrap, libs, "--list", "--state"), 3);
        figures.add("8. Group list, 10,000 groups, page of 50", list.latency(), "p50 ≤ 150 ms",
                String.format("%,d groups · %.2f× group command --list --state (%s, cold)", total, list.p50() / peerList, Stats.ms(peerList)));
        Stats search = warm(agent, page + "&search=group-0042", RUNS);
        figures.add("8. Group list, same, search \"group-0042\"", search.latency(), "p50 ≤ 150 ms", "");

        String consumers = "/api/v1/clusters/" + clusterId + "/topics/" + GroupData.TOPIC + "/consumer-groups?page=0&size=50";
        List<Double> fresh = new ArrayList<>();
        for (int i = 0; i < CONSUMER_RUNS; i++) {
            Thread.sleep(LIST_KEPT_MS + 100);
            fresh.add(agent.get(consumers).ok().millis());
        }
        Stats tab = Stats.of(fresh);
        Stats kept = warm(agent, consumers, CONSUMER_RUNS);
        long onTopic = agent.get(consumers).ok().json().get("totalElements").asLong();
        double peerAll = PeerCommand.medianMillis(command(bootstrap, libs, "--describe", "--all-groups"), 1);
        figures.add("8. Topic Consumers tab, 10,000 groups on the topic", tab.latency() + " · group list kept: p50 " + Stats.ms(kept.p50()),
                "≤ 1 s", String.format("%,d groups · %.3f× group command --describe --all-groups (%s, cold)", onTopic, tab.p50() / peerAll, Stats.ms(peerAll)));

        String wide = groups + "/" + URLEncoder.encode(GroupData.WIDE_GROUP, StandardCharsets.UTF_8);
        Stats detail = warm(agent, wide, RUNS);
        int partitions = agent.get(wide).ok().json().get("offsets").size();
        double peerDetail = PeerCommand.medianMillis(command(bootstrap, libs, "--describe", "--group", GroupData.WIDE_GROUP), 3);
        figures.add("8. Group detail, offsets on 1,000 partitions", detail.latency(), "p50 ≤ 150 ms",
                String.format("%,d partitions · %.2f× group command --describe --group (%s, cold)", partitions, detail.p50() / peerDetail, Stats.ms(peerDetail)));
    }

    /** Timings of warm calls after a few warm-ups. */
    private static Stats warm(AgentClient agent, String path, int runs) throws Exception {
        List<Double> millis = new ArrayList<>();
        for (int i = 0; i < WARMUPS + runs; i++) {
            AgentClient.Reply reply = agent.get(path).ok();
            if (i >= WARMUPS) {
                millis.add(reply.millis());
            }
        }
        return Stats.of(millis);
    }

    private static List<String> command(String bootstrap, Path libs, String... args) {
        List<String> command = new ArrayList<>(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-cp", libs + "/*", "org.apache.kafka.tools.consumer.group.ConsumerGroupCommand", "--bootstrap-server", bootstrap));
        command.addAll(List.of(args));
        return command;
    }
}
