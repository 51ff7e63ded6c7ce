// The follower's loop: the log read from where it was, a new parser when it is truncated or
// replaced, records kept until their write, writes spaced a second apart, inotify and a poll.
#include "follow.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "import.h"
#include "logparse.h"
#include "universe/codepage.h"
#include "universe/gamelock.h"
#include "universe/portfile.h"
#include "universe/sectornames.h"
#include "universe/warpfile.h"
#include "writer.h"

namespace warpnav {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPrint = 64;      // bytes of the log's start and of what precedes the offset kept
constexpr int kStopLockMs = 3000;  // how long a stopping follower waits for the lock
constexpr int kFallbackMs = 1000;  // the longest wait between two looks at the log
constexpr size_t kShownRejected = 5;

volatile sig_atomic_t stopping = 0;

void onstop(int) {
  stopping = 1;
}

void say(const std::string& text) {
  std::fputs(("warpnav-import: " + text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

std::string timeofday() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

void part(std::string& out, long n, const std::string& one, const std::string& many) {
  if (n == 0) return;
  if (!out.empty()) out += ", ";
  out += (n == 1 ? one : many);
}

std::string dirof(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool regular(const struct stat& st) {
  return S_ISREG(st.st_mode);
}

// Opens the log without blocking (a FIFO put in its place must not hang the follower); -1 when it
// cannot be opened or is no regular file (`irregular` then says which).
int openregular(const std::string& path, bool& irregular) {
  irregular = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !regular(st)) {
    irregular = true;
    ::close(fd);
    return -1;
  }
  return fd;
}

// The size and why, when --sectors does not give it: the first settings screen the log holds
// now, else the files' line counts, else the default. `guess` is set for a new game (neither
// file exists) whose log shows no size yet: its first settings screen will set it.
struct Size {
  int sectors = kSectors;
  std::string why;
  bool guess = false;
};

Size settlesize(const FollowOptions& o) {
  Size s;
  if (o.sectors) {
    s.sectors = o.sectors;
    s.why = "from --sectors";
    return s;
  }
  LogParser p = makelogparser(kMaxSectors, true);
  bool irregular = false;
  if (int fd = openregular(o.log, irregular); fd >= 0) {
    std::vector<char> buf(1 << 16);
    ssize_t n = 0;
    while (p.events.empty() && (n = ::read(fd, buf.data(), buf.size())) > 0)
      feedlog(p, std::string_view(buf.data(), static_cast<size_t>(n)));
    ::close(fd);
    if (!p.events.empty()) {
      s.sectors = static_cast<int>(std::clamp<long>(p.events.front().size, 0, kMaxSectors + 1L));
      s.why = "from the settings screen at " + printablename(o.log) + ":" +
              std::to_string(p.events.front().line);
      return s;
    }
  }
  long most = 0;
  std::string by;
  bool any = false;
  for (const char* ext : {".sct", ".prt"}) {
    long lines = 0;
    const std::string path = o.game + ext;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) any = true;
    if ((std::string_view(ext) == ".sct" ? countwarplines(path, lines) : countlines(path, lines)) &&
        lines > most) {
      most = lines;
      by = path;
    }
  }
  if (most > 0) {
    s.sectors = static_cast<int>(std::min<long>(most, kMaxSectors + 1L));
    s.why = "from the line count of " + printablename(by);
    return s;
  }
  s.why = "the default: neither the log nor the files tell";
  s.guess = !any;
  return s;
}

// The log as it is being read: the open file, which file it is, how far it was read, and its
// first bytes and those before the offset, by which a log rewritten in place is known.
struct FollowedLog {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  off_t offset = 0;
  std::string head, tail;
};

void closelog(FollowedLog& f) {
  if (f.fd >= 0) ::close(f.fd);
  f = FollowedLog{};
}

void took(FollowedLog& f, std::string_view bytes) {
  f.offset += static_cast<off_t>(bytes.size());
  if (f.head.size() < kPrint) f.head.append(bytes.substr(0, kPrint - f.head.size()));
  f.tail.append(bytes.size() > kPrint ? bytes.substr(bytes.size() - kPrint) : bytes);
  if (f.tail.size() > kPrint) f.tail.erase(0, f.tail.size() - kPrint);
}

bool holds(int fd, off_t at, const std::string& bytes) {
  if (bytes.empty()) return true;
  std::string now(bytes.size(), '\0');
  return ::pread(fd, now.data(), now.size(), at) == static_cast<ssize_t>(now.size()) &&
         now == bytes;
}

// Whether the file still holds what was read of it: not truncated, nor written anew in place.
bool unchanged(const FollowedLog& f, off_t size) {
  if (size < f.offset) return false;
  return holds(f.fd, 0, f.head) &&
         holds(f.fd, f.offset - static_cast<off_t>(f.tail.size()), f.tail);
}

bool anyfile(const std::string& game) {
  return pathexists(game + ".sct") || pathexists(game + ".prt");
}

// Reads the game's files as the follower starts, for the summary's comparison at its end; a file
// that cannot be used counts as empty there.
void readfiles(const std::string& game, int sectors, SectorTable& table, PortTree& ports) {
  long lines = 0;
  struct stat st {};
  const std::string sct = game + ".sct", prt = game + ".prt";
  if (::stat(sct.c_str(), &st) == 0 && regular(st) && countlines(sct, lines) && lines <= sectors)
    if (!readwarps(sct, table, static_cast<int>(lines)).ok() || beyondwarps(table, sectors) != 0)
      table = SectorTable{};
  if (::stat(prt.c_str(), &st) == 0 && regular(st) && countlines(prt, lines) && lines <= sectors)
    if (!readports(prt, ports, static_cast<int>(lines)).ok() || beyondports(ports, sectors) != 0)
      ports = PortTree{};
}

// What the whole run did, as a one-shot import of the log would tell it.
struct Totals {
  long lines = 0, records = 0, rejected = 0, wrongsize = 0, writes = 0;
  std::vector<std::string> firstrejected;
};

std::string summary(const FollowOptions& o, const MergeState& m, const Totals& t, int sectors,
                    const std::string& why) {
  SummaryCounts counts;
  counts.lines = t.lines;
  counts.rejected = t.rejected;
  counts.wrongsize = t.wrongsize;
  counts.firstrejected = t.firstrejected;
  std::string out = importsummary(m, o.plots, counts, sectors, why);
  out += "writes: " + std::to_string(t.writes) + "\n";
  return out;
}

// How to go on when the log shows a game of another size than the import's.
std::string sizeadvice(const Size& size, long shown, const std::string& game) {
  const std::string n = std::to_string(shown);
  if (size.why == "from --sectors") return "run without --sectors, or with --sectors " + n;
  if (size.why.starts_with("from the settings screen"))
    return "the log shows two games: follow each under a game name of its own";
  return "the files are of a game of " + std::to_string(size.sectors) + " sectors; run with " +
         "--sectors " + n + " if they are this game's (they grow to its size), or give a new " +
         "game name instead of " + printablename(game);
}

}  // namespace

std::string followline(const MergeFigures& f) {
  std::string out;
  part(out, f.explored, "+1 sector", "+" + std::to_string(f.explored) + " sectors");
  part(out, f.changed, "1 sector changed", std::to_string(f.changed) + " sectors changed");
  part(out, f.portsadded, "+1 port", "+" + std::to_string(f.portsadded) + " ports");
  part(out, f.portschanged, "1 port changed", std::to_string(f.portschanged) + " ports changed");
  return out.empty() ? "files written" : out;
}

int runfollow(const FollowOptions& o) {
  const std::string logname = printablename(o.log);
  // A FIFO, a device or a directory is no log: reading one would block, spin or show nothing.
  if (struct stat st{}; ::stat(o.log.c_str(), &st) == 0 && !regular(st)) {
    say(logname + " is not a regular file");
    return 1;
  }
  Size size = settlesize(o);
  int sectors = size.sectors;
  if (sectors < 1 || sectors > kMaxSectors) {
    say("the game has " +
        (sectors > kMaxSectors ? std::string("over 30000") : std::to_string(sectors)) +
        " sectors, as the log or the files say; warpnav reads 1 to 30000 (--sectors N sets it)");
    return 1;
  }
  // The stopping signals are let through only while the loop waits, so none is missed; a closed
  // terminal (SIGHUP) stops it as Ctrl-C does, and a closed standard error does not kill it.
  sigset_t stops, waitmask;
  sigemptyset(&stops);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, s);
  sigprocmask(SIG_BLOCK, &stops, &waitmask);
  struct sigaction sa {};
  sa.sa_handler = onstop;
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(s, &sa, nullptr);
    sigdelset(&waitmask, s);
  }
  std::signal(SIGPIPE, SIG_IGN);

