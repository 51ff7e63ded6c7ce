// Fuzz target: the session-log parser, the merge and the file lines it writes, on arbitrary bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "logparse.h"
#include "merge.h"
#include "universe/portfile.h"
#include "universe/warpfile.h"
#include "writer.h"

namespace {

// Unlike assert, this also ends the process in a build with NDEBUG, and the abort is what a fuzzer
// records as a crash.
void check(bool ok) {
  if (!ok) std::abort();
}

bool insectors(int v, int sectors) {
  return v >= 1 && v <= sectors;
}

// Every event within the universe and the grammar's limits; no line rejected twice.
void checkevents(const std::vector<warpnav::LogEvent>& events, long lines, int sectors) {
  using warpnav::LogKind;
  // Only the line numbers of rejected events are gathered, so one line may still give several
  // events of other kinds.
  std::vector<long> rejected;
  for (const auto& e : events) {
    check(e.line >= 1 && e.line <= lines);
    switch (e.kind) {
      case LogKind::warps: {
        check(insectors(e.sector, sectors) && e.warps.count >= 1 && e.warps.count <= 7);
        // Only the first `count` entries of the array belong to the event. They are sorted in a
        // copy, which puts equal targets side by side for adjacent_find.
        std::vector<int16_t> w(e.warps.warp.begin(), e.warps.warp.begin() + e.warps.count);
        for (int16_t t : w) check(insectors(t, sectors));
        std::sort(w.begin(), w.end());
        check(std::adjacent_find(w.begin(), w.end()) == w.end());
        break;
      }
      case LogKind::port:
        check(insectors(e.sector, sectors));
        for (int16_t pc : e.port.percent) check(pc >= 0 && pc <= 100);
        break;
      case LogKind::plot: {
        check(!e.path.empty());
        std::vector<int16_t> path = e.path;
        for (int16_t s : path) check(insectors(s, sectors));
        // Sorting loses the order of the steps, so it is done on a copy; a sector visited twice
        // then shows up as two equal neighbours.
        std::sort(path.begin(), path.end());
        check(std::adjacent_find(path.begin(), path.end()) == path.end());
        break;
      }
      case LogKind::portseen:
        check(insectors(e.sector, sectors));
        break;
      case LogKind::rejected:
        rejected.push_back(e.line);
        break;
      case LogKind::size:
        break;
    }
  }
  std::sort(rejected.begin(), rejected.end());
  check(std::adjacent_find(rejected.begin(), rejected.end()) == rejected.end());
}

// What the merge writes reads back through warpnav's readers as the merge holds it.
void roundtrip(const std::vector<warpnav::LogEvent>& events, int sectors, bool plots) {
  warpnav::MergeState m = warpnav::makemerge(sectors, plots);
  for (const auto& e : events) warpnav::applyevent(m, e);
  warpnav::SectorTable table;
  warpnav::PortTree ports;
  check(warpnav::parsewarps(warpnav::warptext(m.warps), table, sectors, "fuzz.sct").ok());
  check(warpnav::parseports(warpnav::porttext(m.ports), ports, sectors).ok());
  // One slot more than there are sectors, so that a sector number is its own index. Slots without
  // a port in the text read back keep their default value, so the comparison with the merge
  // catches lost ports as well as extra ones.
  std::vector<warpnav::PortSlot> back(static_cast<size_t>(sectors) + 1);
  for (const auto& p : ports.records)
    back[static_cast<size_t>(p.sector)] = {
        true, {{p.fuelore, p.organics, p.equipment}, {p.fuelperc, p.orgperc, p.equiperc}}};
  check(back == m.ports);
  for (int s = 1; s <= sectors; ++s) {
    // The merge's list is sorted in a copy because the record read back is compared with it place
    // by place in ascending order.
    warpnav::WarpList want = m.warps[static_cast<size_t>(s)];
    std::sort(want.warp.begin(), want.warp.begin() + want.count);
    const warpnav::_warp* got = warpnav::getsector(table, s);
    // A sector without a record counts as having no warps. Once the counts agree, `got` can be
    // null only when `want.count` is 0, and then the loop below never dereferences it.
    check((got ? warpnav::countwarps(*got) : 0) == want.count);
    for (int k = 0; k < want.count; ++k) check(got->warp[k] == want.warp[k]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first byte picks the base piece length, 1 to 16, so the input itself decides how it is
  // split; an empty input has no byte to read.
  const size_t step = size > 0 ? data[0] % 16 + 1 : 1;
  for (int sectors : {20, 1000, 20000}) {
    std::vector<warpnav::LogEvent> whole = warpnav::parselog(text, sectors);
    // Any split of the bytes between calls finds the same.
    warpnav::LogParser p = warpnav::makelogparser(sectors);
    // The length cycles through step, step + 1 and step + 2. A first byte of 32 gives step 1 and
    // pieces at 0, 1, 3, 6 and 7. The advance uses `k` before it is incremented, so it matches the
    // piece just fed and no byte is skipped or repeated.
    for (size_t at = 0, k = 0; at < size; at += step + k % 3, ++k)
      warpnav::feedlog(p, text.substr(at, step + k % 3));
    warpnav::endlog(p);
    check(p.events == whole);
    checkevents(whole, p.lines, sectors);
    // The look for the size alone finds the size screens the full parse finds.
    std::vector<warpnav::LogEvent> sizes;
    for (const auto& e : whole)
      if (e.kind == warpnav::LogKind::size) sizes.push_back(e);
    check(warpnav::parselog(text, sectors, true) == sizes);
    if (sectors == 20) {
      roundtrip(whole, sectors, false);
      roundtrip(whole, sectors, true);
    }
  }
  return 0;
}
