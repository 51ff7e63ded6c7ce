// The ordered sector list: entries kept in ascending distance, used as a sector set or a link list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>

namespace warpnav {

// One entry: `from` is the sector of interest in a sector set, or the sector searched from in a
// link list (then `sector` is its neighbour); `dist` is the sort key.
struct _list {
  int16_t from = 0;
  int16_t sector = 0;
  int16_t dist = 0;
  bool operator==(const _list&) const = default;
};

// The list itself. Change it only through the functions below: besides the entries in order it
// keeps two indexes (the entry of each `from` of a sector set, the first entry of each distance)
// so that an insertion into a set of thousands of sectors costs no walk over the entries.
struct SectorList {
  std::list<_list> entries;
  std::unordered_map<int16_t, std::list<_list>::iterator> byfrom;
  std::map<int16_t, std::list<_list>::iterator> firstofdist;
  // Set once a link entry (non-zero sector) is in: a sector-0 insertion then scans the entries,
  // since one `from` may have several entries. Cleared when the list is empty again.
  bool scan = false;
};

// Adds (parent, child, dist) behind the entries of equal or smaller dist. With child 0 the list is
// a sector set: an entry for `parent` at a smaller or equal dist keeps the list as it is, one at
// a greater dist is replaced. With a non-zero child every entry is kept.
void addtolist(SectorList& list, int16_t parent, int16_t child, int16_t dist);
// Removes and returns the head entry; the list must not be empty.
_list takefirst(SectorList& list);
// Gives back every entry; the list is empty afterwards.
void freelist(SectorList& list);
inline bool empty(const SectorList& list) {
  return list.entries.empty();
}
inline size_t size(const SectorList& list) {
  return list.entries.size();
}

}  // namespace warpnav
