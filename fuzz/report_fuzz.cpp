// Fuzz target: warpnav-report's command line, its arguments the input split at NUL bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "report/program.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// A message for the terminal: no control byte but its line feeds.
bool printable(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n') || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"warpnav-report"};
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // A few arguments are enough to reach every rule; more only slow the run.
  while (args.size() < 12) {
    const size_t nul = text.find('\0');
    args.emplace_back(text.substr(0, nul));
    if (nul == std::string_view::npos) break;
    text.remove_prefix(nul + 1);
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const warpnav::ReportCommandLine line =
      warpnav::parsereportline(static_cast<int>(args.size()), argv.data());
  if (line.stop) {
    check(line.status == 0 || line.status == 2);
    check(printable(line.err));
    if (line.status == 2) check(line.err.starts_with("warpnav-report: ") && line.out.empty());
  } else {
    // A request to run: a kind, a size within the largest universe, nothing said yet.
    check(line.request.kind != nullptr);
    check(line.request.sectors >= 1 && line.request.sectors <= 30000);
    check(line.out.empty() && line.err.empty());
  }
  return 0;
}
