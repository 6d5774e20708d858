package app.orvek.agent.http;

/** The body of every failure answer: a sentence for the user and the HTTP reason. */
public record ApiError(String message, String error) {
}
