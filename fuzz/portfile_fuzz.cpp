// Fuzz target: the port file reader and the balancing of its tree on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "universe/portfile.h"

namespace {

// The sectors of the tree in order, with a stack of our own; aborts on a cycle (too many nodes).
std::vector<int> inorder(const warpnav::_port* t, size_t limit) {
  std::vector<int> out;
  std::vector<const warpnav::_port*> stack;
  while (t || !stack.empty()) {
    while (t) {
      stack.push_back(t);
      t = t->left;
    }
    t = stack.back();
    stack.pop_back();
    out.push_back(t->sector);
    if (out.size() > limit) std::abort();
    t = t->right;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int sectors : {3, 1000}) {
    warpnav::PortTree ports;
    warpnav::LoadResult r = warpnav::parseports(text, ports, sectors);
    if (!r.ok() || ports.records.size() > static_cast<size_t>(sectors)) std::abort();
    ports.root = warpnav::balanced_tree(ports.root);
    std::vector<int> order = inorder(ports.root, ports.records.size());
    // Every record in the tree exactly once, ascending, each found by the lookup.
    if (order.size() != ports.records.size()) std::abort();
    for (size_t i = 0; i < order.size(); ++i) {
      if (order[i] < 1 || order[i] > sectors) std::abort();
      if (i > 0 && order[i - 1] >= order[i]) std::abort();
      const warpnav::_port* p = warpnav::getport(ports.root, order[i]);
      if (!p || p->sector != order[i]) std::abort();
    }
  }
  return 0;
}
