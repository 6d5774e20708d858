/*
 * Passes byte strings to to_valid_utf8 and is_valid_utf8 and checks that they agree: input is
 * valid exactly when conversion leaves it unchanged.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace orvek::platform {
namespace {

struct Utf8Case {
  const char* name;
  // The sv literals carry their length, so the row with a NUL keeps all three bytes.
  std::string_view bytes;
  std::string_view text;
};

using namespace std::string_view_literals;

// E2 80 before z is one two-byte prefix and gives one U+FFFD; ED refuses A0 at once, so ED, A0 and
// 80 give three.
constexpr Utf8Case UTF8_CASES[] = {
    {"ascii", "abc"sv, "abc"sv},
    {"two, three and four bytes", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80"sv, "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80"sv},
    {"stray continuation byte", "a\x80z"sv, "a\xEF\xBF\xBDz"sv},
    {"truncated sequence is one character", "a\xE2\x80z"sv, "a\xEF\xBF\xBDz"sv},
    {"truncated sequence at the end", "a\xF0\x9F\x98"sv, "a\xEF\xBF\xBD"sv},
    {"overlong slash", "\xC0\xAF"sv, "\xEF\xBF\xBD\xEF\xBF\xBD"sv},
    {"surrogate half", "\xED\xA0\x80"sv, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"sv},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80"sv, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"sv},
    {"embedded NUL is text", "a\0b"sv, "a\0b"sv},
};

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  for (const auto& c : UTF8_CASES) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_valid_utf8(c.bytes), c.text);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text);
  }
}

}  // namespace
}  // namespace orvek::platform
