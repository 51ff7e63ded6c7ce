// Lookups over the sector table and port tree, and the avoid marks kept in the incoming counts.
#include "universe/universe.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace warpnav {

SectorTable makesectortable(int sectors) {
  return SectorTable(static_cast<size_t>(sectors));
}

int sectorcount(const SectorTable& list) {
  return static_cast<int>(list.size());
}

// A counting sort in two passes: the first counts the warps into each sector, the second places
// their sources, so a sector's sources stand in table order. With three sectors where 1 lists 2
// and 3, and 3 lists 2, `start` ends as 0 0 0 2 3 and `from` as 1 3 1.
ReverseWarps reversewarps(const SectorTable& warps) {
  const size_t sectors = warps.size();
  auto listed = [sectors](int16_t s) { return s >= 1 && static_cast<size_t>(s) <= sectors; };
  ReverseWarps r;
  // Two more than the sectors: the count for sector k goes in at k + 1, and slot 0 stays unused.
  r.start.assign(sectors + 2, 0);
  for (const auto& slot : warps) {
    if (!slot) continue;
    for (int i = 0, n = countwarps(*slot); i < n; ++i)
      if (listed(slot->warp[i])) ++r.start[static_cast<size_t>(slot->warp[i]) + 1];
  }
  for (size_t k = 1; k < r.start.size(); ++k) r.start[k] += r.start[k - 1];
  r.from.resize(static_cast<size_t>(r.start.back()));
  // A copy serves as the write positions, since `start` must keep the group bounds.
  std::vector<int> fill(r.start.begin(), r.start.end() - 1);
  for (const auto& slot : warps) {
    if (!slot) continue;
    for (int i = 0, n = countwarps(*slot); i < n; ++i)
      if (listed(slot->warp[i]))
        r.from[static_cast<size_t>(fill[static_cast<size_t>(slot->warp[i])]++)] = slot->sector;
  }
  return r;
}

// Changing avoid marks does not make the kept result stale, as only the warp lists go into it.
const ReverseWarps& reversewarps(const Universe& u) {
  if (!u.backwards) u.backwards = std::make_shared<const ReverseWarps>(reversewarps(u.warps));
  return *u.backwards;
}

_port* getport(_port* list, int sector) {
  while (list && list->sector != sector) list = list->sector > sector ? list->left : list->right;
  return list;
}

const _port* getport(const _port* list, int sector) {
  return getport(const_cast<_port*>(list), sector);
}

int countwarpsin(const SectorTable& warps, int check) {
  const _warp* w = getsector(warps, check);
  return w ? w->incoming : 0;
}

// An unexplored `from` answers 1, just as a listed warp does, so 1 alone does not prove that a
// record exists.
int link(int from, int to, const SectorTable& list) {
  const _warp* w = getsector(list, from);
  if (!w) return 1;
  for (int i = 0; i < kMaxWarps && w->warp[i] != 0; ++i)
    if (w->warp[i] == to) return 1;
  return 0;
}

int avoided(const SectorTable& avoid, int target) {
  const _warp* w = getsector(avoid, target);
  return w && w->incoming < 0 ? 1 : 0;
}

// A count of 0 has no sign to carry the mark and stays 0; a sector already marked stays marked.
void addavoid(SectorTable& avoid, int target) {
  _warp* w = getsector(avoid, target);
  if (w && w->incoming > 0) w->incoming = static_cast<int16_t>(-w->incoming);
}

void remavoid(SectorTable& avoid, int target) {
  _warp* w = getsector(avoid, target);
  if (w) w->incoming = static_cast<int16_t>(std::abs(w->incoming));
}

void resetavoid(SectorTable& a) {
  for (auto& slot : a)
    if (slot) slot->incoming = static_cast<int16_t>(std::abs(slot->incoming));
}

// The slots are emptied but not removed, so sectorcount() gives the same number afterwards.
void cleanup(SectorTable& warps, PortTree& ports) {
  for (auto& slot : warps) slot.reset();
  freeports(ports);
}

void freeports(PortTree& ports) {
  // The root points into `records`, so it must not outlive them.
  ports.root = nullptr;
  ports.records.clear();
}

NoteList::NoteList(std::initializer_list<_note> notes) {
  for (const _note& n : notes) push_back(n);
}

void NoteList::push_back(const _note& note) {
  const std::string_view text = note.text.substr(0, UINT16_MAX);
  // Checked before anything is added, so a refused note leaves the list as it was.
  if (texts.size() + text.size() > UINT32_MAX) throw std::bad_alloc();
  entries.push_back(
      Entry{static_cast<uint32_t>(texts.size()), static_cast<uint16_t>(text.size()), note.sector});
  texts.append(text);
}

void NoteList::clear() {
  // The memory goes too: a reread after the editor must not keep the old file's room.
  std::string().swap(texts);
  std::vector<Entry>().swap(entries);
}

void freenotes(NoteList& list) {
  list.clear();
}

}  // namespace warpnav
