/*
 * Converts text between UTF-8 and UTF-16 and turns system error codes into messages. Each
 * conversion calls the system twice, first for the size and then to fill the string. Malformed
 * UTF-8 does not stop to_wide, whereas to_utf8 returns an empty optional for invalid UTF-16.
 */
#include "platform/windows/win32_text.h"

#include <windows.h>

namespace orvek::platform {

std::wstring to_wide(std::string_view utf8) {
  // The system call treats a length of zero as an error, so empty text returns early.
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::optional<std::string> to_utf8(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::string system_message(unsigned long code) {
  wchar_t* buffer = nullptr;
  // The call allocates the text and stores its address in buffer, hence LocalFree after the copy.
  // IGNORE_INSERTS keeps marks such as %1 as they are, since no arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0) return "error " + std::to_string(code);
  std::wstring message(buffer, length);
  LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  return to_utf8(message).value_or("error " + std::to_string(code));
}

}  // namespace orvek::platform
