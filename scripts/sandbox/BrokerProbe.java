// Asks the sandbox broker for its topic metadata: exit 0 when it answers within seconds, 1 with the reason otherwise.
// An open port proves little: a broker out of file handles keeps its listeners but accepts nothing.
import java.time.Duration;
import java.util.Properties;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import org.apache.kafka.clients.admin.Admin;

public class BrokerProbe {
  public static void main(String[] args) {
    Properties config = new Properties();
    config.put("bootstrap.servers", args[0]);
    // a status check answers in seconds; the client would otherwise retry for a minute
    config.put("request.timeout.ms", "3000");
    config.put("default.api.timeout.ms", "4000");
    config.put("socket.connection.setup.timeout.ms", "2000");
    String failure = null;
    Admin admin = Admin.create(config);
    try {
      System.out.println(admin.listTopics().names().get(5, TimeUnit.SECONDS).size() + " topics");
    } catch (ExecutionException e) {
      failure = e.getCause().getMessage();
    } catch (Exception e) {
      failure = e.toString();
    }
    // nothing more to wait for: a pending call would hold the exit until its own deadline
    admin.close(Duration.ZERO);
    if (failure != null) {
      System.out.println("no answer to a metadata request: " + failure);
      System.exit(1);
    }
  }
}
