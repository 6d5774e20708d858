package app.orvek.agent.group;

import app.orvek.harness.Sandbox;
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.function.Consumer;
import org.apache.kafka.common.utils.Exit;
import org.apache.kafka.tools.GroupsCommand;
import org.apache.kafka.tools.consumer.group.ConsumerGroupCommand;
import org.apache.kafka.tools.consumer.group.ShareGroupCommand;
import org.apache.kafka.tools.streams.StreamsGroupCommand;

/**
 * Kafka's own group commands (from the kafka-tools artifact): the independent reference for what
 * the agent reports and changes. Its rows are read by cutting the known group id off the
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

    /** Kafka's group commands: one per group type, and the one listing groups of every type. */
    enum Tool {
        CONSUMER(ConsumerGroupCommand::main),
        SHARE(ShareGroupCommand::main),
        STREAMS(StreamsGroupCommand::main),
        ALL_TYPES(GroupsCommand::main);

        private final Consumer<String[]> main;

        Tool(Consumer<String[]> main) {
            this.main = main;
        }
    }

    private GroupCommand() {
    }

    /** The rows the command prints for the group, split at white space after the group id. */
    static List<String[]> table(Tool tool, String groupId, String... args) {
        return rows(groupId, run(tool, args));
    }

    /** In topic and partition order (the command lists them member by member). */
    static List<Described> describe(String groupId) {
        List<Described> rows = new ArrayList<>();
        for (String[] cells : rows(groupId, run(Tool.CONSUMER, "--describe", "--group", groupId))) {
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
        for (String[] cells : rows(groupId, run(Tool.CONSUMER, args.toArray(String[]::new)))) {
            plan.add(new Planned(cells[0], Integer.parseInt(cells[1]), Long.parseLong(cells[2])));
        }
        plan.sort(Comparator.comparing(Planned::topic).thenComparingInt(Planned::partition));
        return plan;
    }

    /** What the command prints for {@code --describe}, errors included. */
    static String describeText(String groupId) {
        return run(Tool.CONSUMER, "--describe", "--group", groupId);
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
     * own each time. Some commands end the JVM when done: an exit with status 0 is the end of the
     * output, any other status a test failure showing what the command printed.
     */
    private static synchronized String run(Tool tool, String... args) {
        List<String> command = new ArrayList<>(List.of("--bootstrap-server", Sandbox.plaintext()));
        command.addAll(List.of(args));
        ByteArrayOutputStream captured = new ByteArrayOutputStream();
        PrintStream out = System.out;
        PrintStream err = System.err;
        try (PrintStream capture = new PrintStream(captured, true, StandardCharsets.UTF_8)) {
            System.setOut(capture);
            System.setErr(capture);
            // A command that catches everything calls exit again on our way out: its first call counts.
            int[] firstStatus = {0};
            boolean[] exited = {false};
            Exit.setExitProcedure((status, message) -> {
                if (!exited[0]) {
                    exited[0] = true;
                    firstStatus[0] = status;
                }
                throw new Exited();
            });
            try {
                tool.main.accept(command.toArray(String[]::new));
            } catch (Exited e) {
                // the command ended
            }
            if (firstStatus[0] != 0) {
                throw new AssertionError(tool + " group command exited with " + firstStatus[0] + ":\n"
                        + captured.toString(StandardCharsets.UTF_8));
            }
        } finally {
            Exit.resetExitProcedure();
            System.setOut(out);
            System.setErr(err);
        }
        return captured.toString(StandardCharsets.UTF_8);
    }

    /** The command's call to end the JVM, stopped. */
    private static final class Exited extends RuntimeException {
        Exited() {
            super("exit", null, false, false);
        }
    }
}
