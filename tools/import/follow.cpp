// The follower's loop: the log read from where it was, a new parser when it is truncated or
// replaced, records kept until their write, writes spaced a second apart, inotify or a poll.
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
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "import.h"
#include "logparse.h"
#include "universe/gamelock.h"
#include "writer.h"

namespace warpnav {
namespace {

using Clock = std::chrono::steady_clock;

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

// The size when --sectors does not give it: the first settings screen the log holds now, else
// the files' line counts, else the default.
int settlesize(const FollowOptions& o) {
  if (o.sectors) return o.sectors;
  LogParser p = makelogparser(kMaxSectors, true);
  if (int fd = ::open(o.log.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    std::vector<char> buf(1 << 16);
    ssize_t n = 0;
    while (p.events.empty() && (n = ::read(fd, buf.data(), buf.size())) > 0)
      feedlog(p, std::string_view(buf.data(), static_cast<size_t>(n)));
    ::close(fd);
    if (!p.events.empty()) return static_cast<int>(p.events.front().size);
  }
  long most = 0;
  for (const char* ext : {".sct", ".prt"}) {
    long lines = 0;
    const std::string path = o.game + ext;
    if (std::string_view(ext) == ".sct" ? countwarplines(path, lines) : countlines(path, lines))
      most = std::max(most, lines);
  }
  return most > 0 ? static_cast<int>(std::min<long>(most, kMaxSectors + 1L)) : kSectors;
}

// The log as it is being read: the open file, which file it is, how far it was read.
struct FollowedLog {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  off_t offset = 0;
};

void closelog(FollowedLog& f) {
  if (f.fd >= 0) ::close(f.fd);
  f = FollowedLog{};
}

bool openlog(const std::string& path, FollowedLog& f) {
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) return false;
  struct stat st {};
  ::fstat(f.fd, &st);
  f.device = st.st_dev;
  f.inode = st.st_ino;
  f.offset = 0;
  return true;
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
  const int sectors = settlesize(o);
  if (sectors < 1 || sectors > kMaxSectors) {
    say("the game has " +
        (sectors > kMaxSectors ? std::string("over 30000") : std::to_string(sectors)) +
        " sectors, as the log or the files say; warpnav reads 1 to 30000 (--sectors N sets it)");
    return 1;
  }
  // SIGINT and SIGTERM are let through only while the loop waits, so none is missed.
  sigset_t stops, waitmask;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_BLOCK, &stops, &waitmask);
  struct sigaction sa {};
  sa.sa_handler = onstop;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigdelset(&waitmask, SIGINT);
  sigdelset(&waitmask, SIGTERM);

  // The log's directory is watched: it tells of writes, and of the log replaced or made again.
  const int notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const bool watched =
      notify >= 0 && ::inotify_add_watch(notify, dirof(o.log).c_str(),
                                         IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE |
                                             IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) >= 0;

  LogParser p = makelogparser(sectors);
  FollowedLog log;
  std::vector<LogEvent> pending;
  bool retry = true;  // false after a failed write, until new records come
  Clock::time_point lastwrite{};
  bool waitingsaid = false;
  int status = 0;
  std::vector<char> buf(1 << 16);