  // GAME.lock made at once: warpnav, started before the first write, knows the files are coming.
  {
    GameLock lock;
    std::string ignored;
    lockgame(o.game, LockKind::shared, LockWait{0, 0, {}}, true, lock, ignored);
  }

  // The log's directory is watched: it tells of writes, and of the log replaced or made again.
  // A log that is a link is watched in its own directory too, and the open file itself.
  const int notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const uint32_t dirmask =
      IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
  const bool watched =
      notify >= 0 && ::inotify_add_watch(notify, dirof(o.log).c_str(), dirmask) >= 0;
  if (notify >= 0)
    if (char* real = ::realpath(o.log.c_str(), nullptr)) {
      if (dirof(real) != dirof(o.log)) ::inotify_add_watch(notify, dirof(real).c_str(), dirmask);
      std::free(real);
    }

  auto newparser = [&] {
    LogParser p = makelogparser(sectors);
    p.takesize = size.guess;
    return p;
  };
  LogParser p = newparser();
  FollowedLog log;
  std::vector<LogEvent> pending;
  bool retry = true;  // false after a failed write, until new records come
  Clock::time_point lastwrite{};
  bool waitingsaid = false, beyondsaid = false;
  int status = 0;
  std::vector<char> buf(1 << 16);
  Totals totals;
  MergeState whole = makemerge(sectors, o.plots);
  {
    SectorTable table;
    PortTree ports;
    readfiles(o.game, sectors, table, ports);
    takefiles(whole, table, ports);
  }

