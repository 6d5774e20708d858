#include "platform/standard_streams.h"

namespace orvek::platform {

// Nothing to fill: Windows gives a new file a fresh handle, never the number of a missing
// standard stream, and the C runtime keeps the numbers 0 to 2 reserved for a windowed
// program without streams. The lines are then dropped, as the output rules say.
void fill_closed_standard_streams() {}

}  // namespace orvek::platform
