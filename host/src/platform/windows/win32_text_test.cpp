/*
 * Pins down the text helpers' behaviour: a table of valid pairs is converted in both directions,
 * then malformed input and error codes are tried one by one.
 */
#include "platform/windows/win32_text.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace orvek::platform {
namespace {

using namespace std::string_view_literals;

struct TextCase {
  const char* name;
  std::string_view utf8;
  std::wstring_view utf16;
};

constexpr TextCase ROUND_TRIPS[] = {
    {"empty", ""sv, L""sv},
    {"ascii", "java.exe"sv, L"java.exe"sv},
    {"two and three bytes", "caf\xC3\xA9 \xE2\x80\x94"sv, L"caf\u00E9 \u2014"sv},
    {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80"sv, L"\xD83D\xDE00"sv},
    {"embedded NUL", "a\0b"sv, L"a\0b"sv},
};

TEST(Win32Text, ValidTextRoundTrips) {
  for (const auto& c : ROUND_TRIPS) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_wide(c.utf8), c.utf16);
    // A nullopt fails this comparison too, so the empty case requires an engaged, empty string.
    EXPECT_EQ(to_utf8(c.utf16), std::string(c.utf8));
  }
}

TEST(Win32Text, InvalidInputIsReplacedOneWayAndRefusedTheOther) {
  EXPECT_EQ(to_wide("a\xFFz"sv), L"a\uFFFDz"sv);
  EXPECT_EQ(to_utf8(L"a\xD83Dz"sv), std::nullopt);  // unpaired surrogate
  EXPECT_EQ(to_utf8(L"\xDE00"sv), std::nullopt);
}

TEST(Win32Text, SystemMessagesHaveNoTrailingLineBreak) {
  const auto message = system_message(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(message.empty());
  EXPECT_NE(message.back(), '\n');
  EXPECT_NE(message.back(), '\r');
  // A code without a description falls back to its unsigned decimal value: 0xDEADBEEF is
  // 3735928559.
  EXPECT_EQ(system_message(0xDEADBEEF), "error 3735928559");
}

}  // namespace
}  // namespace orvek::platform
