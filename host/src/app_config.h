#pragma once

#include <string_view>

namespace orvek {

// Product data compiled into the host; nothing is read from a file at run time.
inline constexpr std::string_view PRODUCT_NAME = "Orvek";
inline constexpr std::string_view PRODUCT_VERSION = "0.2.7";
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
