#include "x11_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

namespace orvek::testing {
namespace {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

DisplayPtr open_display() { return {XOpenDisplay(nullptr), &XCloseDisplay}; }

std::string window_name(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
  std::string text = name;
  XFree(name);
  return text;
}

}  // namespace

std::optional<TopLevelWindow> find_window(const std::string& title) {
  auto display = open_display();
  if (!display) return std::nullopt;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count) == 0) {
    return std::nullopt;
  }
  std::vector<TopLevelWindow> found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display.get(), children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
        window_name(display.get(), children[i]) != title) {
      continue;
    }
    TopLevelWindow window{children[i], attributes.width, attributes.height, 0, 0};
    XSizeHints hints;
    long supplied = 0;
    if (XGetWMNormalHints(display.get(), children[i], &hints, &supplied) != 0 && (hints.flags & PMinSize)) {
      window.min_width = hints.min_width;
      window.min_height = hints.min_height;
    }
    found.push_back(window);
  }
  if (children != nullptr) XFree(children);
  if (found.size() != 1) return std::nullopt;
  return found.front();
}

bool shows_content(unsigned long window) {
  auto display = open_display();
  if (!display) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display.get(), window, &attributes) == 0) return false;
  XImage* image = XGetImage(display.get(), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool varied = false;
  for (int y = 0; y < attributes.height && !varied; y += 2) {
    for (int x = 0; x < attributes.width && !varied; x += 2) varied = XGetPixel(image, x, y) != first;
  }
  XDestroyImage(image);
  return varied;
}

bool close_window(unsigned long window) {
  auto display = open_display();
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display.get(), window, False, NoEventMask, &event) != 0;
  XFlush(display.get());
  return sent;
}

}  // namespace orvek::testing