  auto flush = [&] {
    if (pending.empty() || !retry) return;
    lastwrite = Clock::now();
    LockWait wait;
    wait.timeoutms = o.lockwaitms;
    wait.notice = [&] { say("waiting for another import of " + o.game + " to finish"); };
    GameLock lock;
    std::string error;
    const LockResult locked = lockgame(o.game, LockKind::exclusive, wait, true, lock, error);
    if (locked != LockResult::held) {
      if (locked == LockResult::timedout)
        error = "another import of " + o.game + " has held " + lockpath(o.game) + " for " +
                std::to_string((o.lockwaitms + 999) / 1000) + " seconds";
      say(timeofday() + "  " + error + "; trying again at the next change");
      retry = false;
      return;
    }
    std::string done;
    if (std::string e = finishimport(journalpath(o.game), {o.game + ".sct", o.game + ".prt"}, done);
        !e.empty()) {
      say(timeofday() + "  " + e + "; trying again at the next change");
      retry = false;
      return;
    }
    if (!done.empty()) say(done);
    const RecordsWrite w = writerecords(o.game, sectors, o.plots, pending);
    if (!w.error.empty()) {
      say(timeofday() + "  " + w.error + "; the files are as they were; trying again at the next " +
          "change");
      retry = false;
      return;
    }
    pending.clear();
    if (w.written && !o.quiet)
      std::fprintf(stderr, "%s  %s\n", timeofday().c_str(), followline(w.figures).c_str());
    std::fflush(stderr);
  };
  // Takes what the parser found; false when the log shows a game of another size.
  auto drain = [&] {
    for (LogEvent& e : p.events) {
      if (e.kind == LogKind::size && e.size != sectors) {
        say(o.log + ":" + std::to_string(e.line) + ": the game has " + std::to_string(e.size) +
            " sectors, not the " + std::to_string(sectors) + " of the import");
        p.events.clear();
        return false;
      }
      if (e.kind == LogKind::warps || e.kind == LogKind::port || e.kind == LogKind::plot ||
          e.kind == LogKind::portseen) {
        pending.push_back(std::move(e));
        retry = true;
      }
    }
    p.events.clear();
    return true;
  };

  for (;;) {
    // Where the log is: the same file grown, truncated, replaced by another, or gone.
    struct stat st {};
    const bool there = ::stat(o.log.c_str(), &st) == 0;
    if (log.fd >= 0 && there && (st.st_ino != log.inode || st.st_dev != log.device)) {
      // Replaced: what the old file still held is read first, then the new one from its start.
      for (ssize_t n; (n = ::read(log.fd, buf.data(), buf.size())) > 0;)
        feedlog(p, std::string_view(buf.data(), static_cast<size_t>(n)));
      if (!drain()) status = 1;
      closelog(log);
    } else if (log.fd >= 0 && there && st.st_size < log.offset) {
      closelog(log);  // truncated: from its start again
    } else if (log.fd >= 0 && !there) {
      // Gone: what it held to the end is taken, and the name is waited for.
      for (ssize_t n; (n = ::read(log.fd, buf.data(), buf.size())) > 0;)
        feedlog(p, std::string_view(buf.data(), static_cast<size_t>(n)));
      if (!drain()) status = 1;
      closelog(log);
    }
    if (log.fd < 0 && there && openlog(o.log, log)) {
      p = makelogparser(sectors);
      waitingsaid = false;
    } else if (log.fd < 0 && !waitingsaid) {
      say("waiting for " + o.log + " to appear");
      waitingsaid = true;
    }
    if (log.fd >= 0)
      for (ssize_t n; (n = ::read(log.fd, buf.data(), buf.size())) > 0;) {
        feedlog(p, std::string_view(buf.data(), static_cast<size_t>(n)));
        log.offset += n;
        if (!drain()) status = 1;
      }
    if (status == 0 && !drain()) status = 1;
    if (stopping || status != 0) {
      if (status == 0) {
        endlog(p);  // a last line without its line feed, as a one-shot import takes it
        drain();
      }
      retry = true;
      flush();
      closelog(log);
      if (notify >= 0) ::close(notify);
      return status;
    }
    const auto sincewrite = Clock::now() - lastwrite;
    if (!pending.empty() && retry && sincewrite >= std::chrono::seconds(1)) flush();

    // Wait: for the second between writes to pass, for the log to change, or for a signal.
    int timeout = watched ? -1 : o.pollms;
    if (!pending.empty() && retry) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::seconds(1) - (Clock::now() - lastwrite))
                            .count();
      timeout = static_cast<int>(std::clamp<long long>(left, 0, 1000));
      if (!watched) timeout = std::min(timeout, o.pollms);
    }
    pollfd fds{notify, POLLIN, 0};
    timespec ts{timeout / 1000, (timeout % 1000) * 1000000L};
    const int n =
        ::ppoll(watched ? &fds : nullptr, watched ? 1 : 0, timeout < 0 ? nullptr : &ts, &waitmask);
    if (n > 0)
      while (::read(notify, buf.data(), buf.size()) > 0) {
      }
  }
}

}  // namespace warpnav
