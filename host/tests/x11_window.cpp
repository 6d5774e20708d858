/*
 * Inspects and drives X11 windows from a test process. Each free function opens its own connection
 * to the default display, does one job and closes it on return; when no display can be opened, it
 * reports that as an empty optional or false. Window ids belong to the server, not to a
 * connection, so an id found by one call can be passed to the next. CoveringWindow differs in
 * keeping its connection for its whole lifetime, because its window exists only as long as that
 * connection.
 */
#include "x11_window.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace orvek::testing {
namespace {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

DisplayPtr open_display() { return {XOpenDisplay(nullptr), &XCloseDisplay}; }

std::string window_name(Display* display, Window window) {
  char* name = nullptr;
  // A window with no WM_NAME yields an empty string, the same as one whose name is empty.
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
  std::string text = name;
  XFree(name);
  return text;
}

// The point on the root window, where the pointer moves.
bool to_root(Display* display, const WindowPoint& point, int& x, int& y) {
  Window child = 0;
  return XTranslateCoordinates(display, point.window, DefaultRootWindow(display), point.x, point.y, &x, &y,
                               &child) != 0;
}

}  // namespace

// Looks only at direct children of the root, so a client window that a window manager has put
// inside a frame of its own is not examined.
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
    // Without PMinSize the hint's minimum fields carry no meaning, so the zeros set above stay.
    if (XGetWMNormalHints(display.get(), children[i], &hints, &supplied) != 0 && (hints.flags & PMinSize)) {
      window.min_width = hints.min_width;
      window.min_height = hints.min_height;
    }
    found.push_back(window);
  }
  if (children != nullptr) XFree(children);
  // Two windows sharing the title give the same empty result as none, so a caller never gets an
  // arbitrary pick.
  if (found.size() != 1) return std::nullopt;
  return found.front();
}

std::optional<WindowIdentity> window_identity(unsigned long window) {
  auto display = open_display();
  if (!display) return std::nullopt;
  XClassHint hint;
  if (XGetClassHint(display.get(), window, &hint) == 0) return std::nullopt;
  WindowIdentity identity{hint.res_name != nullptr ? hint.res_name : "",
                          hint.res_class != nullptr ? hint.res_class : "", 0};
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  // _NET_WM_ICON: width, height, then width × height pixels, repeated for each size.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display.get(), "_NET_WM_ICON", False);
  // The length counts 32-bit units, so up to 16,777,216 values are read in one request. A window
  // without the property still gives Success, but with null data, and icon_size stays 0.
  if (XGetWindowProperty(display.get(), window, icon, 0, 1 << 24, False, XA_CARDINAL, &type, &format, &count,
                         &remaining, &data) == Success && data != nullptr) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
    // Hops from one size header to the next, and stops when fewer than two values remain. With a
    // 16×16 icon followed by a 48×48 one, count is 2564: at goes 0, 258, 2564, and icon_size ends
    // as 48.
    for (unsigned long at = 0; at + 2 <= count;) {
      const auto width = values[at], height = values[at + 1];
      identity.icon_size = std::max(identity.icon_size, static_cast<int>(width));
      at += 2 + width * height;
    }
    XFree(data);
  }
  return identity;
}

bool shows_content(unsigned long window) {
  auto display = open_display();
  if (!display) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display.get(), window, &attributes) == 0) return false;
  // The window has to be viewable and within the screen, or the server answers with a BadMatch
  // error instead of an image.
  XImage* image = XGetImage(display.get(), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool varied = false;
  // Samples every second pixel of every second row and stops at the first difference; an 800×600
  // window costs at most 120,000 reads.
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
  // With an empty event mask the event goes to the client that created the window. True means only
  // that the request was sent: the program may close later or refuse, so callers must wait for the
  // result themselves.
  const bool sent = XSendEvent(display.get(), window, False, NoEventMask, &event) != 0;
  XFlush(display.get());
  return sent;
}

CoveringWindow::CoveringWindow() : display_(XOpenDisplay(nullptr)) {
  auto* display = static_cast<Display*>(display_);
  if (display == nullptr) return;
  id_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1400, 900, 0, 0, 0);
  XMapRaised(display, id_);
  // Waits until the server has processed both requests, since the other functions look at this
  // window over separate connections.
  XSync(display, False);
}

CoveringWindow::~CoveringWindow() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));  // takes the window with it
}

bool stacked_above(unsigned long upper, unsigned long lower) {
  auto display = open_display();
  if (!display) return false;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count) == 0) {
    return false;
  }
  // The root's children come bottom first.
  std::vector<Window> stack(children, children + count);
  if (children != nullptr) XFree(children);
  const auto upper_at = std::find(stack.begin(), stack.end(), upper);
  const auto lower_at = std::find(stack.begin(), stack.end(), lower);
  // Positions grow towards the top: in a stack of 5, 9, 7, window 7 at index 2 is above 5 at index
  // 0. An id that isn't a child of the root, or the same id given twice, yields false.
  return upper_at != stack.end() && lower_at != stack.end() && upper_at > lower_at;
}

// Both points are translated before the first event, so a failure leaves the button unpressed, and
// a window that moves during the drag is not followed. The pauses alone add up to 3.2 seconds.
// True means the events were sent, not that the target accepted the drop.
bool drag_with_pointer(WindowPoint from, WindowPoint to) {
  using namespace std::chrono_literals;
  auto display = open_display();
  int start_x = 0, start_y = 0, end_x = 0, end_y = 0;
  if (!display || !to_root(display.get(), from, start_x, start_y) || !to_root(display.get(), to, end_x, end_y)) {
    return false;
  }
  // Each event is let through to the programs before the next, with pauses where a busy
  // machine makes them slow: a drag starts only after the pointer has moved some way with
  // the button held (in a web view, once its page process has agreed), and a drop needs the
  // target's answer to the last position.
  const auto settle = [&](std::chrono::milliseconds pause) {
    XSync(display.get(), False);
    std::this_thread::sleep_for(pause);
  };
  const auto move_to = [&](int x, int y) { XTestFakeMotionEvent(display.get(), -1, x, y, CurrentTime); };
  move_to(start_x, start_y);
  settle(200ms);
  XTestFakeButtonEvent(display.get(), 1, True, CurrentTime);
  settle(200ms);
  // Nudges towards the target horizontally, 2 pixels at a time up to 20, with y unchanged; from x
  // 100 to a target on the right it reaches 120.
  const int direction = end_x >= start_x ? 1 : -1;
  for (int nudge = 1; nudge <= 10; ++nudge) {
    move_to(start_x + direction * 2 * nudge, start_y);
    settle(30ms);
  }
  settle(500ms);  // the drag begins
  constexpr int STEPS = 40;
  for (int step = 1; step <= STEPS; ++step) {
    // Steps are measured from the start point, not from where the nudges ended: from 100 to 500
    // the first step is 110 and the last exactly 500. Multiplying before dividing matters, as a
    // distance under 40 pixels divided first would give 0.
    move_to(start_x + (end_x - start_x) * step / STEPS, start_y + (end_y - start_y) * step / STEPS);
    settle(25ms);
  }
  settle(500ms);
  XTestFakeButtonEvent(display.get(), 1, False, CurrentTime);
  settle(500ms);  // the drop is delivered and the drag ends
  return true;
}

}  // namespace orvek::testing
