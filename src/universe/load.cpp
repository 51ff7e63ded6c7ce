// The load protocol in one place: the game's file names, ports, balancing, warps, their setup,
// notes.
#include "universe/load.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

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

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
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

// The lines of the warp file as its reader counts them, stopping once `limit` is passed.
long countlines(const std::string& path, long limit) {
  // Only a regular file can be read again: a pipe would wait for a writer that has gone.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  long lines = 0;
  countdatalines(path, limit, lines);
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

}  // namespace

std::string GameFiles::mappicture(int sector) const {
  return name + "-map-" + std::to_string(sector) + ".png";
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
  step(LoadStep::ports);
  LoadResult r = readports(files.ports, u.ports, sectors, skipped);
  if (!r.ok()) return r;
  u.ports.root = balanced_tree(u.ports.root);
  step(LoadStep::warps);
  r = readwarps(files.warps, u.warps, sectors, skipped);
  if (r.beyond) r.message += sectorshint(files.warps, sectors);
  if (!r.ok()) return r;
  step(LoadStep::setup);
  setupwarpsin(u.warps);
  step(LoadStep::notes);
  u.notes = readnotes(files.notes, skipped, sectors);
  return {};
}

}  // namespace warpnav
