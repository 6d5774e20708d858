package app.orvek.agent.message;

import app.orvek.agent.http.ApiRoutes;
import app.orvek.agent.kafka.AdminClients;
import app.orvek.agent.kafka.ClientCache;
import app.orvek.agent.kafka.ClientSettings;
import app.orvek.agent.schema.SchemaRegistries;
import app.orvek.agent.store.ClusterStore;
import org.apache.kafka.clients.producer.KafkaProducer;
import org.apache.kafka.clients.producer.Producer;

/**
 * The messages feature with the clients it keeps per cluster: idle readers, one producer and the
 * open live tails. They follow the cluster's admin client: a changed or deleted registration drops them.
 */
public final class MessageFeature implements AutoCloseable {
    private final ReaderPool readers = new ReaderPool();
    private final ClientCache<Producer<byte[], byte[]>> producers = new ClientCache<>("producer",
            registration -> new KafkaProducer<>(ClientSettings.producer(registration)), Producer::close);
    private final LiveTails tails;
    private final MessageController controller;

    public MessageFeature(ClusterStore store, AdminClients admins, SchemaRegistries registries) {
        this.tails = new LiveTails(store, admins, registries);
        this.controller = new MessageController(new MessageBrowser(store, admins, readers, registries),
                new MessageProducer(store, admins, producers, registries), tails);
        admins.onEvict(this::evict);
    }

    public ApiRoutes routes() {
        return controller;
    }

    private void evict(String clusterId) {
        tails.endCluster(clusterId);
        readers.evict(clusterId);
        producers.evict(clusterId);
    }

    /** Ends the live tails; call before the server stops so that it need not wait for them. */
    public void endStreams() {
        tails.close();
    }

    @Override
    public void close() {
        tails.close();
        readers.close();
        producers.close();
    }
}
