// Deterministic generator of test universes: warp, port and note file texts from a seed.
#pragma once

#include <cstdint>
#include <string>

namespace warpnav {

// What to generate. Values outside the stated ranges are clamped, never rejected
// (the command-line tool checks them first).
struct GeneratorOptions {
  uint64_t seed = 1;
  int sectors = 1000;     // 1 to 30000
  double explored = 0.8;  // share of sectors explored (sector 1 always explored)
  double warps = 0;       // average warps per sector, each 1..6; 0: 3 (2.7 above 1000 sectors)
  bool dense = false;     // every sector explored with exactly 7 warps
  double oneway = 0.05;   // share of warps that are one-way
  double ports = 0.33;    // share of sectors with a port
  bool dos = false;       // CR LF line ends and a Ctrl-Z (byte 26) at the end of each file
};

// The three file texts: warp file (.sct), port file (.prt) and note file (.not).
struct GeneratedUniverse {
  std::string sct, prt, notes;
};

// Builds a connected universe and the player's record of it; the same options give the
// same bytes on every machine. Limits that the shape itself sets:
// - no sector has more warps than there are other sectors, so a universe of one sector
//   has no warps and its line reads "1 0";
// - the mean warp count is at least what a two-way tree over all sectors needs (about 2),
//   and the one-way share at most what the warps left over after that tree allow;
// - dense mode ignores explored, warps and oneway.
GeneratedUniverse generate(const GeneratorOptions& options);

}  // namespace warpnav