  // The lock, tried until it comes, `ms` pass or a stop is asked for (unless `final`).
  auto takelock = [&](GameLock& lock, int ms, bool final, std::string& error) {
    const auto start = Clock::now();
    bool told = false;
    for (;;) {
      const LockResult r =
          lockgame(o.game, LockKind::exclusive, LockWait{0, 0, {}}, true, lock, error);
      if (r != LockResult::timedout) return r;
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (waited >= ms || (stopping && !final)) return LockResult::timedout;
      if (!told && waited >= 1000) {
        told = true;
        say("waiting for another import of " + o.game + " to finish");
      }
      timespec ts{0, 20 * 1000000L};
      ::ppoll(nullptr, 0, &ts, &waitmask);
    }
  };
  // Writes what is pending; false when it could not be written.
  auto flush = [&](bool final) {
    if (pending.empty() || !retry) return pending.empty();
    lastwrite = Clock::now();
    const int ms = final ? std::min(o.lockwaitms, kStopLockMs) : o.lockwaitms;
    GameLock lock;
    std::string error;
    const LockResult locked = takelock(lock, ms, final, error);
    const std::string again = final ? "" : "; trying again at the next change";
    if (locked != LockResult::held) {
      if (locked == LockResult::timedout && stopping && !final) return false;
      if (locked == LockResult::timedout)
        error = "another import of " + o.game + " holds " + lockpath(o.game);
      say(timeofday() + "  " + error + again);
      retry = false;
      return false;
    }
    std::string done;
    if (std::string e = finishimport(journalpath(o.game), {o.game + ".sct", o.game + ".prt"}, done);
        !e.empty()) {
      say(timeofday() + "  " + e + again);
      retry = false;
      return false;
    }
    if (!done.empty()) say(done);
    const RecordsWrite w = writerecords(o.game, sectors, o.plots, pending);
    if (!w.error.empty()) {
      say(timeofday() + "  " + w.error + "; the files are as they were" + again);
      retry = false;
      return false;
    }
    pending.clear();
    if (w.written) ++totals.writes;
    if (w.written && !o.quiet) {
      const std::string named = sectornames(w.sectors);
      std::fprintf(stderr, "%s  %s%s\n", timeofday().c_str(),
                   named.empty() ? "" : (named + ":  ").c_str(), followline(w.figures).c_str());
    }
    std::fflush(stderr);
    return true;
  };
  // Takes what the parser found; false when the log shows a game of another size.
  auto drain = [&] {
    for (LogEvent& e : p.events) {
      if (e.kind == LogKind::size && size.guess) {
        // A new game's first settings screen sizes it (the parser already reads on at it), unless
        // files written at the guess are bigger than it.
        size.guess = false;
        const std::string at = logname + ":" + std::to_string(e.line);
        if (p.sectors == e.size && (e.size >= sectors || !anyfile(o.game)) &&
            resizemerge(whole, p.sectors)) {
          sectors = p.sectors;
          size = Size{sectors, "from the settings screen at " + at, false};
          say(at + ": " + std::to_string(sectors) + " sectors, from the game's settings screen");
          continue;
        }
      }
      if (e.kind == LogKind::size && e.size != sectors) {
        say(logname + ":" + std::to_string(e.line) + ": the game has " + std::to_string(e.size) +
            " sectors, not the " + std::to_string(sectors) + " of the import (" + size.why +
            "): " + sizeadvice(size, e.size, o.game));
        p.events.clear();
        return false;
      }
      if (e.kind == LogKind::rejected) {
        ++totals.rejected;
        if (e.wrongsize) ++totals.wrongsize;
        if (totals.firstrejected.size() < kShownRejected) {
          std::string text;
          for (char c : std::string_view(e.text).substr(0, 100))
            text += c >= 0x20 && c < 0x7f ? c : '?';
          totals.firstrejected.push_back(logname + ":" + std::to_string(e.line) + ": " + text);
        }
        // Said at once, and once: every line beyond the size is lost until it is set right.
        if (e.wrongsize && e.sector > 0 && !beyondsaid) {
          beyondsaid = true;
          say(logname + ":" + std::to_string(e.line) + ": sector " + std::to_string(e.sector) +
              " is beyond the " + std::to_string(sectors) + " sectors of " + printablename(o.game) +
              ": run with --sectors N (the game's size), or let the log show the game's settings "
              "screen");
        }
      }
      if (e.kind == LogKind::warps || e.kind == LogKind::port || e.kind == LogKind::plot ||
          e.kind == LogKind::portseen) {
        applyevent(whole, e);
        pending.push_back(std::move(e));
        retry = true;
      }
    }
    p.events.clear();
    return true;
  };
  auto readrest = [&] {
    for (ssize_t n; (n = ::read(log.fd, buf.data(), buf.size())) > 0;) {
      feedlog(p, std::string_view(buf.data(), static_cast<size_t>(n)));
      took(log, std::string_view(buf.data(), static_cast<size_t>(n)));
      if (!drain()) status = 1;
    }
  };
  auto restart = [&] {
    totals.lines += p.lines;
    closelog(log);
  };

