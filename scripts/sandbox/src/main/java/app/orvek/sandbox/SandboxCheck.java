// Proves the sandbox broker serves each listener with its credentials: create a topic, produce, consume back.
package app.orvek.sandbox;

import java.time.Duration;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.UUID;
import org.apache.kafka.clients.admin.Admin;
import org.apache.kafka.clients.admin.NewTopic;
import org.apache.kafka.clients.consumer.ConsumerRecord;
import org.apache.kafka.clients.consumer.KafkaConsumer;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.ProducerRecord;
import org.apache.kafka.common.TopicPartition;
import org.apache.kafka.common.serialization.StringDeserializer;
import org.apache.kafka.common.serialization.StringSerializer;

public class SandboxCheck {
  public static void main(String[] args) throws Exception {
    Map<String, String> env = System.getenv();
    String sslDir = args[0];
    Map<String, Properties> listeners = Map.of(
        "PLAINTEXT", props(env.getOrDefault("ORVEK_SANDBOX_PLAINTEXT_PORT", "9092"), "PLAINTEXT"),
        "SASL PLAIN", sasl(env, "PLAIN", "org.apache.kafka.common.security.plain.PlainLoginModule", "orvek", "orvek-secret"),
        "SASL SCRAM-SHA-256", sasl(env, "SCRAM-SHA-256", "org.apache.kafka.common.security.scram.ScramLoginModule", "orvek-scram", "orvek-scram-secret"),
        "SASL SCRAM-SHA-512", sasl(env, "SCRAM-SHA-512", "org.apache.kafka.common.security.scram.ScramLoginModule", "orvek-scram", "orvek-scram-secret"),
        "SSL", ssl(env.getOrDefault("ORVEK_SANDBOX_SSL_PORT", "9094"), "SSL", sslDir),
        "SASL_SSL SCRAM-SHA-512", saslSsl(env, sslDir),
        "SSL with a client certificate", clientCertificate(env, sslDir));
    int failures = 0;
    for (var entry : listeners.entrySet()) {
      try {
        roundTrip(entry.getValue());
        System.out.println("sandbox-check: " + entry.getKey() + " ok");
      } catch (Exception e) {
        failures++;
        System.out.println("sandbox-check: " + entry.getKey() + " FAILED: " + e);
      }
    }
    System.exit(failures == 0 ? 0 : 1);
  }

  static Properties props(String port, String protocol) {
    Properties p = new Properties();
    p.put("bootstrap.servers", "127.0.0.1:" + port);
    p.put("security.protocol", protocol);
    // fail fast instead of retrying for minutes when a listener is misconfigured
    p.put("default.api.timeout.ms", "15000");
    p.put("request.timeout.ms", "10000");
    p.put("max.block.ms", "15000");
    return p;
  }

  static Properties sasl(Map<String, String> env, String mechanism, String module, String user, String password) {
    Properties p = props(env.getOrDefault("ORVEK_SANDBOX_SASL_PORT", "9093"), "SASL_PLAINTEXT");
    p.put("sasl.mechanism", mechanism);
    p.put("sasl.jaas.config", module + " required username=\"" + user + "\" password=\"" + password + "\";");
    return p;
  }

  static Properties ssl(String port, String protocol, String sslDir) {
    Properties p = props(port, protocol);
    p.put("ssl.truststore.location", sslDir + "/client.truststore.p12");
    p.put("ssl.truststore.type", "PKCS12");
    p.put("ssl.truststore.password", "orvek-trust");
    return p;
  }

  static Properties saslSsl(Map<String, String> env, String sslDir) {
    Properties p = ssl(env.getOrDefault("ORVEK_SANDBOX_SASL_SSL_PORT", "9096"), "SASL_SSL", sslDir);
    p.put("sasl.mechanism", "SCRAM-SHA-512");
    p.put("sasl.jaas.config", "org.apache.kafka.common.security.scram.ScramLoginModule required"
        + " username=\"orvek-scram\" password=\"orvek-scram-secret\";");
    return p;
  }

  static Properties clientCertificate(Map<String, String> env, String sslDir) {
    Properties p = ssl(env.getOrDefault("ORVEK_SANDBOX_MTLS_PORT", "9097"), "SSL", sslDir);
    p.put("ssl.keystore.location", sslDir + "/client.keystore.p12");
    p.put("ssl.keystore.type", "PKCS12");
    p.put("ssl.keystore.password", "orvek-client");
    p.put("ssl.key.password", "orvek-client");
    return p;
  }

  static void roundTrip(Properties config) throws Exception {
    String topic = "sandbox-check-" + UUID.randomUUID();
    try (Admin admin = Admin.create(config)) {
      admin.createTopics(List.of(new NewTopic(topic, 1, (short) 1))).all().get();
      try {
        Properties producerConfig = (Properties) config.clone();
        producerConfig.put("key.serializer", StringSerializer.class.getName());
        producerConfig.put("value.serializer", StringSerializer.class.getName());
        try (var producer = new KafkaProducer<String, String>(producerConfig)) {
          producer.send(new ProducerRecord<>(topic, "k", "hello")).get();
        }
        Properties consumerConfig = (Properties) config.clone();
        consumerConfig.put("key.deserializer", StringDeserializer.class.getName());
        consumerConfig.put("value.deserializer", StringDeserializer.class.getName());
        consumerConfig.put("enable.auto.commit", "false");
        try (var consumer = new KafkaConsumer<String, String>(consumerConfig)) {
          TopicPartition partition = new TopicPartition(topic, 0);
          consumer.assign(List.of(partition));
          consumer.seekToBeginning(List.of(partition));
          long deadline = System.currentTimeMillis() + 15000;
          while (System.currentTimeMillis() < deadline) {
            for (ConsumerRecord<String, String> r : consumer.poll(Duration.ofMillis(500))) {
              if ("hello".equals(r.value())) return;
            }
          }
          throw new IllegalStateException("record not read back");
        }
      } finally {
        admin.deleteTopics(List.of(topic)).all().get();
      }
    }
  }
}
