// Test helpers shared by every suite.
#include "test_util.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/console/console.h"
#include "universe/portfile.h"
#include "universe/text.h"
#include "universe/warpfile.h"

namespace warpnav::test {

std::string slurp(const std::string& path) {
  std::string out;
  if (!readfile(path, out)) return "<missing>";
  return out;
}

std::set<std::string> names(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out.insert(e.path().filename().string());
  return out;
}

// An exit with 3 gives 3, and a child ended by SIGKILL (9) gives 137, so one number covers both
// outcomes.
int reap(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
namespace {

// Builds one line for each sector from 1 to `sectors`, in order. With 3 sectors, the single line
// "2 1 3" gives "1 0", "2 1 3", "3 0". If two lines have the same number the later one wins, and
// numbers outside the range are dropped.
std::string fill(const std::vector<std::string>& lines, int sectors) {
  std::map<long, std::string> given;
  for (const auto& l : lines) given[readlong(l)] = l;
  std::string out;
  for (int s = 1; s <= sectors; ++s) {
    auto it = given.find(s);
    out += it != given.end() ? it->second : std::to_string(s) + " 0";
    out += '\n';
  }
  return out;
}

// Empty lines are dropped, so a raw string literal may begin with a line break without adding a
// line for fill to key.
std::vector<std::string> splitlines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(l);
  return lines;
}

}  // namespace

std::string warpfile(const std::vector<std::string>& lines, int sectors) {
  return fill(lines, sectors);
}
std::string portfile(const std::vector<std::string>& lines, int sectors) {
  return fill(lines, sectors);
}

SectorTable makewarps(std::string_view text, int sectors) {
  SectorTable t;
  LoadResult r = parsewarps(fill(splitlines(text), sectors), t, sectors, "test.sct");
  // A rejected table throws here, before the incoming counts are set up, so no test runs on a
  // table that failed to load.
  if (!r.ok()) throw std::runtime_error(r.message);
  setupwarpsin(t);
  return t;
}

PortTree makeports(std::string_view text, int sectors) {
  PortTree p;
  parseports(fill(splitlines(text), sectors), p, sectors);
  // Balancing can put another record at the top, so the root has to be replaced by the returned
  // one.
  p.root = balanced_tree(p.root);
  return p;
}

HeadlessBackend& scripted(std::string keys) {
  auto b = makescripted(std::move(keys));
  // Taken before the move, because `b` no longer refers to the backend afterwards.
  HeadlessBackend& ref = *b;
  setbackend(std::move(b));
  resetconsole();
  return ref;
}

std::string row(int y) {
  return rowtext(y);
}

std::vector<std::string> windowrows() {
  std::vector<std::string> rows;
  // Element i is screen row 12 + i. Empty rows between filled ones stay, so this mapping holds.
  for (int y = 12; y <= 25; ++y) rows.push_back(row(y));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::string windowtext() {
  std::string out;
  for (const auto& r : windowrows()) out += r + "\n";
  return out;
}

// Rows count from 1 and both ends are included: rows 2 to 3 of "a\nb\nc\nd" give "b\nc". A page
// that ends early gives fewer rows.
std::string pagerows(const std::string& page, int from, int to) {
  std::istringstream in(page);
  std::string out, line;
  for (int y = 1; std::getline(in, line) && y <= to; ++y) {
    if (y < from) continue;
    if (y > from) out += '\n';
    out += line;
  }
  return out;
}

FifoUnblocker::FifoUnblocker(std::string path)
    : thread_([this, path = std::move(path)] {
        // O_NONBLOCK makes the open fail at once when there is no reader, so the loop keeps seeing
        // `stop_`. O_CLOEXEC keeps the descriptor out of programs started meanwhile, where an open
        // write end would hold back the reader's end of file.
        while (!stop_) {
          // Succeeds only while a reader has it open or waits in open.
          const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) ::close(fd);
          std::this_thread::sleep_for(std::chrono::milliseconds(fd >= 0 ? 50 : 5));
        }
      }) {}

FifoUnblocker::~FifoUnblocker() {
  // The flag must be set before the join, or the loop would never end. The join may last as long
  // as the current sleep, up to about 50 ms.
  stop_ = true;
  thread_.join();
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "warpnav-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so it needs the string's own buffer.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void TempDir::write(std::string_view name, std::string_view content) const {
  std::ofstream(file(name), std::ios::binary) << content;
}

std::string shellquote(const std::string& s) {
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
  // escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string commandoutput(const std::string& command) {
  std::string out;
  // pclose runs as the deleter and its result is dropped, so callers see only the output, not
  // whether the command succeeded.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

bool writeexample(const TempDir& dir) {
  for (const char* ext : {".sct", ".prt", ".not"}) {
    std::string text;
    if (!readfile(std::string(WARPNAV_SOURCE_DIR) + "/examples/kesrun" + ext, text)) return false;
    dir.write(std::string("kesrun") + ext, text);
  }
  return true;
}

std::vector<std::string> RunResult::pages() const {
  std::vector<std::string> result;
  // For "a\n\f\nb" the marker is found at 1: the page is "a\n", with its line end kept, and the
  // search resumes at 4. The "b" after the last marker is not returned.
  size_t start = 0;
  // A page is everything up to a line that holds only a form feed.
  for (size_t at; (at = out.find("\n\f\n", start)) != std::string::npos; start = at + 3)
    result.push_back(out.substr(start, at + 1 - start));
  return result;
}

RunResult runwarpnav(const std::string& dir, const std::vector<std::string>& args,
                     std::string_view keys, const std::vector<std::string>& env) {
  RunOptions options;
  options.env = env;
  return runwarpnav(dir, args, keys, options);
}

RunResult runwarpnav(const std::string& dir, const std::vector<std::string>& args,
                     std::string_view keys, const RunOptions& options) {
  // Input and captured output are files outside `dir`, so they don't show up among its entries,
  // and the parent can simply wait without draining pipes.
  TempDir io;
  std::string in = io.file("in"), out = io.file("out"), err = io.file("err");
  if (!options.stdoutpath.empty()) out = options.stdoutpath;
  io.write("in", keys);
  int gone[2] = {-1, -1};
  if (options.closedstdout && ::pipe(gone) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> env = options.env;
  pid_t pid = ::fork();
  if (pid == 0) {
    // The directory changes before the opens, so a relative `stdoutpath` is resolved in `dir`.
    // _exit leaves without running the parent's exit handlers or flushing its copied buffers.
    if (::chdir(dir.c_str()) != 0) _exit(126);
    int fi = ::open(in.c_str(), O_RDONLY), fe = ::open(err.c_str(), O_WRONLY | O_CREAT, 0600);
    // This is -1 unless `closedstdout` asked for a pipe, which then takes precedence over any
    // output file.
    int fo = gone[1];
    if (fo < 0) fo = ::open(out.c_str(), O_WRONLY | O_CREAT, 0600);
    if (gone[0] >= 0) ::close(gone[0]);  // the reader goes before the program writes
    ::dup2(fi, 0);
    ::dup2(fo, 1);
    ::dup2(fe, 2);
    // Ignored signals stay ignored across execv, so the program gets write errors (EPIPE, EFBIG)
    // instead of being killed.
    if (options.ignoresigpipe) {
      ::signal(SIGPIPE, SIG_IGN);
      ::signal(SIGXFSZ, SIG_IGN);
    }
    if (options.addresslimit) {
      rlimit r{options.addresslimit, options.addresslimit};
      ::setrlimit(RLIMIT_AS, &r);
    }
    // The limit also covers the captured output and error files, since the child writes them.
    if (options.filelimit) {
      rlimit r{options.filelimit, options.filelimit};
      ::setrlimit(RLIMIT_FSIZE, &r);
    }
    // putenv keeps the pointer itself, so the entries must be the strings in `env`, reached by
    // reference, and not loop copies.
    for (auto& e : env) ::putenv(e.data());
    const char* program = options.program.empty() ? WARPNAV_PATH : options.program.c_str();
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program, argv.data());
    // Reached only when execv fails.
    _exit(127);
  }
  // The parent's read end must go too, as the pipe has a reader while any process holds one.
  if (gone[0] >= 0) {
    ::close(gone[0]);
    ::close(gone[1]);
  }
  int status = 0;
  // wait4 reports the usage of this child alone, so earlier runs don't affect `maxrss`.
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  RunResult r;
  // Unlike reap, a signal is kept apart from the status: SIGSEGV gives status -1 and signal 11.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.core = WIFSIGNALED(status) && WCOREDUMP(status);
  r.maxrss = usage.ru_maxrss;
  if (options.stdoutpath.empty()) readfile(out, r.out);
  readfile(err, r.err);
  return r;
}

}  // namespace warpnav::test
