package app.orvek.agent.rates;

/** One watched series: a topic's produce rate or a group's lag trend, on one cluster. */
record SeriesKey(String clusterId, Kind kind, String name) {
    enum Kind { TOPIC, GROUP }
}
