package app.orvek.agent.schema;

import app.orvek.agent.error.AgentException;
import app.orvek.agent.error.BadRequest;
import app.orvek.agent.store.Registration;
import app.orvek.agent.store.SecurityProtocol;
import java.time.Instant;

/** "Test registry" for settings not saved yet: one call to the registry, the outcome as an answer, not an error. */
final class RegistryCheck {
    /** The registry part of the cluster form, with the trust store it would reuse for https. */
    record Request(String schemaRegistryUrl, String schemaRegistryUsername, String schemaRegistryPassword,
                   String sslTruststoreLocation, String sslTruststorePassword) {
        @Override
        public String toString() {
            return "RegistryCheck.Request[schemaRegistryUrl=" + schemaRegistryUrl + "]";
        }
    }

    record Result(boolean success, String message) {
    }

    private RegistryCheck() {
    }

    static Result run(Request request) {
        String url = RegistryUrl.validated(request.schemaRegistryUrl(), "schemaRegistryUrl");
        if (url == null) {
            throw new BadRequest("schemaRegistryUrl is required");
        }
        String user = blankToNull(request.schemaRegistryUsername());
        Registration settings = new Registration("registry-test", "", "", null, "", SecurityProtocol.PLAINTEXT, null,
                null, null, null, null, null, null, blankToNull(request.sslTruststoreLocation()),
                request.sslTruststorePassword(), null, null, null, Instant.now(), null, url, user,
                user == null ? null : request.schemaRegistryPassword());
        try {
            int subjects = new RegistryClient(settings).get("/subjects").size();
            return new Result(true, "The registry answered: " + subjects + (subjects == 1 ? " subject" : " subjects"));
        } catch (AgentException e) {
            return new Result(false, e.getMessage());
        }
    }

    private static String blankToNull(String value) {
        return value == null || value.isBlank() ? null : value.trim();
    }
}
