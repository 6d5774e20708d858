#pragma once

#include <webkit2/webkit2.h>

#include "platform/shell.h"

namespace orvek::platform {

// The interface's origin is orvek://localhost; nothing else is answered on the scheme.
inline constexpr const char* ASSET_SCHEME = "orvek";
inline constexpr const char* ASSET_HOST = "localhost";

// Answers every orvek://localhost request of the context from the configuration's assets,
// with their content type and, for documents, its content security policy. The
// configuration must outlive the context.
void serve_assets(WebKitWebContext* context, const ShellConfig& config);

}  // namespace orvek::platform
