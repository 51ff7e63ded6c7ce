// Fuzz target: the warp file reader and the warp-list setup on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "universe/warpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Small universes too, so that short inputs reach the end of the table.
  for (int sectors : {3, 1000}) {
    warpnav::SectorTable table;
    warpnav::LoadResult r = warpnav::parsewarps(text, table, sectors, "fuzz.sct");
    if (static_cast<int>(table.size()) != sectors) std::abort();
    if (r.ok()) {
      warpnav::setupwarpsin(table);
      for (const auto& slot : table)
        if (slot)
          for (int i = 0; i < warpnav::countwarps(*slot); ++i)
            if (slot->warp[i] < 1 || slot->warp[i] > sectors) std::abort();
    }
  }
  return 0;
}
