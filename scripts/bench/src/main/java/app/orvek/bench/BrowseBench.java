package app.orvek.bench;

import app.orvek.harness.AgentClient;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Browsing 500 records of the 1.2 M-record topic from each start position, over all partitions and
 * over one, warm; each case also read by kcat (and one by the console consumer) as a cold process.
 */
final class BrowseBench {
    private static final String GOAL = "p50 ≤ 0.5× kcat";
    private static final int LIMIT = 500;
    private static final int WARMUPS = 3;
    private static final int RUNS = 20;
    private static final int PEER_RUNS = 5;
    private static final long OFFSET = 50_000;
    /** The time of record 600,000: offset 50,000 of every partition. */
    private static final long TIMESTAMP = BenchData.FIRST_TIMESTAMP + 600_000;

    private record Case(String position, Integer partition) {
        String query() {
            String q = "?position=" + position + "&limit=" + LIMIT + (partition == null ? "" : "&partition=" + partition);
            return switch (position) {
                case "OFFSET" -> q + "&offset=" + OFFSET;
                case "TIMESTAMP" -> q + "&timestamp=" + TIMESTAMP;
                default -> q;
            };
        }

        /**
         * kcat reading the same records: per-partition start, stopping after 500 in all. Like the agent's
         * browse readers it lets the broker hold a fetch for 5 ms only (its default is 500 ms).
         */
        List<String> kcat(String bootstrap) {
            List<String> command = new ArrayList<>(List.of("kcat", "-C", "-q", "-e", "-b", bootstrap,
                    "-X", "fetch.wait.max.ms=5",
                    "-t", BenchData.RECORDS_TOPIC, "-c", Integer.toString(LIMIT), "-o", kcatOffset()));
            if (partition != null) {
                command.addAll(List.of("-p", partition.toString()));
            }
            return command;
        }

        private String kcatOffset() {
            int perPartition = partition == null ? (LIMIT + BenchData.PARTITIONS - 1) / BenchData.PARTITIONS : LIMIT;
            return switch (position) {
                case "LATEST" -> "-" + perPartition;
                case "EARLIEST" -> "beginning";
                case "OFFSET" -> Long.toString(OFFSET);
                default -> "s@" + TIMESTAMP;
            };
        }

        @Override
        public String toString() {
            return position + (partition == null ? ", all partitions" : ", partition " + partition);
        }
    }

    static void run(AgentClient agent, String clusterId, String bootstrap, Path libs, Figures figures) throws Exception {
        String messages = "/api/v1/clusters/" + clusterId + "/topics/" + BenchData.RECORDS_TOPIC + "/messages";
        List<Case> cases = new ArrayList<>();
        for (String position : List.of("LATEST", "EARLIEST", "OFFSET", "TIMESTAMP")) {
            cases.add(new Case(position, null));
            cases.add(new Case(position, 0));
        }
        AgentClient.Reply probe = agent.get(messages + cases.get(0).query());
        // The topic exists, so only a missing endpoint answers 404.
        if (probe.status() == 404) {
            for (Case c : cases) {
                figures.missing("4. Browse " + c + ", limit 500", GOAL, "this agent has no message endpoints");
            }
            return;
        }
        for (Case c : cases) {
            int count = agent.get(messages + c.query()).ok().json().get("records").size();
            List<Double> millis = new ArrayList<>();
            for (int i = 0; i < WARMUPS + RUNS; i++) {
                AgentClient.Reply reply = agent.get(messages + c.query()).ok();
                if (i >= WARMUPS) {
                    millis.add(reply.millis());
                }
            }
            Stats stats = Stats.of(millis);
            double kcat = PeerCommand.medianMillis(c.kcat(bootstrap), PEER_RUNS);
            String peer = String.format("%.2f× kcat (%s, cold)", stats.p50() / kcat, Stats.ms(kcat));
            if (c.position().equals("EARLIEST") && c.partition() != null) {
                double console = PeerCommand.medianMillis(consoleConsumer(bootstrap, libs), 3);
                peer += String.format(" · %.2f× console consumer (%s)", stats.p50() / console, Stats.ms(console));
            }
            figures.add("4. Browse " + c + ", limit 500", stats.latency() + " · " + count + " records", GOAL, peer);
        }
    }

    private static List<String> consoleConsumer(String bootstrap, Path libs) {
        return List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(), "-cp", libs + "/*",
                "org.apache.kafka.tools.consumer.ConsoleConsumer", "--bootstrap-server", bootstrap,
                "--topic", BenchData.RECORDS_TOPIC, "--partition", "0", "--offset", "earliest",
                "--max-messages", Integer.toString(LIMIT));
    }
}
