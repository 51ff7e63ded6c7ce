// The merge of log records into what the player's files hold, and the figures of the summary.
#pragma once

#include <cstdint>
#include <vector>

#include "logparse.h"
#include "universe/universe.h"

namespace warpnav {

// A sector's port as the import knows it: none, or its figures.
struct PortSlot {
  bool has = false;
  PortFigures figures;
  bool operator==(const PortSlot&) const = default;
};

// What the records of the logs did.
struct MergeCounts {
  long warprecords = 0;  // warp lists taken
  long portrecords = 0;  // ports taken
  long plots = 0;        // course plots seen
  long plotwarps = 0;    // warps added from plots (with plots on)
  long plotfull = 0;     // plot steps not added: the list already held seven warps
};

// The universe being merged, indexed by sector number (slot 0 unused): what the files held
// before, what it holds now, and per sector what the plots and displays said.
struct MergeState {
  int sectors = 0;
  bool plots = false;  // add the steps of course plots to the warp lists
  std::vector<WarpList> oldwarps, warps;
  std::vector<PortSlot> oldports, ports;
  std::vector<uint8_t> flags;
  MergeCounts counts;
};

// The figures that compare the result with what the files held.
struct MergeFigures {
  long explored = 0;      // sectors unexplored before, explored now
  long changed = 0;       // sectors explored before whose warps differ now
  long portsadded = 0;    // sectors without a port before, with one now
  long portschanged = 0;  // ports whose figures differ now
  long plotonly = 0;      // sectors whose warps come from plots alone (with plots off: would)
  long portseen = 0;      // sectors whose display names a port the import has no figures of
};

// An empty universe of `sectors` (1 to 30000) sectors.
MergeState makemerge(int sectors, bool plots);
// Gives the universe `sectors` sectors, keeping what it holds (a new game sized by its settings
// screen); false, and nothing changed, when what it holds does not fit.
bool resizemerge(MergeState& m, int sectors);
// The first sector number above `sectors` that the table holds (a sector or a warp), or 0.
int beyondwarps(const SectorTable& table, int sectors);
// The first sector above `sectors` with a port in the tree, or 0.
int beyondports(const PortTree& ports, int sectors);
// Takes what warpnav's readers read from the files as the state before the logs; everything
// must fit the universe (see beyondwarps and beyondports).
void takefiles(MergeState& m, const SectorTable& table, const PortTree& ports);
// Applies one warps, port, plot or portseen event, in log order; other kinds are the caller's.
void applyevent(MergeState& m, const LogEvent& e);
// Compares the state with what the files held.
MergeFigures mergefigures(const MergeState& m);
// The sectors whose warps or port differ from what the files held, ascending.
std::vector<int> changedsectors(const MergeState& m);

}  // namespace warpnav
