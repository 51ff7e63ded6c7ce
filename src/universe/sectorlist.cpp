// The ordered sector list: insertion in distance order with the sector-set rule, and removal.
#include "universe/sectorlist.h"

#include <algorithm>
#include <iterator>

namespace warpnav {
namespace {

using Entry = std::list<_list>::iterator;

void unlink(SectorList& list, Entry it) {
  auto first = list.firstofdist.find(it->dist);
  if (first != list.firstofdist.end() && first->second == it) {
    Entry next = std::next(it);
    if (next != list.entries.end() && next->dist == it->dist)
      first->second = next;
    else
      list.firstofdist.erase(first);
  }
  if (!list.scan && it->sector == 0) list.byfrom.erase(it->from);
  list.entries.erase(it);
  if (list.entries.empty()) freelist(list);
}

// The first entry whose `from` is `parent`, as a walk from the head finds it.
Entry findfrom(SectorList& list, int16_t parent) {
  if (list.scan)
    return std::find_if(list.entries.begin(), list.entries.end(),
                        [&](const _list& e) { return e.from == parent; });
  auto at = list.byfrom.find(parent);
  return at == list.byfrom.end() ? list.entries.end() : at->second;
}

}  // namespace

void addtolist(SectorList& list, int16_t parent, int16_t child, int16_t dist) {
  if (child == 0) {
    Entry old = findfrom(list, parent);
    if (old != list.entries.end()) {
      if (old->dist <= dist) return;
      unlink(list, old);
    }
    // No entry for `parent` is left at a dist up to `dist`: the entries are in ascending dist, so
    // the first one found was its nearest, and it is gone or there was none.
  }
  // Entries are in ascending dist, so the place is before the first entry of a greater dist.
  auto greater = list.firstofdist.upper_bound(dist);
  Entry before = greater == list.firstofdist.end() ? list.entries.end() : greater->second;
  Entry added = list.entries.insert(before, _list{parent, child, dist});
  list.firstofdist.try_emplace(dist, added);
  if (child != 0 && !list.scan) {
    list.scan = true;
    list.byfrom.clear();
  }
  if (!list.scan) list.byfrom[parent] = added;
}

_list takefirst(SectorList& list) {
  _list first = list.entries.front();
  unlink(list, list.entries.begin());
  return first;
}

void freelist(SectorList& list) {
  list.entries.clear();
  list.byfrom.clear();
  list.firstofdist.clear();
  list.scan = false;
}

}  // namespace warpnav
