// Comparing two readings of a game's files: the sectors, ports and notes that differ, told in
// one line.
#include "universe/changes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "universe/sectornames.h"

namespace warpnav {
namespace {

using Figures = std::array<int16_t, 6>;

// Keyed by sector, so two readings compare the same whatever order their port records stand in.
std::map<int, Figures> portfigures(const PortTree& ports) {
  std::map<int, Figures> out;
  // Should two records name one sector, the later one replaces the earlier, and the port counts as
  // one.
  for (const _port& p : ports.records)
    out[p.sector] = {p.fuelore, p.organics, p.equipment, p.fuelperc, p.orgperc, p.equiperc};
  return out;
}

// Notes are compared place by place, so the same notes in another order count as different; the
// size check keeps b[k] in range.
bool samenotes(const NoteList& a, const NoteList& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k].sector != b[k].sector || a[k].text != b[k].text) return false;
  return true;
}

// A zero count adds nothing, not even a comma: counts 1, 0 and 3 give "1 port added, 3 ports
// removed".
void part(std::string& out, long n, const char* one, const char* many) {
  if (n == 0) return;
  if (!out.empty()) out.append(", ");
  out.append(std::to_string(n)).append(" ").append(n == 1 ? one : many);
}

// Sectors by number when they are known, else by their count: "sectors 12 and 40 newly explored".
void sectors(std::string& out, long n, const std::vector<int>& list, const char* what) {
  if (n == 0) return;
  if (!out.empty()) out.append(", ");
  // A count with an empty list comes from a caller that passed no ChangedSectors to
  // changesmessage.
  if (list.empty())
    out.append(std::to_string(n)).append(n == 1 ? " sector " : " sectors ");
  else
    out.append(sectornames(list)).append(" ");
  out.append(what);
}

}  // namespace

std::string messageline(std::string message) {
  // The longer ending goes first: the shorter one also matches inside it and would leave one of
  // its two spaces behind.
  for (const char* end : {"  Exiting.", " Exiting."})
    if (size_t at = message.find(end); at != std::string::npos) message.erase(at, strlen(end));
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  // Trailing line feeds are gone by now, so only inner ones become spaces: "a\nb\n" gives "a b".
  std::replace(message.begin(), message.end(), '\n', ' ');
  return message;
}

// The lists in `sectors` are appended to and the counts are their final sizes, so they must come
// in empty.
UniverseChanges compareuniverses(const Universe& before, const Universe& after,
                                 ChangedSectors* sectors) {
  ChangedSectors ignored;
  ChangedSectors& named = sectors ? *sectors : ignored;
  UniverseChanges c;
  // The longer reading sets the range: from 500 slots to 1000, the filled slots 501 to 1000 count
  // as newly explored.
  const size_t n = std::max(before.warps.size(), after.warps.size());
  for (size_t k = 0; k < n; ++k) {
    // Null stands both for an empty slot and for one past the end of the shorter reading.
    const _warp* was = k < before.warps.size() && before.warps[k] ? &*before.warps[k] : nullptr;
    const _warp* is = k < after.warps.size() && after.warps[k] ? &*after.warps[k] : nullptr;
    const int sector = static_cast<int>(k) + 1;  // slot k holds sector k + 1
    std::vector<int>* list = !was && is                           ? &named.explored
                             : was && !is                         ? &named.unexplored
                             : was && is && was->warp != is->warp ? &named.warpschanged
                                                                  : nullptr;
    if (list) list->push_back(sector);
  }
  const auto old = portfigures(before.ports), now = portfigures(after.ports);
  for (const auto& [sector, figures] : now) {
    auto it = old.find(sector);
    if (it == old.end())
      ++c.portsadded;
    else if (it->second != figures)
      ++c.portschanged;
  }
  // The loop above sees only the ports there now, so those that went need this second pass.
  for (const auto& [sector, figures] : old)
    if (!now.count(sector)) ++c.portsremoved;
  c.explored = static_cast<long>(named.explored.size());
  c.unexplored = static_cast<long>(named.unexplored.size());
  c.warpschanged = static_cast<long>(named.warpschanged.size());
  c.notes = !samenotes(before.notes, after.notes);
  return c;
}

std::string changesmessage(const UniverseChanges& c, const ChangedSectors& named) {
  std::string parts;
  sectors(parts, c.explored, named.explored, "newly explored");
  sectors(parts, c.warpschanged, named.warpschanged, "with other warps");
  sectors(parts, c.unexplored, named.unexplored, "no longer explored");
  part(parts, c.portsadded, "port added", "ports added");
  part(parts, c.portschanged, "port changed", "ports changed");
  part(parts, c.portsremoved, "port removed", "ports removed");
  if (c.notes) parts.append(parts.empty() ? "the notes" : ", the notes");
  // Reached when no count and no flag is set, so the line never ends at its colon.
  if (parts.empty()) parts = "nothing new";
  return "Files changed: " + parts + "\n";
}

}  // namespace warpnav
