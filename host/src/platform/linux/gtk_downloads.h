#pragma once

#include <webkit2/webkit2.h>

namespace orvek::platform {

// Saves every download the page starts (an export, a record's value) into the user's download
// folder (XDG, else the home folder) under a name no file takes yet, and says where it landed
// ("[download] saved <path>" on standard output) or why it failed (on standard error and in a
// message over the window).
void save_downloads(WebKitWebContext* context);

}  // namespace orvek::platform
