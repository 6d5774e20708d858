package app.orvek.bench;

import app.orvek.harness.AgentProcess;
import app.orvek.harness.ProcessProbe;
import java.io.BufferedReader;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.net.URI;
import java.net.URLEncoder;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Search and export over the whole 1.2 M-record topic, each beside kcat doing the same work as a
 * cold process in the same run: a search for a value only the very last record holds (kcat piped
 * into grep), and an export to a file (kcat's JSON envelope into a file). Then how soon a search's
 * readers close after its client leaves, and the agent's heap after a full collection, against the
 * heap before the first search.
 */
final class SearchBench {
    private static final int WARM_UPS = 1;
    private static final int RUNS = 3;
    private static final int PEER_RUNS = 3;
    private static final int CANCEL_RUNS = 10;
    private static final HttpClient HTTP = HttpClient.newBuilder().version(HttpClient.Version.HTTP_1_1).build();

    private SearchBench() {
    }

    /** Only the very last record (partition 11, its last offset) holds this text. */
    static String lastRecordNeedle() {
        long last = BenchData.RECORDS - 1L;
        return "\"order\":" + last + ",";
    }

    static void run(AgentProcess agent, String clusterId, String bootstrap, Path work, Figures figures) throws Exception {
        String messages = agent.client.base() + "/api/v1/clusters/" + clusterId + "/topics/" + BenchData.RECORDS_TOPIC + "/messages";
        double heapBefore = agent.heapAfterGcMb();

        String needle = lastRecordNeedle();
        URI search = URI.create(messages + "/search?in=VALUE&caseSensitive=true&q=" + URLEncoder.encode(needle, StandardCharsets.UTF_8));
        List<Double> searchMillis = new ArrayList<>();
        String outcome = "";
        for (int i = 0; i < WARM_UPS + RUNS; i++) {
            long start = System.nanoTime();
            outcome = searchToDone(search);
            if (i >= WARM_UPS) {
                searchMillis.add((System.nanoTime() - start) / 1e6);
            }
        }
        double kcatGrep = PeerCommand.medianMillis(List.of("bash", "-c", "set -o pipefail; kcat -C -q -e -b " + bootstrap
                + " -t " + BenchData.RECORDS_TOPIC + " -f '%s\\n' | grep -F -c '" + needle + "'"), PEER_RUNS);
        Stats search1 = Stats.of(searchMillis);
        figures.add("10. Search all 1.2 M records for the last record's value", search1.latency() + " · " + outcome,
                "≤ 1.0× kcat into grep (aim 0.5×)",
                String.format("%.2f× kcat into grep (%s, cold)", search1.p50() / kcatGrep, Stats.ms(kcatGrep)));

        Path exported = work.resolve("export.ndjson");
        List<Double> exportMillis = new ArrayList<>();
        for (int i = 0; i < WARM_UPS + RUNS; i++) {
            long start = System.nanoTime();
            HttpResponse<Path> response = HTTP.send(HttpRequest.newBuilder(URI.create(messages + "/export")).build(),
                    HttpResponse.BodyHandlers.ofFile(exported));
            if (response.statusCode() != 200) {
                throw new IllegalStateException("export answered " + response.statusCode());
            }
            if (i >= WARM_UPS) {
                exportMillis.add((System.nanoTime() - start) / 1e6);
            }
        }
        long exportBytes = Files.size(exported);
        Path kcatFile = work.resolve("kcat.json");
        double kcatExport = PeerCommand.medianMillis(List.of("bash", "-c", "kcat -C -q -e -J -b " + bootstrap
                + " -t " + BenchData.RECORDS_TOPIC + " > '" + kcatFile + "'"), PEER_RUNS);
        Stats export = Stats.of(exportMillis);
        figures.add("10. Export all 1.2 M records to a file", export.latency() + String.format(" · %,d MB", exportBytes >> 20),
                "≤ 1.0× kcat to a file", String.format("%.2f× kcat -J into a file (%s, cold, %,d MB)", export.p50() / kcatExport,
                        Stats.ms(kcatExport), Files.size(kcatFile) >> 20));
        Files.deleteIfExists(exported);
        Files.deleteIfExists(kcatFile);

        List<Double> cancelMillis = new ArrayList<>();
        int brokerPort = Integer.parseInt(bootstrap.substring(bootstrap.lastIndexOf(':') + 1));
        URI slowSearch = URI.create(messages + "/search?in=VALUE&q=absent-from-every-record");
        for (int i = 0; i < WARM_UPS + CANCEL_RUNS; i++) {
            double took = cancelToReadersClosed(slowSearch, new ProcessProbe(agent.pid()), brokerPort);
            if (i >= WARM_UPS) {
                cancelMillis.add(took);
            }
        }
        Stats cancel = Stats.of(cancelMillis);
        figures.add("10. Search cancel: stream closed to readers closed", "median " + Stats.ms(cancel.p50()) + " · max "
                + Stats.ms(cancelMillis.stream().mapToDouble(Double::doubleValue).max().orElseThrow()), "≤ 100 ms",
                CANCEL_RUNS + " searches closed mid-way; the agent's broker connections watched in /proc");

        double heapAfter = agent.heapAfterGcMb();
        figures.add("10. Agent heap after the searches and exports", String.format("%.0f MB after GC", heapAfter),
                "bounded (no growth with topic size)", String.format("%.0f MB before the first search", heapBefore));
    }

    /**
     * Opens a search that runs for seconds, waits for its first progress event, closes the stream and
     * times until the agent holds no more connections to the broker than before the search: each of
     * the search's readers has its own, and closing a reader closes them. Answers milliseconds.
     */
    private static double cancelToReadersClosed(URI search, ProcessProbe probe, int brokerPort) throws Exception {
        int before = probe.connectionsTo(brokerPort);
        HttpResponse<InputStream> response = HTTP.send(HttpRequest.newBuilder(search).build(), HttpResponse.BodyHandlers.ofInputStream());
        InputStream body = response.body();
        BufferedReader lines = new BufferedReader(new InputStreamReader(body, StandardCharsets.UTF_8));
        for (String line = lines.readLine(); !"event: progress".equals(line); line = lines.readLine()) {
            if (line == null) {
                throw new IllegalStateException("the search stream ended before its first progress event");
            }
        }
        if (probe.connectionsTo(brokerPort) <= before) {
            throw new IllegalStateException("the running search holds no broker connection of its own to watch");
        }
        long closed = System.nanoTime();
        body.close();
        long deadline = closed + 10_000_000_000L;
        while (probe.connectionsTo(brokerPort) > before) {
            if (System.nanoTime() > deadline) {
                throw new IllegalStateException("the search's readers still hold their connections 10 s after the stream closed");
            }
            Thread.onSpinWait();
        }
        return (System.nanoTime() - closed) / 1e6;
    }

    /** Opens the search stream and reads it to its done event; answers "<reason>, <matched> match(es)". */
    private static String searchToDone(URI search) throws Exception {
        HttpResponse<InputStream> response = HTTP.send(HttpRequest.newBuilder(search).build(), HttpResponse.BodyHandlers.ofInputStream());
        if (response.statusCode() != 200) {
            throw new IllegalStateException("search answered " + response.statusCode());
        }
        try (BufferedReader lines = new BufferedReader(new InputStreamReader(response.body(), StandardCharsets.UTF_8))) {
            boolean done = false;
            for (String line = lines.readLine(); line != null; line = lines.readLine()) {
                if (line.equals("event: done")) {
                    done = true;
                } else if (done && line.startsWith("data:")) {
                    var figures = app.orvek.harness.AgentClient.JSON.readTree(line.substring(5).trim());
                    if (!figures.get("reason").asText().equals("COMPLETED") || figures.get("matched").asLong() != 1) {
                        throw new IllegalStateException("the search did not find the last record: " + figures);
                    }
                    return String.format("%,d records, 1 match", figures.get("scanned").asLong());
                }
            }
        }
        throw new IllegalStateException("the search stream ended without its done event");
    }
}
