// Starting child programs: the user's batch file through the shell, the editor directly.
#pragma once

#include <string>
#include <vector>

namespace warpnav {

// Runs `command` through /bin/sh -c and waits. Returns its exit status, or -1 with errno set
// when the shell could not be started. With `nostdin` the child reads /dev/null.
int runshell(const std::string& command, bool nostdin);
// Runs argv[0], searched along PATH, with the given arguments, no shell involved, and waits.
// Returns its exit status, or -1 with errno set when it could not be started.
int runprogram(const std::vector<std::string>& argv, bool nostdin);
// True when `path` names an executable regular file.
bool isexecutable(const std::string& path);
// True when `name` (no slash) is an executable regular file in a directory of PATH.
bool onpath(const std::string& name);

}  // namespace warpnav
