package app.orvek.agent.broker;

import app.orvek.agent.BrokerCluster;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** What Kafka's own topic command says about partitions, as "topic-partition" names, for comparing with the agent. */
final class KafkaTopicsView {
    private static final Pattern PARTITION = Pattern.compile(
            "Topic: (\\S+)\\s+Partition: (\\d+)\\s+Leader: (-?\\d+|none)\\s+Replicas: ([\\d,]*)\\s+Isr: ([\\d,]*)");

    private KafkaTopicsView() {
    }

    /** The partitions the command lists with the given option, e.g. --under-replicated-partitions, limited to these topics. */
    static Set<String> listed(String option, List<String> topics) {
        return parse(BrokerCluster.tool("org.apache.kafka.tools.TopicCommand",
                "--bootstrap-server", BrokerCluster.bootstrap(), "--describe", option), topics, false);
    }

    /** The partitions of these topics that the command shows led by another broker than their first replica. */
    static Set<String> notPreferred(List<String> topics) {
        return parse(BrokerCluster.tool("org.apache.kafka.tools.TopicCommand",
                "--bootstrap-server", BrokerCluster.bootstrap(), "--describe"), topics, true);
    }

    private static Set<String> parse(String output, List<String> topics, boolean onlyNotPreferred) {
        Set<String> partitions = new TreeSet<>();
        Matcher m = PARTITION.matcher(output);
        while (m.find()) {
            if (!topics.contains(m.group(1))) {
                continue;
            }
            String leader = m.group(3);
            String preferred = m.group(4).split(",")[0];
            if (!onlyNotPreferred || (!leader.equals("none") && !leader.equals("-1") && !leader.equals(preferred))) {
                partitions.add(m.group(1) + "-" + m.group(2));
            }
        }
        return partitions;
    }
}
