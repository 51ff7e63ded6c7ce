// Session text written from a universe, in the game's layouts and colours.
#include "tools/gamelog_util.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace warpnav::test {
namespace {

// Builds session text as strings, from single list lines up to whole lists, screens and plots. The
// interrogation lists are plain text and share width() and padded(), so that columns fit the
// highest sector number; the screens join their pieces with sgr() colour changes. warplist() goes
// through the table by way of warpsof() and listwarpline(), and portreport() goes through a map by
// way of listportline(). The two line builders leave the line end to these callers. Lists end
// lines with kListEnd, other text with kTextEnd, which also resets the colour.
int width(int sectors) {
  return static_cast<int>(std::to_string(sectors).size());
}

// A number wider than `w` is not cut: the max with 0 keeps the pad count from going negative,
// which would be huge as a size_t. padded(7, 3) gives two blanks and 7, padded(1234, 3) gives
// 1234.
std::string padded(long v, int w) {
  std::string s = std::to_string(v);
  return std::string(static_cast<size_t>(std::max(0, w - static_cast<int>(s.size()))), ' ') + s;
}

// A colour change as the game sends it.
std::string sgr(std::string_view codes) {
  return "\x1b[" + std::string(codes) + "m";
}

}  // namespace

std::string listwarpline(int sector, const std::vector<int>& warps, int sectors) {
  std::string out = padded(sector, width(sectors));
  for (int w : warps) {
    out += ' ';
    out += padded(w, width(sectors));
  }
  return out;
}

std::string listportline(int sector, const PortFigures& port, int sectors, bool trailing) {
  std::string out = padded(sector, width(sectors));
  for (size_t g = 0; g < 3; ++g) {
    const int q = port.quantity[g];
    // A negative quantity marks a good the port buys. The minus has a column of its own before the
    // five for the amount, so -250 becomes " -  250".
    out += q < 0 ? " -" : "  ";
    out += padded(q < 0 ? -q : q, 5) + " " + padded(port.percent[g], 3) + "%";
  }
  return trailing ? out + " " : out;
}

std::vector<int> warpsof(const SectorTable& table, int sector) {
  std::vector<int> out;
  // A null record leaves the list empty.
  if (const _warp* w = getsector(table, sector))
    for (int k = 0; k < countwarps(*w); ++k) out.push_back(w->warp[static_cast<size_t>(k)]);
  std::sort(out.begin(), out.end());
  return out;
}

std::string warplist(const SectorTable& table) {
  const int sectors = sectorcount(table);
  std::string out = ": ";
  out += kListEnd;
  // Sectors without a record get no line, so the numbers in the list can have gaps.
  for (int s = 1; s <= sectors; ++s)
    if (getsector(table, s))
      out += listwarpline(s, warpsof(table, s), sectors) + std::string(kListEnd);
  out += std::string(kListEnd) + ": ";
  return out;
}

std::string portreport(const PortTree& ports, int sectors) {
  // The map puts the ports in sector order whatever the order of the records; of two records for
  // one sector the later one stays.
  std::map<int, PortFigures> bysector;
  for (const _port& p : ports.records)
    bysector[p.sector] = {{p.fuelore, p.organics, p.equipment},
                          {p.fuelperc, p.orgperc, p.equiperc}};
  std::string out = ": ";
  out += kListEnd;
  bool trailing = false;
  for (const auto& [s, port] : bysector) {
    out += listportline(s, port, sectors, trailing) + std::string(kListEnd);
    trailing = !trailing;  // the game sometimes leaves one blank at the end
  }
  out += std::string(kListEnd) + ": ";
  return out;
}

