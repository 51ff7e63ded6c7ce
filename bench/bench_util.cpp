// Benchmark universes on disk and their loading, and child programs run whole.
#include "bench_util.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "universe/load.h"

// Generates a universe's three files on the first request for its options and remembers their base
// path in a map that lasts as long as the process. That path feeds loadfiles, or goes into the
// arguments of a program started by runchild.
extern char** environ;

namespace warpnav::bench {

std::string universefiles(const GeneratorOptions& o) {
  static std::map<std::string, std::string> made;
  // Only these four options tell universes apart, so a caller changing another, such as warps,
  // must change one of these too: the sparse bubbles universe takes seed 14, not 13.
  std::string key = std::to_string(o.seed) + "-" + std::to_string(o.sectors) + "-" +
                    std::to_string(o.dense) + "-" + std::to_string(o.explored);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  auto dir = std::filesystem::temp_directory_path() /
             ("warpnav-bench-" + std::to_string(::getpid()) + "-" + key);
  std::filesystem::create_directories(dir);
  std::string base = (dir / "game").string();
  GeneratedUniverse g = generate(o);
  // Each temporary stream closes at its semicolon, so the files are complete before the path is
  // returned.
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

void runchild(const std::vector<std::string>& args, const char* in) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which must stay unchanged until the spawn returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace warpnav::bench
