package app.orvek.bench;

import app.orvek.harness.AgentClient;
import app.orvek.harness.AgentProcess;
import app.orvek.harness.EventStream;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;
import java.util.function.IntConsumer;
import java.util.stream.Stream;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.NewTopic;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.clients.consumer.KafkaConsumer;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.TopicPartition;

/**
 * The live tail: produce-to-event latency at 1,000 records/s, then rising rates for 30 s each
 * until one stream no longer keeps up (its backlog or the agent's heap grows).
 */
final class TailBench {
    /**
     * A topic of this run's own, deleted at its end: a tail delivers every record of its topic, so two runs
     * sharing the bench broker at once would otherwise each count the other's records.
     */
    static final String TOPIC = "bench-tail-" + ProcessHandle.current().pid();
    private static final int LATENCY_RATE = 1_000;
    private static final int LATENCY_SECONDS = 10;
    private static final int[] RATES = {50_000, 100_000, 150_000};
    private static final int[] FALLBACK_RATES = {40_000, 20_000, 10_000};
    private static final String RATE_GOAL = "≥ 100,000/s";
    private static final String LATENCY_GOAL = "p50 ≤ 2 ms";
    private static final int RATE_SECONDS = 30;
    private static final double HEAP_GROWTH_MB = 32;

    static void run(AgentProcess agent, String clusterId, BenchData data, Figures figures) throws Exception {
        try (Admin admin = data.admin()) {
            BenchData.createIfMissing(admin, List.of(new NewTopic(TOPIC, 3, (short) 1)
                    .configs(Map.of("retention.ms", "600000"))));
            try {
                measure(agent, clusterId, data, figures);
            } finally {
                admin.deleteTopics(List.of(TOPIC)).all().get();
            }
        }
    }

    private static void measure(AgentProcess agent, String clusterId, BenchData data, Figures figures) throws Exception {
        String path = "/api/v1/clusters/" + clusterId + "/topics/" + TOPIC + "/messages/stream";
        AgentClient.Reply probe = agent.client.get("/api/v1/clusters/" + clusterId + "/topics/" + TOPIC + "/messages?limit=1");
        // The topic exists, so only a missing endpoint answers 404.
        if (probe.status() == 404) {
            figures.missing("5. Live tail latency at 1,000 records/s", LATENCY_GOAL, "this agent has no message endpoints");
            figures.missing("5. Live tail, highest rate one stream sustains 30 s", RATE_GOAL, "this agent has no message endpoints");
            return;
        }
        latency(agent, path, data, figures);
        highestRate(agent, path, data, figures);
    }

    /**
     * Produce-to-event times of the agent's stream, beside those of a plain Kafka consumer in this process reading
     * the same records at the same time: the floor the broker and the client library set.
     */
    private static void latency(AgentProcess agent, String path, BenchData data, Figures figures) throws Exception {
        List<Double> millis = Collections.synchronizedList(new ArrayList<>());
        List<Double> peerMillis = Collections.synchronizedList(new ArrayList<>());
        AtomicBoolean done = new AtomicBoolean();
        try (EventStream stream = EventStream.open(agent.client.port, path);
             KafkaProducer<byte[], byte[]> producer = data.producer(0);
             KafkaConsumer<byte[], byte[]> peer = data.tailConsumer()) {
            awaitFlowing(stream, producer);
            List<TopicPartition> partitions = peer.partitionsFor(TOPIC).stream()
                    .map(info -> new TopicPartition(TOPIC, info.partition())).toList();
            peer.assign(partitions);
            peer.seekToEnd(partitions);
            partitions.forEach(peer::position);
            Thread reader = new Thread(() -> {
                try {
                    while (!done.get()) {
                        String event = stream.nextData(2_000);
                        if (event == null) {
                            return;
                        }
                        if (!event.equals(EventStream.TIMED_OUT)) {
                            long now = System.nanoTime();
                            sentAt(AgentClient.JSON.readTree(event).path("value").asText(""), now, millis);
                        }
                    }
                } catch (Exception e) {
                    // The stream closed at the end.
                }
            });
            Thread peerReader = new Thread(() -> {
                while (!done.get()) {
                    for (ConsumerRecord<byte[], byte[]> record : peer.poll(Duration.ofMillis(200))) {
                        sentAt(new String(record.value(), StandardCharsets.UTF_8), System.nanoTime(), peerMillis);
                    }
                }
            });
            reader.start();
            peerReader.start();
            paced(LATENCY_RATE, LATENCY_SECONDS, () -> producer.send(new ProducerRecord<>(TOPIC, null,
                    ("t=" + System.nanoTime() + ";" + "x".repeat(180)).getBytes(StandardCharsets.UTF_8))), null);
            Thread.sleep(1_000);
            done.set(true);
            reader.join(5_000);
            peerReader.join(5_000);
        }
        Stats stats = Stats.of(millis);
        Stats peerStats = Stats.of(peerMillis);
        figures.add("5. Live tail latency at 1,000 records/s", "p50 " + Stats.ms(stats.p50()) + " · p99 " + Stats.ms(stats.p99()),
                LATENCY_GOAL, String.format("%,d of %,d records seen · a plain Kafka consumer beside it: p50 %s · p99 %s",
                        stats.count(), LATENCY_RATE * LATENCY_SECONDS, Stats.ms(peerStats.p50()), Stats.ms(peerStats.p99())));
    }

