// The window test's variant of the host shows a page that starts a download at once; the rest
// of the host (window, web view, download handling) is the shipped code.
#include "assets/asset_table.h"

namespace orvek::assets {

const AssetTable& download_page_assets();

const AssetTable& embedded_assets() { return download_page_assets(); }

}  // namespace orvek::assets
