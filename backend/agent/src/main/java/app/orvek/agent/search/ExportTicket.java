package app.orvek.agent.search;

/**
 * A prepared export waiting for its download: the single-use address the page opens (the browser
 * saves the file), and the id under which the page reads its progress.
 */
record ExportTicket(String path, String id, String fileName, long total) {
}
