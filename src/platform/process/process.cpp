// Child processes with posix_spawn: signals as system() handles them, errors reported through
// errno.
#include "platform/process/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// Runs a child program and waits for it, and tells whether a program can be found. Shell and
// direct launches share one spawn-and-wait routine, which changes this process's signal handling
// only until the child ends. The PATH lookup starts nothing: it splits the list into directories
// and tests candidates in turn until one is executable.
extern char** environ;

namespace warpnav {
namespace {

int spawnandwait(const char* file, const std::vector<std::string>& args, bool searchpath,
                 bool batch) {
  // These pointers borrow the strings in `args`, which must stay unchanged until the spawn call
  // returns.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (batch) {
    // Standard input carries the keys and standard output the screens: the child gets neither.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Ignored signals stay ignored across exec, so without this reset the child would inherit the
  // SIG_IGN set below and Ctrl-C could not stop it.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  // While the child runs, Ctrl-C and Ctrl-\ are the child's, as with system().
  struct sigaction ignore {
  }, oldint{}, oldquit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldint);
  sigaction(SIGQUIT, &ignore, &oldquit);

  // Text still buffered here would otherwise appear after the child's own output.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = 0;
  int err = searchpath ? posix_spawnp(&pid, file, &actions, &attr, argv.data(), environ)
                       : posix_spawn(&pid, file, &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);

  int result = -1;
  if (err == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives 128 plus its number, as shells report it: SIGKILL (9) gives
    // 137.
    result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  sigaction(SIGINT, &oldint, nullptr);
  sigaction(SIGQUIT, &oldquit, nullptr);
  // The spawn calls return their error instead of setting errno; it is stored last because the
  // calls above may change errno.
  if (err != 0) errno = err;
  return result;
}

}  // namespace

int runshell(const std::string& command, bool batch) {
  return spawnandwait("/bin/sh", {"sh", "-c", command}, false, batch);
}

int runprogram(const std::vector<std::string>& argv, bool batch) {
  if (argv.empty() || argv[0].empty()) {
    errno = ENOENT;
    return -1;
  }
  return spawnandwait(argv[0].c_str(), argv, true, batch);
}

bool isexecutable(const std::string& path) {
  struct stat st {};
  // Directories often have execute permission too, hence the regular file test; stat follows
  // symbolic links, so a link to a program counts.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> pathdirectories(const char* path) {
  std::string value;
  if (path) {
    value = path;
  } else {
    // What execvp searches when PATH is unset; the size counts the terminating 0.
    const size_t size = ::confstr(_CS_PATH, nullptr, 0);
    value.assign(size, '\0');
    if (size) ::confstr(_CS_PATH, value.data(), size);
    value.resize(size ? size - 1 : 0);
  }
  std::vector<std::string> dirs;
  for (size_t start = 0;;) {
    const size_t colon = value.find(':', start);
    std::string dir = value.substr(start, colon == std::string::npos ? colon : colon - start);
    // An empty entry means the current directory: "/bin::/usr/bin" gives "/bin", "." and
    // "/usr/bin".
    dirs.push_back(dir.empty() ? "." : dir);
    if (colon == std::string::npos) return dirs;
    start = colon + 1;
  }
}

bool onpath(const std::string& name) {
  for (const std::string& dir : pathdirectories(std::getenv("PATH")))
    if (isexecutable(dir + "/" + name)) return true;
  return false;
}

}  // namespace warpnav
