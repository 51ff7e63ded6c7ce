// The load protocol in one place: the game's file names, ports, balancing, warps, their setup,
// notes.
#include "universe/load.h"

#include <sys/stat.h>
#include <unistd.h>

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
  const size_t slash = name.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::string candidates[] = {
      name + std::string(ext),
      name + uppercase(ext),
      name.substr(0, base) + uppercase(name.substr(base)) + uppercase(ext),
  };
  for (const auto& c : candidates)
    if (exists(c)) return c;
  return candidates[0];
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
  // The default size is said by nobody; a file of sector lines in order and then something
  // else (or nothing) holds as many sectors as it has such lines.
  const long lines = countlines(c.files.warps, kMaxSectors);
  if (lines >= 1 && lines <= kMaxSectors && lines != kSectors) {
    c.sectors = static_cast<int>(lines);
    c.sizenote = std::to_string(lines) + (lines == 1 ? " sector" : " sectors") +
                 ", from the warp file's length";
  }
  return c;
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

LoadResult loaduniverse(const GameFiles& files, Universe& u, int sectors,
                        const std::function<void(LoadStep)>& progress,
                        std::vector<SkippedLine>* skipped) {
  auto step = [&](LoadStep s) {
    if (progress) progress(s);
  };
  u.backwards.reset();  // of the warps read before, if any
  step(LoadStep::ports);
  LoadResult r = readports(files.ports, u.ports, sectors, skipped);
  if (r.status == 1 && !exists(files.ports)) r.message += nogamehint(files);
  if (!r.ok()) return r;
  u.ports.root = balanced_tree(u.ports.root);
  step(LoadStep::warps);
  r = readwarps(files.warps, u.warps, sectors, skipped);
  if (r.beyond) r.message += sectorshint(files.warps, sectors);
  if (r.early) r.message += earlyhint(files.warps);
  if (!r.ok()) return r;
  step(LoadStep::setup);
  setupwarpsin(u.warps);
  step(LoadStep::notes);
  u.notes = readnotes(files.notes, skipped, sectors);
  return {};
}

FilesStamp stampfiles(const GameFiles& files) {
  FilesStamp out;
  const std::string* paths[] = {&files.warps, &files.ports, &files.notes};
  for (size_t k = 0; k < out.size(); ++k) {
    struct stat st {};
    if (::stat(paths[k]->c_str(), &st) != 0) continue;
    // A pipe or device has no content to compare: reading it again would wait for a writer.
    if (!S_ISREG(st.st_mode)) {
      out[k] = FileStamp{true, static_cast<unsigned long long>(st.st_dev),
                         static_cast<unsigned long long>(st.st_ino)};
      continue;
    }
    out[k] = FileStamp{true,
                       static_cast<unsigned long long>(st.st_dev),
                       static_cast<unsigned long long>(st.st_ino),
                       static_cast<long long>(st.st_size),
                       static_cast<long long>(st.st_mtim.tv_sec),
                       static_cast<long long>(st.st_mtim.tv_nsec),
                       true};
  }
  return out;
}

LoadResult loadlocked(const GameFiles& files, Universe& universe, int sectors,
                      const std::function<void(LoadStep)>& progress, std::string& notices,
                      FilesStamp& stamp, int waitms, std::vector<SkippedLine>* skipped) {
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
  stamp = stampfiles(files);
  LoadResult r = loaduniverse(files, universe, sectors, progress, skipped);
  if (nolockfile && pathexists(lockpath(game))) {
    locked = lockgame(game, LockKind::shared, wait, false, lock, error);
    stamp = stampfiles(files);
    universe = Universe{};
    if (skipped) skipped->clear();
    r = loaduniverse(files, universe, sectors, {}, skipped);
  }
  const std::string name = printablename(game);
  if (locked == LockResult::timedout) {
    const int seconds = (waitms + 999) / 1000;
    notices += "An import of " + name + " seems stuck: " + printablename(lockpath(game)) +
               " was held for " + std::to_string(seconds) +
               (seconds == 1 ? " second" : " seconds") + ", so the files were read anyway.\n";
  } else if (locked == LockResult::failed)
    notices += error + "; the files were read without it.\n";
  if (pathexists(journalpath(game)))
    notices += "An import of " + name +
               " was interrupted: the warp and port files may not match. Running warpnav-import " +
               name + " finishes it.\n";
  return r;
}

}  // namespace warpnav