    /** Adds the time since the send that a value of the latency run carries ("t=<nanos>;…"). */
    private static void sentAt(String value, long now, List<Double> millis) {
        if (value.startsWith("t=")) {
            millis.add((now - Long.parseLong(value.substring(2, value.indexOf(';')))) / 1e6);
        }
    }

    private static void highestRate(AgentProcess agent, String path, BenchData data, Figures figures) throws Exception {
        Integer sustained = null;
        String kept = "";
        String fell = "";
        for (int rate : RATES) {
            Attempt attempt = attempt(agent, path, data, rate);
            if (!attempt.kept()) {
                fell = "fell behind at " + attempt.line();
                break;
            }
            sustained = rate;
            kept = "kept up at " + attempt.line();
        }
        // Below the goal: find how far below, so the figure says what one stream does sustain.
        for (int i = 0; sustained == null && i < FALLBACK_RATES.length; i++) {
            Attempt attempt = attempt(agent, path, data, FALLBACK_RATES[i]);
            if (attempt.kept()) {
                sustained = FALLBACK_RATES[i];
                kept = "kept up at " + attempt.line();
            }
        }
        String measured = sustained == null
                ? String.format("below %,d/s", FALLBACK_RATES[FALLBACK_RATES.length - 1])
                : String.format("%,d/s", sustained);
        figures.add("5. Live tail, highest rate one stream sustains 30 s", measured, RATE_GOAL,
                String.join("; ", Stream.of(kept, fell).filter(t -> !t.isEmpty()).toList()));
    }

    private record Attempt(boolean kept, String line) {
    }

    /** One stream fed at {@code rate} for 30 s: kept up if its backlog and the agent's heap did not grow. */
    private static Attempt attempt(AgentProcess agent, String path, BenchData data, int rate) throws Exception {
        double heapBefore = agent.heapAfterGcMb();
        AtomicLong received = new AtomicLong();
        AtomicLong sent = new AtomicLong();
        AtomicBoolean ended = new AtomicBoolean();
        long[] backlog = new long[RATE_SECONDS];
        try (EventStream stream = EventStream.open(agent.client.port, path);
             KafkaProducer<byte[], byte[]> producer = data.producer(5)) {
            awaitFlowing(stream, producer);
            Thread reader = new Thread(() -> {
                try {
                    for (String event = stream.nextData(5_000); event != null; event = stream.nextData(5_000)) {
                        if (!event.equals(EventStream.TIMED_OUT)) {
                            received.incrementAndGet();
                        }
                    }
                } catch (Exception e) {
                    // closed at the end of the attempt
                }
                ended.set(true);
            });
            reader.setDaemon(true);
            reader.start();
            byte[] value = BenchData.value(0);
            paced(rate, RATE_SECONDS, () -> {
                producer.send(new ProducerRecord<>(TOPIC, null, value));
                sent.incrementAndGet();
            }, second -> backlog[second] = sent.get() - received.get());
            Thread.sleep(1_000);
            long finalBacklog = sent.get() - received.get();
            boolean streamEnded = ended.get();
            double heapGrowth = agent.heapAfterGcMb() - heapBefore;
            boolean kept = !streamEnded && finalBacklog <= rate && heapGrowth <= HEAP_GROWTH_MB
                    && backlog[RATE_SECONDS - 1] <= backlog[RATE_SECONDS / 2] + rate / 2;
            String line = String.format("%,d/s (backlog %,d after 30 s, heap %+.0f MB%s)", rate, finalBacklog,
                    heapGrowth, streamEnded ? ", the agent ended the stream" : "");
            System.out.println("live tail " + line);
            return new Attempt(kept, line);
        }
    }

    /** Produces until the stream delivers, so the figures start with the tail's reader in place. */
    private static void awaitFlowing(EventStream stream, KafkaProducer<byte[], byte[]> producer) throws Exception {
        for (int attempt = 0; attempt < 60; attempt++) {
            producer.send(new ProducerRecord<>(TOPIC, null, "warm-up".getBytes(StandardCharsets.UTF_8))).get();
            String event = stream.nextData(500);
            if (event == null) {
                throw new IllegalStateException("the agent ended the stream");
            }
            if (!event.equals(EventStream.TIMED_OUT)) {
                for (String rest = stream.nextData(300); rest != null && !rest.equals(EventStream.TIMED_OUT);
                     rest = stream.nextData(300)) {
                    // drains the rest of the warm-up
                }
                return;
            }
        }
        throw new IllegalStateException("the live tail delivered nothing within 30 s");
    }

    /** Calls {@code send} {@code rate} times a second for {@code seconds}, in 10 ms slices. */
    private static void paced(int rate, int seconds, Runnable send, IntConsumer everySecond)
            throws InterruptedException {
        int slicesPerSecond = 100;
        long start = System.nanoTime();
        long done = 0;
        for (int slice = 1; slice <= seconds * slicesPerSecond; slice++) {
            long target = (long) rate * slice / slicesPerSecond;
            for (; done < target; done++) {
                send.run();
            }
            if (everySecond != null && slice % slicesPerSecond == 0) {
                everySecond.accept(slice / slicesPerSecond - 1);
            }
            long sleepNanos = start + slice * 10_000_000L - System.nanoTime();
            if (sleepNanos > 0) {
                Thread.sleep(sleepNanos / 1_000_000, (int) (sleepNanos % 1_000_000));
            }
        }
    }
}
