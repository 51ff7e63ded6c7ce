// The load protocol in one place: the game's file names, ports, balancing, warps, their setup,
// notes.
#include "universe/load.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "universe/codepage.h"
#include "universe/gamelock.h"
#include "universe/notes.h"
#include "universe/portfile.h"
#include "universe/text.h"
#include "universe/warpfile.h"

namespace warpnav {
namespace {

std::string uppercase(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Whether `path` names something (a link is followed, as an open would).
bool exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// NAME + ext as typed if that exists, else with the extension in upper case, else with the base
// name in upper case too; the directory part always stays as typed.
std::string findfile(const std::string& name, std::string_view ext) {
  std::string typed = name + std::string(ext);
  if (exists(typed)) return typed;  // the usual case: the other names are not made
  const size_t slash = name.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  for (std::string c : {name + uppercase(ext),
                        name.substr(0, base) + uppercase(name.substr(base)) + uppercase(ext)})
    if (exists(c)) return c;
  return typed;
}

// The sectors the warp file holds, as its reader reads them (countsectorlines), stopping once
// `limit` is passed.
long countlines(const std::string& path, long limit) {
  // Only a regular file can be read again: a pipe would wait for a writer that has gone.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  long lines = 0;
  countsectorlines(path, limit, lines);
  return lines;
}

// The line after the corrupt-file message when a warp leads beyond the universe: the size the
// file's length suggests, when it suggests a bigger one.
std::string sectorshint(const std::string& warpfile, int sectors) {
  const long lines = countlines(warpfile, kMaxSectors);
  if (lines <= sectors) return {};
  if (lines > kMaxSectors)
    return "Hint: the warp file has over " + std::to_string(kMaxSectors) +
           " lines; the largest universe is --sectors " + std::to_string(kMaxSectors) + ".\n";
  return "Hint: the warp file has " + std::to_string(lines) + " lines; for " +
         std::to_string(lines) + " sectors use --sectors " + std::to_string(lines) + ".\n";
}

// The line after a warp file that ends early: the size it holds and the option that reads it.
std::string earlyhint(const std::string& warpfile) {
  const long lines = countlines(warpfile, kMaxSectors);
  if (lines < 1 || lines > kMaxSectors) return {};
  return "Hint: the warp file holds " + std::to_string(lines) + " sectors; --sectors " +
         std::to_string(lines) + " reads it.\n";
}

// After "not found" in a directory without the game's data files: how a game is made.
std::string nogamehint(const GameFiles& files) {
  if (exists(files.ports) || exists(files.warps)) return {};
  const std::string name = printablename(files.name);
  return "No game " + name + " here. To make one from captured session logs:\n" +
         "  warpnav-import " + name + " LOG...   (the README's \"Getting your data in\")\n";
}

// The size a warp file of `lines` sector lines (countlines) gives: a file of sector lines in
// order and then something else (or nothing) holds as many sectors as it has such lines.
int sizefromlines(long lines) {
  return lines >= 1 && lines <= kMaxSectors ? static_cast<int>(lines) : kSectors;
}

bool endswithnocase(const std::string& text, std::string_view end) {
  return text.size() >= end.size() &&
         uppercase(text.substr(text.size() - end.size())) == uppercase(end);
}

}  // namespace

std::string gamename(const std::string& typed) {
  for (std::string_view ext : {".sct", ".prt", ".not"}) {
    if (!endswithnocase(typed, ext)) continue;
    const std::string base = typed.substr(0, typed.size() - ext.size());
    if (base.empty() || base.back() == '/') continue;
    if (exists(typed) && !exists(findfile(typed, ".sct"))) return base;
  }
  return typed;
}

GameChoice choosegame(const std::string& typed, int sectors) {
  GameChoice c;
  c.files = gamefiles(gamename(typed));
  if (sectors > 0) {
    c.sectors = sectors;
    return c;
  }
  c.sectors = sizefromlines(countlines(c.files.warps, kMaxSectors));
  c.sizenote = sizenote(c.sectors);
  return c;
}

GameChoice choosefiles(const std::string& typed, int sectors) {
  GameChoice c;
  c.files = gamefiles(gamename(typed));
  c.sectors = sectors > 0 ? sectors : 0;
  return c;
}

std::string sizenote(int sectors) {
  // The default size is said by nobody.
  if (sectors == kSectors) return {};
  return std::to_string(sectors) + (sectors == 1 ? " sector" : " sectors") +
         ", from the warp file's length";
}

std::string GameFiles::mappicture(int sector, int distance) const {
  return name + "-map-" + std::to_string(sector) + "-d" + std::to_string(distance) + ".png";
}

GameFiles gamefiles(const std::string& name) {
  return GameFiles{name, findfile(name, ".prt"), findfile(name, ".sct"), findfile(name, ".not"),
                   name + ".prn"};
}

std::string gamebasename(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

namespace {

// loaduniverse's steps; `stamps[k]` is set once reader k (warps, ports, notes) has opened its file.
LoadResult loadsteps(const GameFiles& files, Universe& u, int sectors, const LoadProgress& progress,
                     std::vector<SkippedLine>* skipped, FilesStamp& stamps,
                     std::array<bool, 3>& stamped) {
  // Without a size, a regular warp file is read first, its sector lines sizing the universe in
  // the same pass (parsewarpssized); what that pass leaves to the plain reader, and a pipe, are
  // read in their turn at the size a count of the lines gives, as before.
  DataFile warpfile;
  SectorTable warps;
  bool warpsread = false;
  if (sectors <= 0) {
    if (!skipped) opendata(files.warps, warpfile, false);
    if (warpfile.fd >= 0 && warpfile.size >= 0) {
      // Every line holds 4 characters at least ("1 0" and its line feed).
      warps.reserve(static_cast<size_t>(std::min<long long>(warpfile.size / 4 + 1, kMaxSectors)));
      PieceReader pieces(warpfile.fd, PieceReader::kChunk, warpfile.size);
      warpsread = parsewarpssized(pieces, warps, sectors);
    }
    if (!warpsread) {
      // Skipped lines asked for, a pipe, or a file that pass leaves to the plain reader: sized
      // as choosegame sizes it, from a count of its own.
      sectors = sizefromlines(countlines(files.warps, kMaxSectors));
    }
  }
  auto step = [&](LoadStep s) {
    if (progress) progress(s, sectors);
  };
  u.backwards.reset();  // of the warps read before, if any
  step(LoadStep::ports);
  stamped[1] = true;
  LoadResult r = readports(files.ports, u.ports, sectors, skipped, &stamps[1]);
  if (r.status == 1 && !exists(files.ports)) r.message += nogamehint(files);
  if (!r.ok()) return r;
  u.ports.root = balanced_tree(u.ports.root);
  step(LoadStep::warps);
  stamped[0] = true;
  if (warpsread) {
    u.warps = std::move(warps);
    stamps[0] = warpfile.stamp;
  } else {
    r = readwarps(files.warps, u.warps, sectors, skipped, &stamps[0]);
  }
  if (r.beyond) r.message += sectorshint(files.warps, sectors);
  if (r.early) r.message += earlyhint(files.warps);
  if (!r.ok()) return r;
  step(LoadStep::setup);
  setupwarpsin(u.warps);
  step(LoadStep::notes);
  stamped[2] = true;
  u.notes = readnotes(files.notes, skipped, sectors, &stamps[2]);
  return {};
}

}  // namespace

LoadResult loaduniverse(const GameFiles& files, Universe& u, int sectors,
                        const LoadProgress& progress, std::vector<SkippedLine>* skipped,
                        FilesStamp* stamp) {
  FilesStamp stamps;
  std::array<bool, 3> stamped{};
  LoadResult r = loadsteps(files, u, sectors, progress, skipped, stamps, stamped);
  if (stamp) {
    // The stamps the readers took as they opened the files, a look now at those not reached.
    const std::string* paths[] = {&files.warps, &files.ports, &files.notes};
    for (size_t k = 0; k < stamps.size(); ++k)
      (*stamp)[k] = stamped[k] ? stamps[k] : stampfile(*paths[k]);
  }
  return r;
}

FilesStamp stampfiles(const GameFiles& files) {
  return {stampfile(files.warps), stampfile(files.ports), stampfile(files.notes)};
}

LoadResult loadlocked(const GameFiles& files, Universe& universe, int sectors,
                      const LoadProgress& progress, std::string& notices, FilesStamp& stamp,
                      int waitms, std::vector<SkippedLine>* skipped) {
  const std::string& game = files.name;
  LockWait wait;
  wait.timeoutms = waitms;
  wait.noticems = waitms;
  GameLock lock;
  std::string error;
  LockResult locked = lockgame(game, LockKind::shared, wait, false, lock, error);
  // No lock file: no import has ever run here. One that begins while the files are read makes
  // it first, so its appearance afterwards means the read is done again under the lock.
  const bool nolockfile = locked == LockResult::nofile;
  int size = sectors;
  LoadResult r = loaduniverse(
      files, universe, sectors,
      [&](LoadStep step, int read) {
        size = read;
        if (progress) progress(step, read);
      },
      skipped, &stamp);
  if (nolockfile && pathexists(lockpath(game))) {
    locked = lockgame(game, LockKind::shared, wait, false, lock, error);
    universe = Universe{};
    if (skipped) skipped->clear();
    r = loaduniverse(files, universe, size, {}, skipped, &stamp);
  }
  auto name = [&game] { return printablename(game); };
  if (locked == LockResult::timedout) {
    const int seconds = (waitms + 999) / 1000;
    notices += "An import of " + name() + " seems stuck: " + printablename(lockpath(game)) +
               " was held for " + std::to_string(seconds) +
               (seconds == 1 ? " second" : " seconds") + ", so the files were read anyway.\n";
  } else if (locked == LockResult::failed)
    notices += error + "; the files were read without it.\n";
  if (pathexists(journalpath(game)))
    notices += "An import of " + name() +
               " was interrupted: the warp and port files may not match. Running warpnav-import " +
               name() + " finishes it.\n";
  return r;
}

}  // namespace warpnav
