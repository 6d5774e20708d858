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

// What a dock knows a window by: its WM_CLASS and the largest picture in its _NET_WM_ICON.
struct WindowIdentity {
  std::string instance;  // WM_CLASS, first part
  std::string class_name;  // WM_CLASS, second part
  int icon_size;  // width of the largest icon; 0 if the window has none
};

std::optional<WindowIdentity> window_identity(unsigned long window);

// True once the window's pixels are not all one colour, i.e. the page has painted.
bool shows_content(unsigned long window);

// Asks a top-level window to close the way a window manager's close button does.
bool close_window(unsigned long window);

// A plain window of the test's own, mapped over the top-left of the screen until destroyed.
class CoveringWindow {
 public:
  CoveringWindow();
  ~CoveringWindow();
  CoveringWindow(const CoveringWindow&) = delete;
  CoveringWindow& operator=(const CoveringWindow&) = delete;
  unsigned long id() const { return id_; }

 private:
  void* display_;  // the connection the window lives on
  unsigned long id_ = 0;
};

// True when both are top-level windows and `upper` is stacked above `lower`.
bool stacked_above(unsigned long upper, unsigned long lower);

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