std::string sectordisplay(int sector, const std::vector<int>& warps,
                          const std::vector<int>& unexplored, std::string_view port) {
  std::string out = std::string(kTextEnd);
  out += sgr("1;32") + "Sec" + sgr("0;32") + "tor  " + sgr("1;33") + ": " + sgr("36") +
         std::to_string(sector) + sgr("0;32") + " in " + sgr("34") + "uncharted space." +
         std::string(kTextEnd);
  if (!port.empty())
    out += sgr("1;35") + "Ports   " + sgr("33") + ": " + sgr("36") + std::string(port) +
           sgr("0;32") + ", Class " + sgr("1;36") + "1 (BBS)" + std::string(kTextEnd);
  out += sgr("1;32") + "Warps to Sector(s) " + sgr("33") + ":  ";
  for (size_t k = 0; k < warps.size(); ++k) {
    if (k > 0) out += sgr("0;32") + " - ";
    // Colour codes stand between the parentheses and the number, so "(5)" can only be found in the
    // text once the codes are removed.
    const bool paren =
        std::find(unexplored.begin(), unexplored.end(), warps[k]) != unexplored.end();
    if (paren)
      out += sgr("0;35") + "(" + sgr("1;31") + std::to_string(warps[k]) + sgr("0;35") + ")";
    else
      out += sgr("1;36") + std::to_string(warps[k]);
  }
  out += std::string(kTextEnd);
  return out;
}

std::string commercereport(int sector, const PortFigures& port) {
  std::string out = sgr("0;35") + "Command [" + sgr("1;33") + "TL=" + sgr("33") + "00:00:00" +
                    sgr("0;35") + "]" + sgr("1;37") + ":" + sgr("0;35") + "[" + sgr("1;33") +
                    std::to_string(sector) + sgr("0;35") + "] (" + sgr("1;33") + "?=Help" +
                    sgr("0;35") + ")? : P" + std::string(kTextEnd);
  out += sgr("1;33") + "Docking..." + std::string(kTextEnd) + std::string(kTextEnd);
  out += sgr("1;32") + " Items     Status  Trading % of max OnBoard" + std::string(kTextEnd);
  out += sgr("0;35") + " -----     ------  ------- -------- -------" + std::string(kTextEnd);
  static constexpr const char* labels[3] = {"Fuel Ore ", "Organics ", "Equipment"};
  for (size_t g = 0; g < 3; ++g) {
    const int q = port.quantity[g];
    char row[96];
    std::snprintf(row, sizeof row, "%s  %-7s %7d    %3d%%    %4d", labels[g],
                  q < 0 ? "Buying" : "Selling", q < 0 ? -q : q, port.percent[g], 0);
    out += sgr("1;36") + row + std::string(kTextEnd);
  }
  return out;
}

std::string settingsline(int sectors, bool separators) {
  std::string count = std::to_string(sectors);
  // One comma is enough below a million: 20000 becomes 20,000, while 999 stays as it is.
  if (separators && count.size() > 3)
    count = count.substr(0, count.size() - 3) + ',' + count.substr(count.size() - 3);
  return sgr("0;32") + " Maximum players " + sgr("1;33") + "200" + sgr("0;32") + ", sectors " +
         sgr("1;33") + count + sgr("0;32") + ", ports " + sgr("1;33") + "8,000" + sgr("0;32") +
         ", planets " + sgr("1;33") + "4000" + sgr("0;32") + "." + std::string(kTextEnd);
}

std::string computerplot(const std::vector<int>& path, size_t perline) {
  // `path` must hold at least one sector, since front() and size() - 1 are used. Four sectors are
  // 3 hops and 9 turns.
  std::string out = "The shortest path (" + std::to_string(path.size() - 1) + " hops, " +
                    std::to_string(3 * (path.size() - 1)) + " turns) from sector " +
                    std::to_string(path.front()) + " to sector " + std::to_string(path.back()) +
                    " is:" + std::string(kTextEnd);
  for (size_t k = 0; k < path.size(); ++k) {
    // `perline` must not be 0. With 2, the path 1, 3, 5 gives "1 > 3 >" and then " 5" on the next
    // line.
    if (k > 0) out += k % perline == 0 ? std::string(" >") + std::string(kTextEnd) + " " : " > ";
    out += std::to_string(path[k]);
  }
  out += std::string(kTextEnd);
  return out;
}

}  // namespace warpnav::test
