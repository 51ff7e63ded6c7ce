// Starting child programs: the user's batch file through the shell, the editor directly.
#pragma once

#include <string>
#include <vector>

namespace warpnav {

// Runs `command` through /bin/sh -c and waits. Returns its exit status, or -1 with errno set
// when the shell could not be started. In `batch` mode the child reads /dev/null and its
// standard output goes to our standard error, away from the keys and the screens.
int runshell(const std::string& command, bool batch);
// Runs argv[0], searched along PATH, with the given arguments, no shell involved, and waits.
// Returns its exit status, or -1 with errno set when it could not be started. `batch` as above.
int runprogram(const std::vector<std::string>& argv, bool batch);
// True when `path` names an executable regular file.
bool isexecutable(const std::string& path);
// True when `name` (no slash) is an executable regular file in a directory of PATH.
bool onpath(const std::string& name);
// The directories a PATH value names, in order, as execvp searches them: the system's default
// when `path` is null, and an empty entry is the current directory ".".
std::vector<std::string> pathdirectories(const char* path);

}  // namespace warpnav