  for (;;) {
    // Where the log is: the same file grown, truncated or written anew, replaced, or gone.
    struct stat st {};
    const bool there = ::stat(o.log.c_str(), &st) == 0;
    if (log.fd >= 0 && there && (st.st_ino != log.inode || st.st_dev != log.device)) {
      // Replaced: what the old file still held is read first, then the new one from its start.
      readrest();
      restart();
      if (!o.quiet) say(logname + " was replaced: reading the new one from its start");
    } else if (log.fd >= 0 && there && !unchanged(log, st.st_size)) {
      restart();
      if (!o.quiet) say(logname + " was truncated: reading it again from the start");
    } else if (log.fd >= 0 && !there) {
      // Gone: what it held to the end is taken, and the name is waited for.
      readrest();
      restart();
    }
    if (log.fd < 0 && there && status == 0) {
      bool irregular = !regular(st);
      if (!irregular) log.fd = openregular(o.log, irregular);
      if (irregular) {
        say(logname + " is not a regular file");
        status = 1;
      } else if (log.fd >= 0) {
        struct stat opened {};
        ::fstat(log.fd, &opened);
        log.device = opened.st_dev;
        log.inode = opened.st_ino;
        if (notify >= 0)
          ::inotify_add_watch(
              notify, o.log.c_str(),
              IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
        p = newparser();
        waitingsaid = false;
      }
    }
    if (log.fd < 0 && status == 0 && !waitingsaid) {
      say("waiting for " + o.log + " to appear");
      waitingsaid = true;
    }
    if (log.fd >= 0) readrest();
    if (status == 0 && !drain()) status = 1;
    if (stopping || status != 0) {
      if (status == 0) {
        endlog(p);  // a last line without its line feed, as a one-shot import takes it
        drain();
      }
      retry = true;
      const size_t left = pending.size();
      if (!flush(true)) {
        say(std::to_string(left) + (left == 1 ? " record" : " records") +
            " not written: the files are as they were");
        status = 1;
      }
      totals.lines += p.lines;
      closelog(log);
      if (notify >= 0) ::close(notify);
      const std::string text = summary(o, whole, totals, sectors, size.why);
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
      return status;
    }
    const auto sincewrite = Clock::now() - lastwrite;
    if (!pending.empty() && retry && sincewrite >= std::chrono::seconds(1)) flush(false);
    if (stopping) continue;

    // Wait: for the second between writes to pass, for the log to change, or for a signal; and
    // never more than a second, for a change no watch tells of.
    int timeout = watched ? kFallbackMs : o.pollms;
    if (!pending.empty() && retry) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::seconds(1) - (Clock::now() - lastwrite))
                            .count();
      timeout = std::min(timeout, static_cast<int>(std::clamp<long long>(left, 0, 1000)));
    }
    pollfd fds{notify, POLLIN, 0};
    timespec ts{timeout / 1000, (timeout % 1000) * 1000000L};
    const int n = ::ppoll(watched ? &fds : nullptr, watched ? 1 : 0, &ts, &waitmask);
    if (n > 0)
      while (::read(notify, buf.data(), buf.size()) > 0) {
      }
  }
}

}  // namespace warpnav
