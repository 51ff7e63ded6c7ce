// The port file reader and the balancing of the port tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "universe/load.h"
#include "universe/text.h"
#include "universe/universe.h"

namespace warpnav {

// Reads the port file `universe` into `ports` as a chain (head: the highest sector), up to the
// line of the last sector and no further. Fails with status 1 when the file cannot be opened or
// read or is a device. A file of fewer than `sectors` lines leaves the remaining sectors without
// ports; a line outside the grammar gives no port. With `skipped`, every line skipped or read
// only in part is added there with what the reader made of it.
// With `stamp`, the file's stamp as it was opened is put there.
LoadResult readports(const std::string& universe, PortTree& ports, int sectors = kSectors,
                     std::vector<SkippedLine>* skipped = nullptr, FileStamp* stamp = nullptr);
// The reader's core over the file's line pieces; `filename` names the file in `skipped`.
LoadResult parseports(PieceReader& lines, PortTree& ports, int sectors,
                      std::vector<SkippedLine>* skipped = nullptr,
                      const std::string& filename = {});
// The same over the file's bytes.
LoadResult parseports(std::string_view raw, PortTree& ports, int sectors,
                      std::vector<SkippedLine>* skipped = nullptr,
                      const std::string& filename = {});

// State of one balancing: the in-order table (entry 0 unused), its fill count, the offset
// between its halves, and the two subtree roots that grow() leaves.
struct BalanceState {
  std::vector<_port*> table;
  int n = 0;
  int m = 0;
  _port* ansl = nullptr;
  _port* ansr = nullptr;
};

// Rebuilds the tree below `root` (any search tree of ports) balanced; returns the new root.
_port* balanced_tree(_port* root);
// Appends the records of `t` to the table in sector order, raising n before each store.
void traverse(BalanceState& s, _port* t);
// Builds from entries low..high and low+m..high+m two subtrees of the same shape.
void grow(BalanceState& s, int low, int high);

}  // namespace warpnav
