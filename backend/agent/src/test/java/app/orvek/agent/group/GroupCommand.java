package app.orvek.agent.group;

import app.orvek.harness.Sandbox;
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import org.apache.kafka.common.utils.Exit;
import org.apache.kafka.tools.consumer.group.ConsumerGroupCommand;

/**
 * Kafka's own consumer-group command (from the kafka-tools artifact): the independent reference for
 * what the agent reports and changes. Its rows are read by cutting the known group id off the
 * front, so ids with spaces parse too.
 */
final class GroupCommand {
    /** One partition of {@code --describe}; null where the command prints "-". */
    record Described(String topic, int partition, Long currentOffset, Long logEndOffset, Long lag,
                     String consumerId, String host, String clientId) {
    }

    /** One partition of a {@code --reset-offsets} plan. */
    record Planned(String topic, int partition, long newOffset) {
    }

    private GroupCommand() {
    }

    /** In topic and partition order (the command lists them member by member). */
    static List<Described> describe(String groupId) {
        List<Described> rows = new ArrayList<>();
        for (String[] cells : rows(groupId, run("--describe", "--group", groupId))) {
            rows.add(new Described(cells[0], Integer.parseInt(cells[1]), number(cells[2]), number(cells[3]), number(cells[4]),
                    text(cells[5]), text(cells[6]), text(cells[7])));
        }
        rows.sort(Comparator.comparing(Described::topic).thenComparingInt(Described::partition));
        return rows;
    }

    /** The plan the command works out, in topic and partition order; with {@code execute} it also applies it. */
    static List<Planned> reset(String groupId, boolean execute, String... scopeAndStrategy) {
        List<String> args = new ArrayList<>(List.of("--reset-offsets", "--group", groupId, execute ? "--execute" : "--dry-run"));
        args.addAll(List.of(scopeAndStrategy));
        List<Planned> plan = new ArrayList<>();
        for (String[] cells : rows(groupId, run(args.toArray(String[]::new)))) {
            plan.add(new Planned(cells[0], Integer.parseInt(cells[1]), Long.parseLong(cells[2])));
        }
        plan.sort(Comparator.comparing(Planned::topic).thenComparingInt(Planned::partition));
        return plan;
    }

    /** What the command prints for {@code --describe}, errors included. */
    static String describeText(String groupId) {
        return run("--describe", "--group", groupId);
    }

    private static List<String[]> rows(String groupId, String output) {
        List<String[]> rows = new ArrayList<>();
        for (String line : output.split("\n")) {
            if (line.startsWith(groupId + " ") && !line.startsWith("GROUP ")) {
                rows.add(line.substring(groupId.length()).trim().split("\\s+"));
            }
        }
        return rows;
    }

    private static Long number(String cell) {
        return cell.equals("-") ? null : Long.parseLong(cell);
    }

    private static String text(String cell) {
        return cell.equals("-") ? null : cell;
    }

    /**
     * Runs the command in this process with its printing captured; far quicker than a process of its
     * own each time. It ends the JVM on a usage error, so its exit is turned into a test failure.
     */
    private static synchronized String run(String... args) {
        List<String> command = new ArrayList<>(List.of("--bootstrap-server", Sandbox.plaintext()));
        command.addAll(List.of(args));
        ByteArrayOutputStream captured = new ByteArrayOutputStream();
        PrintStream out = System.out;
        PrintStream err = System.err;
        try (PrintStream capture = new PrintStream(captured, true, StandardCharsets.UTF_8)) {
            System.setOut(capture);
            System.setErr(capture);
            Exit.setExitProcedure((status, message) -> {
                throw new AssertionError("the consumer-group command exited with " + status + ": " + message);
            });
            ConsumerGroupCommand.main(command.toArray(String[]::new));
        } finally {
            Exit.resetExitProcedure();
            System.setOut(out);
            System.setErr(err);
        }
        return captured.toString(StandardCharsets.UTF_8);
    }
}
