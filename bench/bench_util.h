// Benchmark universes: generated files written once to a temporary directory, and loading them.
#pragma once

#include <string>

#include "generate.h"
#include "universe/universe.h"

namespace warpnav::bench {

// The base name (without extension) of a generated universe written to disk once per process.
std::string universefiles(const GeneratorOptions& options);
// Reads the three files of `base` as start-up does, without the progress words.
Universe loadfiles(const std::string& base, int sectors);

}  // namespace warpnav::bench
