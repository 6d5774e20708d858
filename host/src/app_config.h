#pragma once

#include <string_view>

// The build defines ORVEK_VERSION from the one place the version is written (see host/CMakeLists.txt).
#ifndef ORVEK_VERSION
#error "ORVEK_VERSION is not defined: build the host with its CMake project"
#endif

namespace orvek {

// Product data compiled into the host; nothing is read from a file at run time.
inline constexpr std::string_view PRODUCT_NAME = "Orvek";
inline constexpr std::string_view PRODUCT_VERSION = ORVEK_VERSION;
inline constexpr std::string_view APPLICATION_ID = "dev.orvek.desktop";
// The icon's name in the desktop's icon theme, where an installed package puts it.
inline constexpr std::string_view APPLICATION_ICON = "orvek";

// Applied to every HTML document served from the embedded assets.
inline constexpr std::string_view CONTENT_SECURITY_POLICY =
    "default-src 'self'; connect-src 'self' http: https: ws: wss:; img-src 'self' data:; "
    "style-src 'self' 'unsafe-inline'; font-src 'self' data:; script-src 'self'";

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  int width;
  int height;
  int min_width;
  int min_height;
};

inline constexpr WindowConfig MAIN_WINDOW{
    .label = "main", .title = "Orvek", .width = 1280, .height = 820, .min_width = 940, .min_height = 600};

// The document the window opens, relative to the asset origin.
inline constexpr std::string_view START_DOCUMENT = "index.html";

}  // namespace orvek
