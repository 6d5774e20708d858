package app.orvek.bench;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/** The run's figures: printed as they are measured, then written as a Markdown table. */
final class Figures {
    record Row(String figure, String measured, String goal, String peer) {
    }

    private static final String BEGIN = "<!-- bench run: begin -->";
    private static final String END = "<!-- bench run: end -->";

    private final List<Row> rows = new ArrayList<>();

    void add(String figure, String measured, String goal, String peer) {
        Row row = new Row(figure, measured, goal, peer);
        rows.add(row);
        System.out.printf("%-46s %-34s goal %-14s %s%n", figure, measured, goal, peer);
    }

    /** A figure that could not be measured in this run, with the reason in its place. */
    void missing(String figure, String goal, String reason) {
        add(figure, "not measured: " + reason, goal, "");
    }

    /**
     * Replaces the run between the markers of the document and keeps the hand-written text
     * around them (what costs the time, what would cut it).
     */
    void writeMarkdown(Path file, String machine, String when) throws IOException {
        StringBuilder md = new StringBuilder(BEGIN).append("\n");
        md.append("Run of ").append(when).append(" on `").append(machine).append("`\n\n");
        md.append("| Figure | Measured | Goal | Peer |\n|---|---|---|---|\n");
        List<Row> ordered = rows.stream().sorted(Comparator.comparing(row -> row.figure().substring(0, 2))).toList();
        for (Row row : ordered) {
            md.append("| ").append(row.figure()).append(" | ").append(row.measured()).append(" | ")
                    .append(row.goal()).append(" | ").append(row.peer()).append(" |\n");
        }
        md.append(END);
        String document = Files.exists(file) ? Files.readString(file) : "# Benchmarks\n\n" + BEGIN + "\n" + END + "\n";
        int begin = document.indexOf(BEGIN);
        int end = document.indexOf(END);
        if (begin < 0 || end < begin) {
            throw new IOException(file + " lost its " + BEGIN + " … " + END + " markers");
        }
        Files.createDirectories(file.getParent());
        Files.writeString(file, document.substring(0, begin) + md + document.substring(end + END.length()));
    }
}
