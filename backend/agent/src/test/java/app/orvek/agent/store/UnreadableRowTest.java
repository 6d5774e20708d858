package app.orvek.agent.store;

import static org.junit.jupiter.api.Assertions.assertEquals;

import app.orvek.agent.TestAgent;
import app.orvek.harness.AgentClient.Reply;
import app.orvek.harness.Sandbox;
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.PreparedStatement;
import org.junit.jupiter.api.Test;

/** One row the agent cannot read (edited by hand, written by a newer agent) costs that registration only. */
class UnreadableRowTest {
    @Test
    void anUnreadableRowIsSkippedAndTheOthersServed() throws Exception {
        try (TestAgent first = TestAgent.start()) {
            String good = first.register(Sandbox.plaintextCluster("readable"));
            String unknownProtocol = first.register(Sandbox.plaintextCluster("unknown protocol"));
            String badTime = first.register(Sandbox.plaintextCluster("bad timestamp"));
            first.stop();
            try (Connection db = DriverManager.getConnection("jdbc:sqlite:" + first.database())) {
                set(db, unknownProtocol, "security_protocol", "KERBEROS");
                set(db, badTime, "created_at", "yesterday");
            }

            try (TestAgent second = TestAgent.startOn(first.dataDir)) {
                Reply list = second.get("/api/v1/clusters");
                assertEquals(200, list.status(), list.text());
                assertEquals(1, list.json().get("totalElements").asInt(), list.text());
                assertEquals(good, list.json().get("content").get(0).get("id").asText());
                assertEquals(404, second.get("/api/v1/clusters/" + unknownProtocol).status());
                assertEquals(404, second.get("/api/v1/clusters/" + badTime + "/topics").status());
                // The row can still be removed by its id.
                assertEquals(204, second.delete("/api/v1/clusters/" + badTime).status());
            }
        }
    }

    private static void set(Connection db, String id, String column, String value) throws Exception {
        try (PreparedStatement update = db.prepareStatement("UPDATE clusters SET " + column + " = ? WHERE id = ?")) {
            update.setString(1, value);
            update.setString(2, id);
            assertEquals(1, update.executeUpdate());
        }
    }
}
