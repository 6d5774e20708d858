package app.orvek.agent.http;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The rules that decide who may call the agent, without a server: host names, page origins, body types. */
class ExposureRulesTest {
    private static final int PORT = 8090;

    @ParameterizedTest
    @CsvSource(nullValues = "NULL", value = {
            "127.0.0.1:8090, true",
            "' localhost:8090 ', true",
            "[::1]:8090, true",
            "LocalHost:8090, true",
            "127.0.0.1:8091, false",
            "127.0.0.1, false",
            "127.0.0.2:8090, false",
            "localhost.evil.example:8090, false",
            "evil.example:8090, false",
            "'', false",
            "NULL, false"})
    void onlyALoopbackNameOnTheAgentsPortReachesIt(String host, boolean allowed) {
        assertEquals(allowed, Exposure.namesTheAgent(host, PORT));
    }

    /** A page of another site is refused; programs that are no browser send no such header at all. */
    @ParameterizedTest
    @CsvSource(nullValues = "NULL", value = {
            "cross-site, true",
            "Same-Site, true",
            "same-origin, false",
            "none, false",
            "NULL, false"})
    void aRequestFromAnotherSitesPageIsTold(String fetchSite, boolean foreign) {
        assertEquals(foreign, Exposure.fromAnotherSite(fetchSite));
    }

    /** Anything a cross-site form could send without asking first (text/plain, form encodings) is not JSON. */
    @ParameterizedTest
    @CsvSource(nullValues = "NULL", delimiter = '|', value = {
            "application/json | true",
            "Application/JSON; charset=UTF-8 | true",
            "application/json; charset=\"utf-8\" | true",
            "application/json; | true",
            "application/json; charset=iso-8859-1 | false",
            "application/json; charset | false",
            "application/jsonp | false",
            "text/plain | false",
            "text/plain; application/json | false",
            "application/x-www-form-urlencoded | false",
            "multipart/form-data; boundary=x | false",
            "NULL | false"})
    void onlyJsonBodiesAreTaken(String contentType, boolean json) {
        assertEquals(json, Exposure.isJson(contentType));
    }
}
