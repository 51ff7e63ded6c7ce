// The batch file looked for as the DOS shell found KR_XTRN.BAT, in the names a Linux user gives
// it; the reply typed after it stays the user's own command line.
#include "shell/batchfile.h"

#include <filesystem>
#include <vector>

#include "platform/process/process.h"
#include "universe/codepage.h"

namespace warpnav {
namespace {

constexpr const char* kNames[] = {"KR_XTRN", "KR_XTRN.BAT", "kr_xtrn", "kr_xtrn.bat"};

bool isregular(const std::string& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

// The current directory first, as the DOS shell looked, then the rest of PATH.
std::vector<std::string> directories(const char* path) {
  std::vector<std::string> dirs{"."};
  for (std::string& dir : pathdirectories(path))
    if (dir != ".") dirs.push_back(std::move(dir));
  return dirs;
}

}  // namespace

BatchFile findbatchfile(const char* path) {
  BatchFile first;
  for (const auto& dir : directories(path)) {
    for (const char* name : kNames) {
      std::string file = (dir.ends_with('/') ? dir : dir + "/") + name;
      if (!isregular(file)) continue;
      if (isexecutable(file)) return BatchFile{file, true};
      if (first.path.empty()) first.path = file;
    }
  }
  return first;
}

std::string shellquote(std::string_view text) {
  bool plain = !text.empty();
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          std::string_view("_./-+,:@%=").find(c) != std::string_view::npos))
      plain = false;
  if (plain) return std::string(text);
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string batchfileproblem(const BatchFile& batch) {
  if (batch.path.empty())
    return "Batch file not found: KR_XTRN[.BAT] or kr_xtrn[.bat], here or along PATH.\n";
  // In the current directory the bare name is what the user would type.
  std::string shown = batch.path.starts_with("./") ? batch.path.substr(2) : batch.path;
  // A directory along PATH may hold any byte: shown escaped, as every file name in a message.
  return "Batch file " + printablename(shown) + " is not executable; to run it: chmod +x " +
         printablename(shellquote(shown)) + "\n";
}

}  // namespace warpnav
