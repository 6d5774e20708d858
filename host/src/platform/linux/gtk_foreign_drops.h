#pragma once

namespace orvek::platform {

// Hands GTK's events on through a GDK event handler that first refuses files and links
// dragged in from other programs. Call once GTK is initialised.
void refuse_foreign_drops();

}  // namespace orvek::platform
