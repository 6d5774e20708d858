package app.orvek.faults;

import app.orvek.harness.Sandbox;
import java.io.IOException;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/**
 * A broker of the tests' own (scripts/local-kafka.sh with its own folder and ports), which they may
 * stop and start; the shared sandbox is never stopped.
 */
final class SecondBroker {
    static final int PLAINTEXT_PORT = 19192;
    static final String BOOTSTRAP = "127.0.0.1:" + PLAINTEXT_PORT;

    private SecondBroker() {
    }

    static void start() throws Exception {
        run("start");
    }

    static void stop() throws Exception {
        run("stop");
    }

    private static void run(String command) throws Exception {
        ProcessBuilder builder = new ProcessBuilder(Sandbox.repoRoot().resolve("scripts/local-kafka.sh").toString(), command)
                .redirectErrorStream(true)
                .redirectOutput(ProcessBuilder.Redirect.INHERIT);
        Map<String, String> env = builder.environment();
        env.put("ORVEK_SANDBOX_DIR", Sandbox.repoRoot().resolve("build/fault-sandbox").toString());
        env.put("ORVEK_SANDBOX_PLAINTEXT_PORT", Integer.toString(PLAINTEXT_PORT));
        env.put("ORVEK_SANDBOX_SASL_PORT", Integer.toString(PLAINTEXT_PORT + 1));
        env.put("ORVEK_SANDBOX_SSL_PORT", Integer.toString(PLAINTEXT_PORT + 2));
        env.put("ORVEK_SANDBOX_CONTROLLER_PORT", Integer.toString(PLAINTEXT_PORT + 3));
        env.put("ORVEK_SANDBOX_SASL_SSL_PORT", Integer.toString(PLAINTEXT_PORT + 4));
        env.put("ORVEK_SANDBOX_MTLS_PORT", Integer.toString(PLAINTEXT_PORT + 5));
        Process process = builder.start();
        if (!process.waitFor(180, TimeUnit.SECONDS) || process.exitValue() != 0) {
            process.destroyForcibly();
            throw new IOException("local-kafka.sh " + command + " of the second broker failed");
        }
    }
}
