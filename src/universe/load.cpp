// The load protocol in one place: ports, balancing, warps, their setup, notes.
#include "universe/load.h"

#include "universe/notes.h"
#include "universe/portfile.h"
#include "universe/warpfile.h"

namespace warpnav {

std::string GameFiles::mappicture(int sector) const {
  return name + "-map-" + std::to_string(sector) + ".png";
}

GameFiles gamefiles(const std::string& name) {
  return GameFiles{name, name + ".prt", name + ".sct", name + ".not", name + ".prn"};
}

LoadResult loaduniverse(const GameFiles& files, Universe& u, int sectors,
                        const std::function<void(LoadStep)>& progress) {
  auto step = [&](LoadStep s) {
    if (progress) progress(s);
  };
  step(LoadStep::ports);
  LoadResult r = readports(files.ports, u.ports, sectors);
  if (!r.ok()) return r;
  u.ports.root = balanced_tree(u.ports.root);
  step(LoadStep::warps);
  r = readwarps(files.warps, u.warps, sectors);
  if (!r.ok()) return r;
  step(LoadStep::setup);
  setupwarpsin(u.warps);
  step(LoadStep::notes);
  u.notes = readnotes(files.notes);
  return {};
}

}  // namespace warpnav
