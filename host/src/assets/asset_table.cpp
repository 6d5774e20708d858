/*
 * Finds an entry with one hash and one slot, then compares keys because an absent key may hash to
 * an occupied slot.
 */
#include "assets/asset_table.h"

namespace orvek::assets {

const AssetEntry* AssetTable::find(std::string_view key) const {
  if (slots.empty()) return nullptr;
  const auto slot = slots[asset_key_hash(key, seed) & (slots.size() - 1)];
  if (slot < 0) return nullptr;
  const AssetEntry& entry = entries[static_cast<std::size_t>(slot)];
  return entry.key == key ? &entry : nullptr;
}

}  // namespace orvek::assets
