#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvek::assets {

struct AssetEntry {
  std::string_view key;  // "/" + path relative to the distribution folder
  std::span<const unsigned char> data;  // one Brotli stream
  std::size_t file_size;  // size once decompressed
};

// The compiled-in interface, generated at build time. `slots` is a perfect-hash table:
// every key lands in its own slot, so a lookup is one hash and one comparison.
struct AssetTable {
  std::span<const AssetEntry> entries;
  std::span<const std::int16_t> slots;  // entry index or -1; size is a power of two
  std::uint32_t seed;
  std::span<const std::string_view> script_hashes;  // "'sha256-…'" per script module

  const AssetEntry* find(std::string_view key) const;
};

// Seeded FNV-1a; shared by the generator, which picks a seed without collisions.
constexpr std::uint32_t asset_key_hash(std::string_view key, std::uint32_t seed) {
  std::uint32_t hash = 2166136261u ^ seed;
  for (char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // FNV's low bits depend only on the seed's low bits, and the table is indexed by the low bits:
  // without this final mix most seeds would give the same slots.
  hash ^= hash >> 16;
  hash *= 0x85ebca6bu;
  hash ^= hash >> 13;
  hash *= 0xc2b2ae35u;
  hash ^= hash >> 16;
  return hash;
}

// The interface this executable was built with.
const AssetTable& embedded_assets();

}  // namespace orvek::assets
