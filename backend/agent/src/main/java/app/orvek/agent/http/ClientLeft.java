package app.orvek.agent.http;

/** The connection broke while the request body was being read: nobody is left to answer. */
final class ClientLeft extends RuntimeException {
    ClientLeft(Throwable cause) {
        super(cause.getMessage(), cause);
    }
}
