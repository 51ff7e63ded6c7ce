// The import run: decides the size, reads the files with warpnav's readers, streams the logs
// through the parser into the merge, prints the summary and writes both files safely.
#include "import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

#include "logparse.h"
#include "merge.h"
#include "universe/codepage.h"
#include "universe/gamelock.h"
#include "universe/load.h"
#include "universe/portfile.h"
#include "universe/text.h"
#include "universe/warpfile.h"

namespace warpnav {
namespace {

constexpr size_t kChunk = 1 << 16;
constexpr size_t kShown = 5;  // rejected lines the summary shows

// An existing data file: whether it is there and how many lines warpnav would read.
struct Existing {
  std::string path;
  bool exists = false;
  long lines = 0;
};

std::string errnotext() {
  return std::strerror(errno);
}

// A file name as messages show it.
std::string named(const std::string& path) {
  return printablename(path);
}

// Streams a log through `p` in chunks; after each, `drain` takes the events and returns false to
// stop reading. "-" is standard input. A device or a directory is refused as warpnav refuses one
// (/dev/zero would be read for ever); a pipe is read once, to its end. Returns "" or why the log
// could not be read.
std::string streamlog(const std::string& path, LogParser& p, const std::function<bool()>& drain) {
  DataFile file;
  int fd = STDIN_FILENO;
  if (path != "-") {
    opendata(path, file);
    if (file.irregular) return named(path) + " is not a regular file";
    if (file.fd < 0) return "cannot read " + named(path) + ": " + errnotext();
    fd = file.fd;
  }
  std::vector<char> buf(kChunk);
  bool more = true, failed = false;
  while (more) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    feedlog(p, std::string_view(buf.data(), static_cast<size_t>(n)));
    more = drain();
  }
  if (failed) return "cannot read " + named(path) + ": " + errnotext();
  if (more) {
    endlog(p);
    drain();
  }
  return "";
}

bool readbytes(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  std::vector<char> buf(kChunk);
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) out.append(buf.data(), n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// A log line fit to show on a terminal: printable ASCII only, and not too long.
std::string shown(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string out;
  for (char c : text.substr(0, 100)) out += c >= 0x20 && c < 0x7f ? c : '?';
  if (text.size() > 100) out += "...";
  return out;
}

std::string where(const std::string& log, long line) {
  return named(log) + ":" + std::to_string(line);
}

void figure(std::string& out, const std::string& label, long value, const std::string& note = "") {
  out += label + ": " + std::to_string(value) + note + "\n";
}

bool regularfile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ImportResult fail(ImportResult r, const std::string& message) {
  r.status = 1;
  r.err += "warpnav-import: " + message + "\n";
  return r;
}

// The first line of a reader's message, without its line break.
std::string firstline(const std::string& message) {
  return message.substr(0, message.find('\n'));
}

}  // namespace

bool countlines(const std::string& path, long& lines) {
  return countdatalines(path, std::numeric_limits<long>::max(), lines);
}

bool countwarplines(const std::string& path, long& lines) {
  return countsectorlines(path, std::numeric_limits<long>::max(), lines);
}

namespace {

// The import itself, with the lock held.
ImportResult importlocked(const ImportOptions& opt, WriteFaults* faults, ImportResult r) {
  Existing sct{opt.game + ".sct"}, prt{opt.game + ".prt"};
  for (Existing* e : {&sct, &prt}) {
    struct stat st {};
    if (::stat(e->path.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      return fail(r, "cannot read " + named(e->path) + ": " + errnotext());
    }
    // A device or a directory is no data file, and it could not be replaced either.
    if (!S_ISREG(st.st_mode))
      return fail(r, named(e->path) + " is not a regular file; nothing written");
    e->exists = true;
    if (!(e == &sct ? countwarplines(e->path, e->lines) : countlines(e->path, e->lines)))
      return fail(r, "cannot read " + named(e->path) + ": " + errnotext());
    if (e->lines > kMaxSectors)
      return fail(r, named(e->path) + " has " + std::to_string(e->lines) +
                         " lines, more than the 30000 sectors warpnav reads; nothing written");
  }

  // The size: --sectors, else the settings screen in the logs, else the files, else 1000.
  long sectors = opt.sectors;
  std::string why = "from --sectors", sizeat;
  bool found = false;
  if (sectors == 0) {
    // The first settings screen sets the size; the main pass checks every other one against it.
    for (const std::string& log : opt.logs) {
      // A log that cannot be read twice (a pipe) is checked against the size in the one pass.
      if (found || !regularfile(log)) continue;
      LogParser p = makelogparser(kMaxSectors, true);
      const std::string error = streamlog(log, p, [&] {
        if (p.events.empty()) return true;
        found = true;
        sectors = p.events.front().size;
        sizeat = where(log, p.events.front().line);
        return false;
      });
      if (!error.empty()) return fail(r, error + "; nothing written");
    }
    if (found) {
      why = "from the settings screen at " + sizeat;
      if (sectors < 1 || sectors > kMaxSectors)
        return fail(r, sizeat + ": the game has " + std::to_string(sectors) +
                           " sectors; warpnav reads 1 to 30000; nothing written");
    } else if (std::max(sct.lines, prt.lines) > 0) {
      const Existing& by = prt.lines > sct.lines ? prt : sct;
      sectors = by.lines;
      why = "from the line count of " + named(by.path);
    } else {
      sectors = kSectors;
      why = "the default: neither the logs nor the files tell";
    }
  }
  // A new game whose logs cannot be looked through first (a pipe): its first settings screen
  // sets the size as the one pass meets it.
  bool guess = sectors == kSectors && !found && opt.sectors == 0 && !sct.exists && !prt.exists;
  int n = static_cast<int>(sectors);
  for (const Existing* e : {&sct, &prt})
    if (e->exists && e->lines != n && e->lines > 0 && why.find(named(e->path)) == std::string::npos)
      why += "; " + named(e->path) + " had " + std::to_string(e->lines) + " lines";

  // What the files hold, read as warpnav reads them at their own length.
  MergeState m = makemerge(n, opt.plots);
  {
    SectorTable table;
    PortTree ports;
    if (sct.exists) {
      auto res = readwarps(sct.path, table, static_cast<int>(sct.lines));
      if (!res.ok())
        return fail(r, "cannot use " + named(sct.path) + ": " + firstline(res.message) +
                           "; nothing written");
      if (int beyond = beyondwarps(table, n))
        return fail(r, named(sct.path) + " names sector " + std::to_string(beyond) +
                           ", beyond the " + std::to_string(n) + " sectors of the import (" + why +
                           "); nothing written");
    }
    if (prt.exists) {
      auto res = readports(prt.path, ports, static_cast<int>(prt.lines));
      if (!res.ok())
        return fail(r, "cannot use " + named(prt.path) + ": " + firstline(res.message) +
                           "; nothing written");
      if (int beyond = beyondports(ports, n))
        return fail(r, named(prt.path) + " has a port in sector " + std::to_string(beyond) +
                           ", beyond the " + std::to_string(n) + " sectors of the import (" + why +
                           "); nothing written");
    }
    takefiles(m, table, ports);
  }

  // The logs in the order given, each line in file order.
  long lines = 0, rejected = 0, wrongsize = 0, records = 0;
  std::vector<std::string> firstrejected;
  bool beyondsaid = false;
  for (const std::string& log : opt.logs) {
    LogParser p = makelogparser(n);
    p.takesize = guess;
    long here = 0;
    std::string stop;
    const std::string error = streamlog(log, p, [&] {
      for (const LogEvent& e : p.events) {
        switch (e.kind) {
          case LogKind::size:
            if (guess) {
              guess = false;
              if (p.sectors == e.size && resizemerge(m, p.sectors)) {
                n = p.sectors;
                why = "from the settings screen at " + where(log, e.line);
                break;
              }
            }
            if (e.size != n) {
              stop = where(log, e.line) + ": the game has " + std::to_string(e.size) +
                     " sectors, not the " + std::to_string(n) + " of the import (" + why + "): " +
                     (opt.sectors
                          ? "run without --sectors, or with --sectors " + std::to_string(e.size)
                      : why.starts_with("from the settings screen")
                          ? std::string("the logs show two games: import each under a game "
                                        "name of its own")
                          : "the files are of a game of " + std::to_string(n) +
                                " sectors; run with --sectors " + std::to_string(e.size) +
                                " if they are this game's, or give a new game name");
              return false;
            }
            break;
          case LogKind::rejected:
            ++rejected;
            if (e.wrongsize) ++wrongsize;
            // Said at once, and once: every line beyond the size is lost until it is set right.
            if (e.wrongsize && e.sector > 0 && !beyondsaid) {
              beyondsaid = true;
              const std::string text =
                  "warpnav-import: " + where(log, e.line) + ": sector " + std::to_string(e.sector) +
                  " is beyond the " + std::to_string(n) + " sectors of " + named(opt.game) +
                  ": run with --sectors N (the game's size), or let the log show the game's "
                  "settings screen\n";
              if (opt.notice)
                opt.notice(text);
              else
                r.err += text;
            }
            if (firstrejected.size() < kShown)
              firstrejected.push_back(where(log, e.line) + ": " + shown(e.text));
            break;
          case LogKind::warps:
          case LogKind::port:
          case LogKind::plot:
            ++here;
            applyevent(m, e);
            break;
          default:
            applyevent(m, e);
        }
      }
      p.events.clear();
      return true;
    });
    if (!error.empty()) return fail(r, error + "; nothing written");
    if (!stop.empty()) return fail(r, stop + "; nothing written");
    lines += p.lines;
    records += here;
    if (here == 0) r.err += "warpnav-import: warning: " + named(log) + " holds no records\n";
  }

  SummaryCounts counts;
  counts.lines = lines;
  counts.logs = opt.logs.size();
  counts.rejected = rejected;
  counts.wrongsize = wrongsize;
  counts.firstrejected = firstrejected;
  r.out += importsummary(m, opt.plots, counts, n, why);
  std::string& out = r.out;
  const MergeCounts& c = m.counts;

  if (opt.dryrun) {
    out += "dry run: nothing written\n";
    return r;
  }
  if (c.warprecords + c.portrecords + c.plotwarps == 0) {
    out += records == 0 ? "nothing written: the logs hold no records\n"
                        : "nothing written: the logs hold only course plots, which --plots "
                          "uses\n";
    return r;
  }
  std::vector<OutFile> files;
  std::string kept;
  for (auto [e, text] : {std::pair{&sct, warptext(m.warps)}, std::pair{&prt, porttext(m.ports)}}) {
    std::string old;
    if (e->exists && readbytes(e->path, old) && old == text) continue;
    if (e->exists) kept += (kept.empty() ? "" : ", ") + named(e->path + "~");
    files.push_back(OutFile{e->path, std::move(text)});
  }
  if (files.empty()) {
    out += "nothing written: " + named(sct.path) + " and " + named(prt.path) +
           " already hold it all\n";
    return r;
  }
  if (std::string error = savefiles(files, faults, journalpath(opt.game)); !error.empty()) {
    out += "nothing written\n";
    return fail(r,
                error + "; " + named(sct.path) + " and " + named(prt.path) + " are as they were");
  }
  r.written = true;
  out += "written: " + named(files[0].path) + (files.size() > 1 ? ", " + named(files[1].path) : "");
  if (!kept.empty()) out += " (the old files kept as " + kept + ")";
  out += "\n";
  return r;
}

}  // namespace

namespace {

// Takes GAME.lock for an import (shared for a dry run) and finishes what an interrupted import
// left; false, with `r` the result to end with, when the import cannot go on.
bool lockforimport(const ImportOptions& opt, bool create, GameLock& lock, ImportResult& r) {
  LockWait wait;
  wait.timeoutms = opt.lockwaitms;
  const std::string waiting = "waiting for another import of " + opt.game + " to finish";
  wait.notice = [&] {
    if (opt.notice)
      opt.notice("warpnav-import: " + waiting + "\n");
    else
      r.err += "warpnav-import: " + waiting + "\n";
  };
  std::string error;
  const LockResult locked = lockgame(opt.game, opt.dryrun ? LockKind::shared : LockKind::exclusive,
                                     wait, create, lock, error);
  if (locked == LockResult::failed) {
    r = fail(std::move(r), error + "; nothing written");
    return false;
  }
  if (locked == LockResult::timedout) {
    const int seconds = (opt.lockwaitms + 999) / 1000;
    r = fail(std::move(r), "another import of " + opt.game + " has held " + lockpath(opt.game) +
                               " for " + std::to_string(seconds) +
                               (seconds == 1 ? " second" : " seconds") + "; nothing written");
    return false;
  }
  const std::string journal = journalpath(opt.game);
  if (opt.dryrun) {
    if (pathexists(journal))
      r.err += "warpnav-import: an import of " + opt.game +
               " was interrupted; an import without --dry-run finishes it\n";
    return true;
  }
  if (locked != LockResult::held) return true;
  std::string done;
  if (std::string e = finishimport(journal, {opt.game + ".sct", opt.game + ".prt"}, done);
      !e.empty()) {
    r = fail(std::move(r), e + "; nothing written");
    return false;
  }
  if (!done.empty()) r.err += "warpnav-import: " + done + "\n";
  return true;
}

}  // namespace

ImportResult runimport(const ImportOptions& given, WriteFaults* faults) {
  // "kesrun.sct" typed (tab completion) for the game kesrun means kesrun, as in warpnav.
  ImportOptions opt = given;
  opt.game = gamename(given.game);
  ImportResult r;
  if (opt.game.empty() || opt.logs.empty()) return fail(r, "a GAME and at least one LOG needed");
  if (opt.sectors < 0 || opt.sectors > kMaxSectors)
    return fail(r, "--sectors must be a whole number from 1 to 30000");
  // One import at a time reads, merges and writes: what another wrote meanwhile is merged, not
  // lost. A dry run only reads, and makes no lock file.
  GameLock lock;
  if (!lockforimport(opt, !opt.dryrun, lock, r)) return r;
  return importlocked(opt, faults, std::move(r));
}

RecordsWrite writerecords(const std::string& game, int sectors, bool plots,
                          const std::vector<LogEvent>& events) {
  RecordsWrite w;
  MergeState m = makemerge(sectors, plots);
  SectorTable table;
  PortTree ports;
  std::string sct = game + ".sct", prt = game + ".prt";
  for (const std::string* path : {&sct, &prt}) {
    long lines = 0;
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      w.error = "cannot read " + named(*path) + ": " + errnotext();
      return w;
    }
    // A device or a directory is no data file, and it could not be replaced either.
    if (!S_ISREG(st.st_mode)) {
      w.error = named(*path) + " is not a regular file";
      return w;
    }
    if (!(path == &sct ? countwarplines(*path, lines) : countlines(*path, lines))) {
      w.error = "cannot read " + named(*path) + ": " + errnotext();
      return w;
    }
    if (lines > sectors) {
      w.error = named(*path) + " has " + std::to_string(lines) + " lines, more than the " +
                std::to_string(sectors) + " sectors of the import";
      return w;
    }
    const LoadResult res = path == &sct ? readwarps(*path, table, static_cast<int>(lines))
                                        : readports(*path, ports, static_cast<int>(lines));
    if (!res.ok()) {
      w.error = "cannot use " + named(*path) + ": " + firstline(res.message);
      return w;
    }
  }
  if (int beyond = std::max(beyondwarps(table, sectors), beyondports(ports, sectors))) {
    w.error = named(sct) + " or " + named(prt) + " names sector " + std::to_string(beyond) +
              ", beyond the " + std::to_string(sectors) + " sectors of the import";
    return w;
  }
  takefiles(m, table, ports);
  for (const LogEvent& e : events) applyevent(m, e);
  // A new game's files are made once they hold something: a port seen, a plot unused, is none.
  const bool none = !pathexists(sct) && !pathexists(prt);
  if (none &&
      std::none_of(m.warps.begin(), m.warps.end(), [](const WarpList& l) { return l.count > 0; }) &&
      std::none_of(m.ports.begin(), m.ports.end(), [](const PortSlot& p) { return p.has; }))
    return w;
  w.figures = mergefigures(m);
  w.sectors = changedsectors(m);
  std::vector<OutFile> files;
  for (auto [path, text] :
       {std::pair{&sct, warptext(m.warps)}, std::pair{&prt, porttext(m.ports)}}) {
    std::string old;
    if (readbytes(*path, old) && old == text) continue;
    files.push_back(OutFile{*path, std::move(text)});
  }
  if (files.empty()) return w;
  w.error = savefiles(files, nullptr, journalpath(game));
  w.written = w.error.empty();
  return w;
}

ImportResult finishgame(const ImportOptions& given) {
  ImportOptions opt = given;
  opt.game = gamename(given.game);
  ImportResult r;
  GameLock lock;
  // No lock file and no journal: no import of this game ever ran here, and none is to be
  // finished. A journal is finished even when the lock file has gone since.
  if (!lockforimport(opt, pathexists(journalpath(opt.game)), lock, r)) return r;
  if (r.err.empty()) r.out = "nothing to finish: no import of " + opt.game + " was interrupted\n";
  return r;
}

std::string importsummary(const MergeState& m, bool plots, const SummaryCounts& t, int sectors,
                          const std::string& why) {
  const MergeFigures f = mergefigures(m);
  const MergeCounts& c = m.counts;
  std::string out;
  figure(out, "lines read", t.lines,
         " (" + std::to_string(t.logs) + (t.logs == 1 ? " log)" : " logs)"));
  figure(out, "warp records taken", c.warprecords);
  figure(out, "port records taken", c.portrecords);
  figure(out, "course plots", c.plots,
         !plots && c.plots > 0 ? " (not used: --plots adds their warps)" : "");
  if (plots) {
    figure(out, "warps added from plots", c.plotwarps);
    figure(out, "plot steps not added, seven warps already", c.plotfull);
  }
  figure(out, "sectors newly explored", f.explored);
  figure(out, "sectors whose warps changed", f.changed);
  figure(out, "ports added", f.portsadded);
  figure(out, "ports changed", f.portschanged);
  figure(out, "sectors with warps from plots alone", f.plotonly,
         !plots && f.plotonly > 0 ? " (not written without --plots)" : "");
  figure(out, "sectors showing a port without figures", f.portseen);
  figure(out, "lines rejected", t.rejected,
         t.wrongsize > 0
             ? " (" + std::to_string(t.wrongsize) + (t.wrongsize == 1 ? " does" : " do") +
                   " not fit a universe of " + std::to_string(sectors) + " sectors)"
             : "");
  for (const std::string& line : t.firstrejected) out += "  " + line + "\n";
  // warpnav takes any size from the warp file's length: the summary asks for no option.
  out += "size: " + std::to_string(sectors) + " sectors, " + why + "\n";
  return out;
}

}  // namespace warpnav
