#pragma once

namespace orvek::testing {

// Asks a top-level window to close the way a window manager's close button does.
// Kept apart from the tests: Xlib's macros (None, Bool) clash with GoogleTest.
bool close_window(unsigned long window);

}  // namespace orvek::testing
