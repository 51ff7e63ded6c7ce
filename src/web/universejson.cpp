// The universe's JSON, written straight into one buffer: it is made once per reading of the
// files and served as it is.
#include "web/universejson.h"

#include <charconv>
#include <vector>

#include "report/write.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

// The longest long long takes 20 characters with its sign, so 24 always hold it; to_chars writes
// no terminating zero, so the length comes from the end pointer it returns.
void appendint(std::string& out, long long n) {
  char buf[24];
  out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
}

// A position in [0, 1] to four decimals.
void appendposition(std::string& out, float v) {
  // In [0, 1] the text is six characters, as 0.5123. to_chars ignores the locale, so the decimal
  // mark stays the point JSON requires.
  char buf[16];
  out.append(buf,
             static_cast<size_t>(
                 std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4).ptr - buf));
}

}  // namespace

std::string universejson(const std::string& game, const Universe& universe, const Layout& layout,
                         long generation) {
  const int n = sectorcount(universe.warps);
  // Slot 0 is unused so that a sector number indexes directly; a sector no port claims keeps class
  // 0.
  std::vector<uint8_t> classes(static_cast<size_t>(n) + 1, 0);
  portsinorder(universe.ports.root, [&](const _port* p) {
    // A port numbered outside 1 to n has no slot here and is skipped.
    if (p->sector >= 1 && p->sector <= n)
      classes[static_cast<size_t>(p->sector)] = static_cast<uint8_t>(portclass(*p));
  });
  std::string out;
  // An estimate only: a longer document makes the string grow.
  out.reserve(static_cast<size_t>(n) * 72 + 128);
  out += "{\"game\":";
  jsonstring(out, game);
  out += ",\"sectors\":";
  appendint(out, n);
  out += ",\"generation\":";
  appendint(out, generation);
  out += ",\"nodes\":[";
  for (int s = 1; s <= n; ++s) {
    if (s > 1) out += ',';
    out += "\n{\"s\":";
    appendint(out, s);
    out += ",\"x\":";
    appendposition(out, layoutx(layout, s));
    out += ",\"y\":";
    appendposition(out, layouty(layout, s));
    // Without a record the sector still gets its node, position and port class, with an empty
    // warps array.
    const _warp* w = getsector(universe.warps, s);
    out += w ? ",\"explored\":true,\"class\":" : ",\"explored\":false,\"class\":";
    appendint(out, classes[static_cast<size_t>(s)]);
    out += ",\"warps\":[";
    if (w)
      for (int k = 0; k < countwarps(*w); ++k) {
        if (k) out += ',';
        appendint(out, w->warp[static_cast<size_t>(k)]);
      }
    out += "]}";
  }
  out += "\n]}\n";
  return out;
}

}  // namespace warpnav
