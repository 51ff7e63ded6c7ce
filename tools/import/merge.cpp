// The merge rules: later records win, a warp record replaces the list whole, a port record the
// port, plot steps add what is missing, and what no record names is kept as the files had it.
#include "merge.h"

#include <algorithm>

namespace warpnav {
namespace {

// Holds two copies of the universe, the one read from the files and the one being changed, and
// reports how they differ. makemerge sizes the empty state, takefiles fills both copies alike,
// applyevent then changes only the current copy, and mergefigures and changedsectors compare the
// two. takefiles has to run before the events, since it overwrites the current lists. These bits
// remember per sector what plots and displays said, which the lists alone cannot show.
enum Flag : uint8_t {
  plotonly = 1,    // the list holds warps from plots and from nothing else
  plotsource = 2,  // a plot step leaves this sector
  portnamed = 4,   // a sector display names a port here
};

// Works on its own copy, so stored lists keep their order. Comparing sorted copies makes 5 9 and 9
// 5 the same list.
WarpList sorted(WarpList w) {
  std::sort(w.warp.begin(), w.warp.begin() + std::clamp(w.count, 0, kMaxWarps));
  return w;
}

// One step a -> b of a plot: b joins a's list unless it is there or the list is full.
void plotstep(MergeState& m, int a, int b) {
  // Set even with plots off, so that mergefigures can count the sectors plots would have filled.
  m.flags[static_cast<size_t>(a)] |= plotsource;
  if (!m.plots) return;
  WarpList& list = m.warps[static_cast<size_t>(a)];
  if (std::find(list.warp.begin(), list.warp.begin() + list.count, b) !=
      list.warp.begin() + list.count)
    return;
  // Reached only for a warp the list lacks, so a step already in a full list is not counted as
  // left out.
  if (list.count == kMaxWarps) {
    ++m.counts.plotfull;
    return;
  }
  // Must be tested before the count grows: only a list that was empty until now comes from plots
  // alone.
  if (list.count == 0) m.flags[static_cast<size_t>(a)] |= plotonly;
  list.warp[static_cast<size_t>(list.count++)] = static_cast<int16_t>(b);
  ++m.counts.plotwarps;
}

}  // namespace

MergeState makemerge(int sectors, bool plots) {
  MergeState m;
  m.sectors = sectors;
  m.plots = plots;
  // One slot more than sectors lets a sector number serve as the index: 1000 sectors need 1001
  // slots.
  const auto slots = static_cast<size_t>(sectors) + 1;
  m.oldwarps.assign(slots, WarpList{});
  m.warps.assign(slots, WarpList{});
  m.oldports.assign(slots, PortSlot{});
  m.ports.assign(slots, PortSlot{});
  m.flags.assign(slots, 0);
  return m;
}

bool resizemerge(MergeState& m, int sectors) {
  const auto slots = static_cast<size_t>(sectors) + 1;
  for (size_t s = 1; s < m.warps.size(); ++s) {
    const WarpList& w = m.warps[s];
    // A flag alone makes a sector used, so a port merely named by a display also prevents cutting
    // that sector off.
    const bool used = w.count > 0 || m.ports[s].has || m.flags[s] != 0;
    if (used && s >= slots) return false;
    // A kept sector may still lead too far: a warp from 10 to 600 rules out a size of 500.
    for (int k = 0; k < w.count; ++k)
      if (w.warp[static_cast<size_t>(k)] > sectors) return false;
  }
  // Reached only once every check has passed. The five vectors must stay equally long, because the
  // comparisons index them all by the size of warps.
  m.sectors = sectors;
  m.oldwarps.resize(slots);
  m.warps.resize(slots);
  m.oldports.resize(slots);
  m.ports.resize(slots);
  m.flags.resize(slots);
  return true;
}

int beyondwarps(const SectorTable& table, int sectors) {
  for (const auto& slot : table) {
    if (!slot) continue;
    // The sector's own number is tested before its warps, and the first hit in table order is
    // returned, not the smallest.
    if (slot->sector > sectors) return slot->sector;
    for (int k = 0; k < countwarps(*slot); ++k)
      if (slot->warp[static_cast<size_t>(k)] > sectors) return slot->warp[static_cast<size_t>(k)];
  }
  return 0;
}

int beyondports(const PortTree& ports, int sectors) {
  int first = 0;
  // Keeps the smallest number whatever the record order: with 500 sectors, ports at 900 and 700
  // give 700.
  for (const _port& p : ports.records)
    if (p.sector > sectors && (first == 0 || p.sector < first)) first = p.sector;
  return first;
}

void takefiles(MergeState& m, const SectorTable& table, const PortTree& ports) {
  for (const auto& slot : table) {
    // Numbers outside the universe are skipped, since they would index past the vectors.
    if (!slot || slot->sector < 1 || slot->sector > m.sectors) continue;
    WarpList w;
    w.count = countwarps(*slot);
    std::copy(slot->warp.begin(), slot->warp.begin() + w.count, w.warp.begin());
    // Both copies start equal, so a sector no event touches shows no difference later.
    m.oldwarps[static_cast<size_t>(slot->sector)] = m.warps[static_cast<size_t>(slot->sector)] = w;
  }
  for (const _port& p : ports.records) {
    if (p.sector < 1 || p.sector > m.sectors) continue;
    PortSlot s;
    s.has = true;
    s.figures.quantity = {p.fuelore, p.organics, p.equipment};
    s.figures.percent = {p.fuelperc, p.orgperc, p.equiperc};
    m.oldports[static_cast<size_t>(p.sector)] = m.ports[static_cast<size_t>(p.sector)] = s;
  }
}

// The event's sector, and every sector on a plot's path, must lie within the universe: they index
// the vectors unchecked.
void applyevent(MergeState& m, const LogEvent& e) {
  switch (e.kind) {
    case LogKind::warps:
      ++m.counts.warprecords;
      m.warps[static_cast<size_t>(e.sector)] = e.warps;
      // The list now rests on a record, so it no longer counts as plots only; plotsource stays
      // set.
      m.flags[static_cast<size_t>(e.sector)] &= static_cast<uint8_t>(~plotonly);
      break;
    case LogKind::port:
      ++m.counts.portrecords;
      m.ports[static_cast<size_t>(e.sector)] = PortSlot{true, e.port};
      break;
    case LogKind::plot:
      ++m.counts.plots;
      // Each neighbouring pair is one step: 1 5 9 gives 1 to 5 and 5 to 9. A path of fewer than
      // two sectors adds nothing but is still counted as a plot.
      for (size_t k = 1; k < e.path.size(); ++k) plotstep(m, e.path[k - 1], e.path[k]);
      break;
    case LogKind::portseen:
      m.flags[static_cast<size_t>(e.sector)] |= portnamed;
      break;
    default:
      break;
  }
}

MergeFigures mergefigures(const MergeState& m) {
  MergeFigures f;
  for (size_t s = 1; s < m.warps.size(); ++s) {
    const WarpList &before = m.oldwarps[s], &now = m.warps[s];
    if (before.count == 0 && now.count > 0) ++f.explored;
    // A list that had warps and is empty now counts neither here nor as explored.
    if (before.count > 0 && now.count > 0 && sorted(before) != sorted(now)) ++f.changed;
    const PortSlot &was = m.oldports[s], &is = m.ports[s];
    if (!was.has && is.has) ++f.portsadded;
    if (was.has && is.has && was.figures != is.figures) ++f.portschanged;
    // With plots off, counts sectors a plot leaves that still have no warps at the end.
    if (m.plots ? (m.flags[s] & plotonly) != 0 : (m.flags[s] & plotsource) && now.count == 0)
      ++f.plotonly;
    // Judged on the final state, so a port record before or after the display removes the sector
    // from this count.
    if ((m.flags[s] & portnamed) && !is.has) ++f.portseen;
  }
  return f;
}

std::vector<int> changedsectors(const MergeState& m) {
  std::vector<int> out;
  // Wider than the changed figure: newly filled and emptied lists count too.
  for (size_t s = 1; s < m.warps.size(); ++s)
    if (sorted(m.warps[s]) != sorted(m.oldwarps[s]) || m.ports[s] != m.oldports[s])
      out.push_back(static_cast<int>(s));
  return out;
}

}  // namespace warpnav
