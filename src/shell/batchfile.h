// Command 11's batch file: where it is found, how its path is quoted for the shell, and what the
// user is told when it cannot be run.
#pragma once

#include <string>
#include <string_view>

namespace warpnav {

struct BatchFile {
  std::string path;  // as the shell is to run it ("./KR_XTRN", "DIR/kr_xtrn"); empty: none
  bool executable = false;
};

// Looks for KR_XTRN, KR_XTRN.BAT, kr_xtrn and kr_xtrn.bat, in that order, in the current
// directory and then in each directory of `path` (the value of PATH; null for the system's
// default). The first executable regular file wins; when there is none, the first regular file
// found, which cannot be run.
BatchFile findbatchfile(const char* path);
// `text` as one word for /bin/sh: as it is when it holds only characters the shell leaves
// alone, else in single quotes.
std::string shellquote(std::string_view text);
// What the user is told when `batch` cannot be run: not found, or not executable and how to fix
// it. One line with its line feed.
std::string batchfileproblem(const BatchFile& batch);

}  // namespace warpnav
