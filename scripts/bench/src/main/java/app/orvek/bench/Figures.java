package app.orvek.bench;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Optional;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The run's figures: printed as they are measured, then written as a Markdown table. */
final class Figures {
    record Row(String figure, String measured, String goal, String peer) {
    }

    private static final String BEGIN = "<!-- bench run: begin -->";
    private static final String END = "<!-- bench run: end -->";

    private static final Pattern PARTIAL_RUN = Pattern.compile("Figures ([0-9, ]+)( from a run of .*)");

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
     * around them (what costs the time, what would cut it). A partial run (only some figure
     * numbers) replaces just those figures' rows and says so under the earlier run's line.
     */
    void writeMarkdown(Path file, String machine, String when, Set<String> only) throws IOException {
        String document = Files.exists(file) ? Files.readString(file) : "# Benchmarks\n\n" + BEGIN + "\n" + END + "\n";
        int begin = document.indexOf(BEGIN);
        int end = document.indexOf(END);
        if (begin < 0 || end < begin) {
            throw new IOException(file + " lost its " + BEGIN + " … " + END + " markers");
        }
        String run = "Run of " + when + " on `" + machine + "`";
        List<String> header = new ArrayList<>(List.of(run));
        List<String> table = new ArrayList<>();
        if (only != null) {
            header.clear();
            for (String line : document.substring(begin + BEGIN.length(), end).strip().split("\n")) {
                if (line.startsWith("| ") && !line.startsWith("| Figure ")) {
                    if (!only.contains(number(line.substring(2)))) {
                        table.add(line);
                    }
                } else if (!line.isBlank() && !line.startsWith("|---") && !line.startsWith("| Figure ")) {
                    withoutRerun(line, only).ifPresent(header::add);
                }
            }
            header.add("Figures " + String.join(", ", only) + " from a run of " + when + " on `" + machine + "`");
        }
        rows.forEach(row -> table.add("| " + row.figure() + " | " + row.measured() + " | " + row.goal() + " | " + row.peer() + " |"));
        table.sort(Comparator.comparingInt(line -> Integer.parseInt(number(line.substring(2)))));
        StringBuilder md = new StringBuilder(BEGIN).append("\n");
        md.append(String.join("\n\n", header)).append("\n\n");
        md.append("| Figure | Measured | Goal | Peer |\n|---|---|---|---|\n");
        table.forEach(line -> md.append(line).append("\n"));
        md.append(END);
        Files.createDirectories(file.getParent());
        Files.writeString(file, document.substring(0, begin) + md + document.substring(end + END.length()));
    }

    /**
     * An earlier partial run's line without the figures this run measures again; empty when it measured
     * nothing else. Any other line (the full run's) is kept as it is.
     */
    static Optional<String> withoutRerun(String line, Set<String> only) {
        Matcher partial = PARTIAL_RUN.matcher(line);
        if (!partial.matches()) {
            return Optional.of(line);
        }
        List<String> kept = Arrays.stream(partial.group(1).split(", ")).filter(n -> !only.contains(n)).toList();
        return kept.isEmpty() ? Optional.empty() : Optional.of("Figures " + String.join(", ", kept) + partial.group(2));
    }

    /** The number a figure's name starts with ("3" of "3. Topic list …"). */
    static String number(String figure) {
        return figure.substring(0, figure.indexOf('.'));
    }
}
