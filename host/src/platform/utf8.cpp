#include "platform/utf8.h"

#include <cstdint>

namespace orvek::platform {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

struct Sequence {
  std::size_t length;  // bytes taken
  bool valid;
};

// The well-formed sequence at `at` (RFC 3629: no overlongs, no surrogates), or the longest
// prefix that could have started one, which then stands for one replacement character.
Sequence next_sequence(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
  if (lead < 0x80) return {1, true};
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= bytes.size()) return {i, false};
    const auto byte = static_cast<std::uint8_t>(bytes[at + i]);
    if (byte < low || byte > high) return {i, false};
    low = 0x80;
    high = 0xBF;
  }
  return {length, true};
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto sequence = next_sequence(bytes, at);
    if (!sequence.valid) return false;
    at += sequence.length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const auto sequence = next_sequence(bytes, at);
    if (sequence.valid) text += bytes.substr(at, sequence.length);
    else text += REPLACEMENT;
    at += sequence.length;
  }
  return text;
}

}  // namespace orvek::platform
