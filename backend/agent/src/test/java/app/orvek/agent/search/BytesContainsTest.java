package app.orvek.agent.search;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.charset.StandardCharsets;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class BytesContainsTest {
    /** Where the needle sits decides which skips the search takes; each place must still be found. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
            "abc     | abc              | true  | true",
            "abc     | xxabc            | true  | true",
            "abc     | abcxx            | true  | true",
            "abc     | xabxabcx         | true  | true",
            "abc     | ab               | true  | false",
            "abc     | acbacbcab        | true  | false",
            "a       | bbbbba           | true  | true",
            "aab     | aaaab            | true  | true",
            "Order   | {\"order\":1}    | true  | false",
            "Order   | {\"order\":1}    | false | true",
            "ORDER:1 | x order:1 y      | false | true",
            "zwölf   | Zwölf und zwölf  | true  | true",
            "zwölf   | ZWÖLF            | true  | false",
    })
    void findsTheBytesWhereverTheySit(String needle, String haystack, boolean caseSensitive, boolean found) {
        BytesContains contains = new BytesContains(needle, caseSensitive);
        assertEquals(found, contains.in(haystack.getBytes(StandardCharsets.UTF_8)));
    }
}
