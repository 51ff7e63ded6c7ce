// The in-memory universe: sector records and table, port records and tree, notes, avoid marks.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace warpnav {

// The number of sectors of a universe unless the user asks for another size.
inline constexpr int kSectors = 1000;
// The largest universe the files can describe: sector numbers are signed 16-bit.
inline constexpr int kMaxSectors = 30000;
// Warp slots per sector record.
inline constexpr int kMaxWarps = 7;
// The distance that means "no route".
inline constexpr int kNoRoute = 9999;

// One explored sector. `warp` ends at the first 0 or after seven slots; `incoming` counts the
// warps that lead in, and its sign is the avoid mark (negative: marked).
struct _warp {
  int16_t sector = 0;
  std::array<int16_t, kMaxWarps> warp{};
  int16_t incoming = 0;
};

// One port. Quantities are negative when the port buys the good, positive when it sells it.
struct _port {
  int16_t sector = 0;
  int16_t fuelore = 0, organics = 0, equipment = 0;
  int16_t fuelperc = 0, orgperc = 0, equiperc = 0;
  _port* left = nullptr;
  _port* right = nullptr;
};

// One note line of the note file. The text keeps the line break that ended its line. Taken from
// a NoteList, the text points into the list and lives as long as it is unchanged.
struct _note {
  int16_t sector = 0;
  std::string_view text;
};

// The sector table: slot k-1 belongs to sector k; an empty slot is an unexplored sector.
using SectorTable = std::vector<std::optional<_warp>>;

// The port records and the search tree over them (links are into `records`, which never moves).
struct PortTree {
  PortTree() = default;
  PortTree(PortTree&&) = default;
  PortTree& operator=(PortTree&&) = default;
  PortTree(const PortTree&) = delete;
  PortTree& operator=(const PortTree&) = delete;
  std::deque<_port> records;
  _port* root = nullptr;
};

// The notes list, the note file's last line first. Compact, since a note file may hold millions of
// short lines: the texts share one block (`texts`, the note file's own text where it was read),
// and each note costs 8 bytes besides: where its text stands, its length and its sector. Texts
// hold at most 65535 bytes (a line of the file at most 79), all texts at most 4 GiB together.
struct NoteList {
  struct Entry {
    uint32_t start = 0;
    uint16_t length = 0;
    int16_t sector = 0;
  };
  std::string texts;
  std::vector<Entry> entries;  // in list order

  NoteList() = default;
  NoteList(std::initializer_list<_note> notes);
  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  _note operator[](size_t i) const {
    const Entry& e = entries[i];
    return _note{e.sector, std::string_view(texts).substr(e.start, e.length)};
  }
  // Adds a note at the list's end (after the notes already in it).
  void push_back(const _note& note);
  void clear();

  struct iterator {
    const NoteList* list;
    size_t i;
    _note operator*() const { return (*list)[i]; }
    iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator==(const iterator&) const = default;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, entries.size()}; }
};

// The warps read backwards: for every sector, the explored sectors whose lists name it.
struct ReverseWarps {
  std::vector<int> start;  // entries of sector k: from[start[k]] to from[start[k + 1] - 1]
  std::vector<int16_t> from;
};
// Built for a table; stays valid while the warp lists do not change (marks may).
ReverseWarps reversewarps(const SectorTable& warps);

// Everything the commands work on, owned by start-up for the whole run.
struct Universe {
  SectorTable warps;
  PortTree ports;
  NoteList notes;
  // The warps read backwards, made the first time a search asks for them (reversewarps below)
  // and then shared by every search of this universe: its warp lists never change after the
  // load (a reload makes a new universe), only their marks do.
  mutable std::shared_ptr<const ReverseWarps> backwards;
};
// The universe's warps read backwards, built on the first call; valid while `u` lives and its
// warp lists stay as loaded.
const ReverseWarps& reversewarps(const Universe& u);

// An empty table of `sectors` slots.
SectorTable makesectortable(int sectors = kSectors);
// The number of sectors of the universe (slots of the table).
int sectorcount(const SectorTable& list);

// The record of `sector`, or null when it is 0, outside the table, or unexplored. Inline: the
// searches call it in their innermost loops.
inline _warp* getsector(SectorTable& list, int sector) {
  if (sector < 1 || static_cast<size_t>(sector) > list.size()) return nullptr;
  auto& slot = list[static_cast<size_t>(sector - 1)];
  return slot ? &*slot : nullptr;
}
inline const _warp* getsector(const SectorTable& list, int sector) {
  return getsector(const_cast<SectorTable&>(list), sector);
}
// The port of `sector` in the tree below `list`, or null.
_port* getport(_port* list, int sector);
const _port* getport(const _port* list, int sector);
// Calls visit(port) for every record below `t` in ascending sector order, without recursion:
// the chain the reader builds is as deep as it is long.
template <typename Port, typename Visit>
void portsinorder(Port* t, Visit&& visit) {
  std::vector<Port*> stack;
  while (t || !stack.empty()) {
    while (t) {
      stack.push_back(t);
      t = t->left;
    }
    t = stack.back();
    stack.pop_back();
    Port* right = t->right;  // read first: the visit may relink the record
    visit(t);
    t = right;
  }
}
// Warps in the list of an explored sector: the slots before the first 0, at most 7.
inline int countwarps(const _warp& sector) {
  int n = 0;
  while (n < kMaxWarps && sector.warp[static_cast<size_t>(n)] != 0) ++n;
  return n;
}
// The stored incoming count of the explored sector `check` (negative while it is marked).
int countwarpsin(const SectorTable& warps, int check);
// 1 when `from` is unexplored or lists `to`; 0 when `from` is explored and does not.
int link(int from, int to, const SectorTable& list);

// Avoid marks: only explored sectors with a non-zero incoming count can carry one.
int avoided(const SectorTable& avoid, int target);
void addavoid(SectorTable& avoid, int target);
void remavoid(SectorTable& avoid, int target);
void resetavoid(SectorTable& a);

// Release of the universe at the end of the run.
void cleanup(SectorTable& warps, PortTree& ports);
void freeports(PortTree& ports);
void freenotes(NoteList& list);

}  // namespace warpnav
