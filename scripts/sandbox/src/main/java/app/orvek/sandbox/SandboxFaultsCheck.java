// Drives local-kafka.sh against a broker of its own under a low open-file limit: "running" only while the
// broker answers, and status and start name the cause from its log when it does not.
package app.orvek.sandbox;

import java.io.IOException;
import java.net.ServerSocket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.NewTopic;

public class SandboxFaultsCheck {
  /** Far below this machine's limit, so a few hundred partitions exhaust it in seconds. */
  static final int FILE_LIMIT = 600;

  static Path script;
  static Path state;
  static Map<String, String> ports;
  static final List<String> failures = new ArrayList<>();

  public static void main(String[] args) throws Exception {
    script = Path.of(args[0]).toAbsolutePath();
    Path sharedLibs = Path.of(args[1]).toAbsolutePath();
    state = Files.createTempDirectory("orvek-sandbox-faults-");
    ports = Map.of(
        "ORVEK_SANDBOX_PLAINTEXT_PORT", freePort(),
        "ORVEK_SANDBOX_SASL_PORT", freePort(),
        "ORVEK_SANDBOX_SSL_PORT", freePort(),
        "ORVEK_SANDBOX_CONTROLLER_PORT", freePort(),
        "ORVEK_SANDBOX_SASL_SSL_PORT", freePort(),
        "ORVEK_SANDBOX_MTLS_PORT", freePort());
    linkJars(sharedLibs);
    long pid = 0;
    try {
      Result started = run(true, "start");
      check(started.code == 0, "start under a low limit succeeds", started);
      pid = Long.parseLong(Files.readString(state.resolve("broker.pid")).trim());
      int softLimit = softFileLimit(pid);
      check(softLimit == FILE_LIMIT, "the broker may open as many files as the hard limit allows",
          new Result(0, "its soft limit is " + softLimit));
      Result serving = run(false, "status");
      check(serving.code == 0 && serving.output.contains("local-kafka: running"), "status of a serving broker", serving);

      // Frozen, the broker keeps its ports open (the kernel still accepts) but answers nothing.
      signal(pid, "STOP");
      Result frozen = run(false, "status");
      signal(pid, "CONT");
      check(frozen.code != 0 && frozen.output.contains("no answer to a metadata request"),
          "status of a broker with open ports that answers nothing", frozen);

      crowd();
      signal(pid, "KILL");
      waitGone(pid);
      Result died = run(false, "status");
      check(died.code != 0 && died.output.contains("has exited") && died.output.contains("Too many open files"),
          "status of a broker that died out of file handles names the cause", died);

      // Its partitions no longer fit under the limit: every start fails, and says why.
      Result again = run(true, "start");
      check(again.code != 0 && again.output.contains("cause from its log:") && again.output.contains("Too many open files"),
          "start of a broker whose partitions exceed the limit names the cause", again);
    } finally {
      if (pid != 0) signal(pid, "CONT");
      run(false, "stop");
      deleteTree(state);
    }
    if (!failures.isEmpty()) {
      failures.forEach(System.out::println);
      System.exit(1);
    }
    System.out.println("sandbox-faults: every case passed");
  }

  /** Asks for more partitions than the limit leaves room for and waits until the broker logs the fault. */
  static void crowd() throws Exception {
    Properties config = new Properties();
    config.put("bootstrap.servers", "127.0.0.1:" + ports.get("ORVEK_SANDBOX_PLAINTEXT_PORT"));
    config.put("request.timeout.ms", "10000");
    config.put("default.api.timeout.ms", "15000");
    try (Admin admin = Admin.create(config)) {
      admin.createTopics(List.of(new NewTopic("crowded", FILE_LIMIT, (short) 1))).all().get(20, TimeUnit.SECONDS);
    } catch (Exception e) {
      // the broker may refuse half-way; the fault in its log is what counts
      System.out.println("sandbox-faults: creating the topic ended with " + e);
    }
    long deadline = System.currentTimeMillis() + 30_000;
    while (!Files.readString(state.resolve("broker.log")).contains("Too many open files")) {
      if (System.currentTimeMillis() > deadline) throw new IllegalStateException("the broker never ran out of files");
      Thread.sleep(250);
    }
  }

  record Result(int code, String output) {
  }

  /** Runs the script with this check's folder and ports, limited to {@link #FILE_LIMIT} files when asked. */
  static Result run(boolean limited, String command) throws Exception {
    String line = limited
        ? "ulimit -Sn " + FILE_LIMIT / 2 + " && ulimit -Hn " + FILE_LIMIT + " && exec \"$0\" " + command
        : "exec \"$0\" " + command;
    ProcessBuilder builder = new ProcessBuilder("bash", "-c", line, script.toString()).redirectErrorStream(true);
    builder.environment().putAll(ports);
    builder.environment().put("ORVEK_SANDBOX_DIR", state.toString());
    Process process = builder.start();
    String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
    if (!process.waitFor(150, TimeUnit.SECONDS)) {
      process.destroyForcibly();
      throw new IllegalStateException(command + " did not finish");
    }
    return new Result(process.exitValue(), output);
  }

  static void check(boolean passed, String name, Result result) {
    System.out.println("sandbox-faults: " + name + (passed ? " ok" : " FAILED"));
    if (!passed) failures.add(name + " FAILED, exit " + result.code + ":\n" + result.output);
  }

  /** The resolved jars of the shared sandbox, linked with a fresh stamp so nothing is resolved again. */
  static void linkJars(Path sharedLibs) throws IOException {
    Path libs = Files.createDirectories(state.resolve("libs"));
    try (Stream<Path> jars = Files.list(sharedLibs)) {
      for (Path jar : (Iterable<Path>) jars.filter(p -> p.toString().endsWith(".jar"))::iterator) {
        Files.createSymbolicLink(libs.resolve(jar.getFileName()), jar);
      }
    }
    Files.createFile(libs.resolve(".resolved"));
  }

  static int softFileLimit(long pid) throws IOException {
    for (String line : Files.readAllLines(Path.of("/proc/" + pid + "/limits"))) {
      if (line.startsWith("Max open files")) return Integer.parseInt(line.split("\\s+")[3]);
    }
    return -1;
  }

  static void signal(long pid, String name) throws Exception {
    new ProcessBuilder("kill", "-" + name, Long.toString(pid)).start().waitFor();
  }

  static void waitGone(long pid) throws InterruptedException {
    long deadline = System.currentTimeMillis() + 20_000;
    while (ProcessHandle.of(pid).map(ProcessHandle::isAlive).orElse(false) && System.currentTimeMillis() < deadline) {
      Thread.sleep(100);
    }
  }

  static String freePort() throws IOException {
    try (ServerSocket socket = new ServerSocket(0)) {
      return Integer.toString(socket.getLocalPort());
    }
  }

  static void deleteTree(Path root) throws IOException {
    try (Stream<Path> paths = Files.walk(root)) {
      for (Path path : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) {
        Files.deleteIfExists(path);
      }
    }
  }
}
