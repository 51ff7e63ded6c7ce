// Benchmark universes on disk and their loading.
#include "bench_util.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "universe/load.h"

namespace warpnav::bench {

std::string universefiles(const GeneratorOptions& o) {
  static std::map<std::string, std::string> made;
  std::string key = std::to_string(o.seed) + "-" + std::to_string(o.sectors) + "-" +
                    std::to_string(o.dense) + "-" + std::to_string(o.explored);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  auto dir = std::filesystem::temp_directory_path() /
             ("warpnav-bench-" + std::to_string(::getpid()) + "-" + key);
  std::filesystem::create_directories(dir);
  std::string base = (dir / "game").string();
  GeneratedUniverse g = generate(o);
  std::ofstream(base + ".sct", std::ios::binary) << g.sct;
  std::ofstream(base + ".prt", std::ios::binary) << g.prt;
  std::ofstream(base + ".not", std::ios::binary) << g.notes;
  return made[key] = base;
}

Universe loadfiles(const std::string& base, int sectors) {
  Universe u;
  if (LoadResult r = loaduniverse(gamefiles(base), u, sectors); !r.ok())
    throw std::runtime_error(r.message);
  return u;
}

}  // namespace warpnav::bench
