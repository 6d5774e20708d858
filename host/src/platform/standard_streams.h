#pragma once

namespace orvek::platform {

// Gives every standard stream that whoever started the host left closed a stand-in that
// swallows output, before the host opens anything. Otherwise the next file opened (on
// Linux the display connection) takes the stream's number, and the host's lines and the
// agent's output are written into it. Call first thing in main.
void fill_closed_standard_streams();

}  // namespace orvek::platform
