// Replays fuzz inputs without libFuzzer: every file of the directories given, one call each.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Defined by the fuzz target linked with this main, so the same replayer serves any target with
// this entry point.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Returns 2 without arguments and 1 at the first directory or file that fails. A failed check in
// the target aborts the process, so the final count is printed only when every call has returned.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR...\n", argv[0]);
    return 2;
  }
  size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    std::filesystem::directory_iterator it(argv[i], ec), end;
    if (ec) {
      std::fprintf(stderr, "%s: %s\n", argv[i], ec.message().c_str());
      return 1;
    }
    size_t here = 0;
    // On an error increment(ec) turns the iterator into the end one, so only `ec`, tested after
    // the loop, tells a broken walk from a finished one.
    for (; it != end; it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", it->path().c_str());
        return 1;
      }
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
      // An empty vector's data() may be null; libFuzzer always hands over a valid pointer.
      uint8_t none = 0;
      LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
      ++here;
    }
    if (ec) {
      std::fprintf(stderr, "%s: %s\n", argv[i], ec.message().c_str());
      return 1;
    }
    // A directory without regular files is an error, so an empty corpus cannot pass for a
    // successful replay.
    if (here == 0) {
      std::fprintf(stderr, "%s: no inputs\n", argv[i]);
      return 1;
    }
    count += here;
  }
  std::printf("replayed %zu inputs\n", count);
  return 0;
}
