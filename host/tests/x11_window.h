#pragma once

#include <optional>
#include <string>

namespace orvek::testing {

// Window facts read straight from the X server. Kept apart from the tests: Xlib's macros
// (None, Bool) clash with GoogleTest.
struct TopLevelWindow {
  unsigned long id;
  int width;
  int height;
  int min_width;   // from the size hints the window gives the window manager; 0 if none
  int min_height;
};

// The mapped top-level window with this title, if there is exactly one.
std::optional<TopLevelWindow> find_window(const std::string& title);

// True once the window's pixels are not all one colour, i.e. the page has painted.
bool shows_content(unsigned long window);

// Asks a top-level window to close the way a window manager's close button does.
bool close_window(unsigned long window);

// A point inside a window, in that window's own coordinates.
struct WindowPoint {
  unsigned long window;
  int x;
  int y;
};

// Drags with the real pointer as a hand would: presses the first button at `from`, moves in
// small steps to `to` and releases it there.
bool drag_with_pointer(WindowPoint from, WindowPoint to);

}  // namespace orvek::testing
