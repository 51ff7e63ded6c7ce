// Session-log parser: a one-line terminal (carriage return, backspace, tab, erase and cursor
// sequences; colours dropped) in front of the grammar of every record the game prints.
#include "logparse.h"

#include <algorithm>

namespace warpnav {
namespace {

// Visible columns kept of one line; a line that long is noise, never a record.
constexpr size_t kMaxLine = 1024;

enum Esc { plain, escape, csi, charset, osc, oscend };
enum Open { none, towait, pathwait, inpath, discard, commerce };

// Why a record does not fit: its layout, or a number outside the universe's sectors.
enum Fit { fits, badlayout, badsize };

struct Scan {
  std::string_view s;
  size_t i = 0;
};

bool done(const Scan& c) {
  return c.i >= c.s.size();
}
bool isdigit09(char c) {
  return c >= '0' && c <= '9';
}
bool eat(Scan& c, std::string_view lit) {
  if (c.s.substr(c.i, lit.size()) != lit) return false;
  c.i += lit.size();
  return true;
}
size_t blanks(Scan& c) {
  size_t n = 0;
  for (; !done(c) && c.s[c.i] == ' '; ++c.i) ++n;
  return n;
}
// The digits at the cursor, saturating far above any figure of the game; false when none.
bool number(Scan& c, long& v) {
  if (done(c) || !isdigit09(c.s[c.i])) return false;
  v = 0;
  for (; !done(c) && isdigit09(c.s[c.i]); ++c.i)
    if (v < 100000000) v = v * 10 + (c.s[c.i] - '0');
  return true;
}
// A sector number: digits that do not start with 0.
bool sectornum(Scan& c, long& v) {
  return !done(c) && c.s[c.i] != '0' && number(c, v);
}
// A count of the settings screen, with or without thousands separators (5000, 5,000).
bool bigcount(Scan& c, long& v) {
  size_t start = c.i;
  if (!number(c, v)) return false;
  if (c.i - start > 3) return true;
  while (c.i + 3 < c.s.size() && c.s[c.i] == ',' && isdigit09(c.s[c.i + 1]) &&
         isdigit09(c.s[c.i + 2]) && isdigit09(c.s[c.i + 3]) &&
         (c.i + 4 == c.s.size() || !isdigit09(c.s[c.i + 4]))) {
    if (v < 100000000)
      v = v * 1000 + (c.s[c.i + 1] - '0') * 100 + (c.s[c.i + 2] - '0') * 10 + (c.s[c.i + 3] - '0');
    c.i += 4;
  }
  return true;
}

std::string_view rtrim(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
std::string_view ltrim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}
bool startswith(std::string_view s, std::string_view lit) {
  return s.substr(0, lit.size()) == lit;
}

// A number right-aligned in the whole of `field`: blanks, then digits to its end. "0" only
// where `zero` allows it; no other leading zeros.
bool rightaligned(std::string_view field, long& v, bool zero) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return false;
  if (field[i] == '0' && !(zero && i + 1 == field.size())) return false;
  Scan c{field, i};
  return number(c, v) && done(c);
}

int digitcount(int n) {
  int d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

int16_t quantity16(bool buys, long q) {
  long v = buys ? -q : q;
  return static_cast<int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

// ---- events

// The first number of a rejected line above the universe's size, or 0.
int beyondin(std::string_view text, int sectors) {
  for (size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      v = std::min(v * 10 + (text[i] - '0'), 1000000L);
    if (v > sectors) return static_cast<int>(v);
  }
  return 0;
}

void reject(LogParser& p, long line, std::string_view text, bool wrongsize = false) {
  LogEvent e;
  e.kind = LogKind::rejected;
  e.line = line;
  e.text = std::string(text);
  e.wrongsize = wrongsize;
  if (wrongsize) e.sector = beyondin(text, p.sectors);
  p.events.push_back(std::move(e));
}
void reject(LogParser& p, std::string_view text, Fit fit) {
  reject(p, p.lines, text, fit == badsize);
}

void emitwarps(LogParser& p, int sector, const WarpList& warps) {
  LogEvent e;
  e.kind = LogKind::warps;
  e.line = p.lines;
  e.sector = sector;
  e.warps = warps;
  p.events.push_back(std::move(e));
}

void emitport(LogParser& p, int sector, const PortFigures& port) {
  LogEvent e;
  e.kind = LogKind::port;
  e.line = p.lines;
  e.sector = sector;
  e.port = port;
  p.events.push_back(std::move(e));
}

// ---- records on one line

// Warp targets separated by " - ", each a sector number, in parentheses when not explored.
Fit warpitems(Scan& c, int sectors, WarpList& out) {
  std::array<long, kMaxWarps> seen{};
  int n = 0;
  bool outside = false;
  for (;;) {
    bool paren = eat(c, "(");
    long v = 0;
    if (!sectornum(c, v) || (paren && !eat(c, ")"))) return badlayout;
    if (n == kMaxWarps) return badlayout;  // more than a line of the warp file holds
    if (std::find(seen.begin(), seen.begin() + n, v) != seen.begin() + n) return badlayout;
    if (v > sectors) outside = true;
    seen[static_cast<size_t>(n++)] = v;
    if (done(c)) break;
    if (!eat(c, " - ")) return badlayout;
  }
  if (outside) return badsize;
  out = {};
  for (int k = 0; k < n; ++k) out.warp[static_cast<size_t>(k)] = static_cast<int16_t>(seen[k]);
  out.count = n;
  return fits;
}

// "    3     1     2     4  8008 12952": the sector and its warps, each W wide, ascending.
void listwarps(LogParser& p, std::string_view s) {
  const size_t w = static_cast<size_t>(digitcount(p.sectors));
  // The first field's own width tells a list of a universe of another size.
  size_t lead = s.find_first_not_of(' ');
  size_t firstend = s.find(' ', lead);
  const Fit wrong =
      (firstend == std::string_view::npos ? s.size() : firstend) != w ? badsize : badlayout;
  if (s.size() < w || (s.size() - w) % (w + 1) != 0) return reject(p, s, wrong);
  const size_t count = (s.size() - w) / (w + 1);
  if (count < 1 || count > static_cast<size_t>(kMaxWarps)) return reject(p, s, badlayout);
  long sector = 0;
  if (!rightaligned(s.substr(0, w), sector, false)) return reject(p, s, wrong);
  WarpList list;
  bool outside = sector > p.sectors;
  long last = 0;
  for (size_t k = 0; k < count; ++k) {
    const size_t at = w + k * (w + 1);
    long v = 0;
    if (s[at] != ' ' || !rightaligned(s.substr(at + 1, w), v, false)) return reject(p, s, wrong);
    if (v <= last) return reject(p, s, badlayout);
    last = v;
    if (v > p.sectors) outside = true;
    list.warp[k] = static_cast<int16_t>(std::min<long>(v, INT16_MAX));
  }
  if (outside) return reject(p, s, badsize);
  list.count = static_cast<int>(count);
  emitwarps(p, static_cast<int>(sector), list);
}

// "    2 - 2520 100%    850 100% - 2380 100%": per good a sign ("-": buys), the quantity in
// 5 columns and the percentage in 3; one trailing blank allowed.
void listport(LogParser& p, std::string_view s) {
  const size_t w = static_cast<size_t>(digitcount(p.sectors));
  const size_t size = w + 3 * 12;
  size_t lead = s.find_first_not_of(' ');
  size_t firstend = s.find(' ', lead);
  const Fit wrong =
      (firstend == std::string_view::npos ? s.size() : firstend) != w ? badsize : badlayout;
  if (s.size() != size && !(s.size() == size + 1 && s.back() == ' ')) return reject(p, s, wrong);
  long sector = 0;
  if (!rightaligned(s.substr(0, w), sector, false)) return reject(p, s, wrong);
  PortFigures port;
  for (size_t g = 0; g < 3; ++g) {
    const size_t at = w + g * 12;
    long q = 0, pc = 0;
    const char sign = s[at + 1];
    if (s[at] != ' ' || (sign != ' ' && sign != '-') ||
        !rightaligned(s.substr(at + 2, 5), q, true) || s[at + 7] != ' ' ||
        !rightaligned(s.substr(at + 8, 3), pc, true) || pc > 100 || s[at + 11] != '%')
      return reject(p, s, badlayout);
    port.quantity[g] = quantity16(sign == '-', q);
    port.percent[g] = static_cast<int16_t>(pc);
  }
  if (sector > p.sectors) return reject(p, s, badsize);
  emitport(p, static_cast<int>(sector), port);
}

// "Sector 123 has warps to sector(s) :  4 - 56 - 789" (the computer's warp display).
void computerwarps(LogParser& p, std::string_view s) {
  Scan c{rtrim(s)};
  long sector = 0;
  WarpList list;
  if (!eat(c, "Sector ") || !sectornum(c, sector) || !eat(c, " has warps to sector(s) :") ||
      blanks(c) == 0)
    return reject(p, s, badlayout);
  Fit fit = warpitems(c, p.sectors, list);
  if (fit == fits && sector > p.sectors) fit = badsize;
  if (fit != fits) return reject(p, s, fit);
  emitwarps(p, static_cast<int>(sector), list);
}

// "Sector  : 123 in uncharted space." begins a display; a probe's view ends "(unexplored)."
void sectordisplay(LogParser& p, std::string_view s) {
  Scan c{rtrim(s)};
  long sector = 0;
  p.display = 0;
  if (!eat(c, "Sector") || blanks(c) == 0 || !eat(c, ":") || blanks(c) == 0 ||
      !sectornum(c, sector) || !eat(c, " in ") || done(c) || c.s.back() != '.')
    return reject(p, s, badlayout);
  if (sector > p.sectors) return reject(p, s, badsize);
  p.display = static_cast<int>(sector);
  p.probe = c.s.ends_with("(unexplored).");
  if (!p.probe) p.here = p.display;
}

// "Warps to Sector(s) :  4 - (56) - 789" ends the display of the sector it belongs to.
void displaywarps(LogParser& p, std::string_view s) {
  Scan c{rtrim(s)};
  WarpList list;
  const int sector = p.probe ? 0 : p.display;
  p.display = 0;
  if (sector == 0 || !eat(c, "Warps to Sector(s) :") || blanks(c) == 0)
    return reject(p, s, badlayout);
  Fit fit = warpitems(c, p.sectors, list);
  if (fit != fits) return reject(p, s, fit);
  emitwarps(p, sector, list);
}

// " Maximum players 200, sectors 20000, ports 8000, planets 4000."
void settings(LogParser& p, std::string_view s) {
  Scan c{rtrim(ltrim(s))};
  long players = 0, sectors = 0, ports = 0, planets = 0;
  bool ok = eat(c, "Maximum players") && blanks(c) && bigcount(c, players) && eat(c, ",") &&
            blanks(c) && eat(c, "sectors") && blanks(c) && bigcount(c, sectors) && eat(c, ",") &&
            blanks(c) && eat(c, "ports") && blanks(c) && bigcount(c, ports) && eat(c, ",") &&
            blanks(c) && eat(c, "planets") && blanks(c) && bigcount(c, planets) && eat(c, ".") &&
            done(c);
  if (!ok) {
    if (!p.sizeonly) reject(p, p.lines, s);
    return;
  }
  LogEvent e;
  e.kind = LogKind::size;
  e.line = p.lines;
  e.size = sectors;
  p.events.push_back(std::move(e));
  // A new game's first settings screen sizes it: the lines after it are read at its size.
  if (p.takesize && sectors >= 1 && sectors <= kMaxSectors) p.sectors = static_cast<int>(sectors);
  p.takesize = false;
}

// "Command [TL=00:00:00]:[2142] (?=Help)? : P": the sector the player is in.
void prompt(LogParser& p, std::string_view s) {
  p.inlist = false;
  p.display = 0;
  p.here = 0;
  size_t at = s.find("]:[");
  if (at == std::string_view::npos) return;
  Scan c{s, at + 3};
  long sector = 0;
  if (sectornum(c, sector) && eat(c, "]") && sector <= p.sectors) p.here = static_cast<int>(sector);
}

// ---- records over several lines

void startplot(LogParser& p, std::string_view s, int open, long from, long to, long hops) {
  p.open = open;
  p.openline = p.lines;
  p.opentext = std::string(s);
  p.from = from;
  p.to = to;
  p.hops = hops;
  p.path.clear();
}

// "The shortest path (12 hops, 36 turns) from sector 1 to sector 11 is:"
void computerplot(LogParser& p, std::string_view s) {
  Scan c{rtrim(ltrim(s))};
  long hops = 0, turns = 0, from = 0, to = 0;
  bool ok = eat(c, "The shortest path (") && number(c, hops) && eat(c, " hop") &&
            (eat(c, "s, ") || eat(c, ", ")) && number(c, turns) && eat(c, " turn") &&
            (eat(c, "s) ") || eat(c, ") ")) && eat(c, "from sector ") && sectornum(c, from) &&
            eat(c, " to sector ") && sectornum(c, to) && eat(c, " is:") && done(c);
  if (!ok) return reject(p, s, badlayout);
  if (from > p.sectors || to > p.sectors) return reject(p, s, badsize);
  startplot(p, s, pathwait, from, to, hops);
}

// "FM > 1", then "  TO > 11": the interrogation mode's plot.
void interrogationplot(LogParser& p, std::string_view s) {
  Scan c{rtrim(ltrim(s))};
  long from = 0;
  if (!eat(c, "FM > ") || !sectornum(c, from) || !done(c)) return reject(p, s, badlayout);
  if (from > p.sectors) return reject(p, s, badsize);
  startplot(p, s, towait, from, 0, -1);
}

// Adds one line's part of a path: sectors separated by " > ", the unexplored in parentheses;
// a part that ends in " >" goes on in the next line.
Fit pathpart(LogParser& p, std::string_view part, bool& more) {
  Scan c{part};
  more = false;
  bool outside = false;
  for (;;) {
    bool paren = eat(c, "(");
    long v = 0;
    if (!sectornum(c, v) || (paren && !eat(c, ")"))) return badlayout;
    // A shortest path visits every sector once: it has at most N sectors.
    if (p.path.size() >= static_cast<size_t>(std::max(p.sectors, 1))) return badlayout;
    if (v > p.sectors) outside = true;
    p.path.push_back(static_cast<int16_t>(std::min<long>(v, INT16_MAX)));
    if (done(c)) break;
    if (!eat(c, " >")) return badlayout;
    if (done(c)) {
      more = true;
      break;
    }
    if (!eat(c, " ")) return badlayout;
  }
  return outside ? badsize : fits;
}

void endplot(LogParser& p, std::string_view s) {
  p.open = none;
  std::vector<int16_t> sorted = p.path;
  std::sort(sorted.begin(), sorted.end());
  bool ok = p.path.front() == p.from && p.path.back() == p.to &&
            (p.hops < 0 || static_cast<long>(p.path.size()) == p.hops + 1) &&
            std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  if (!ok) return reject(p, s, badlayout);
  LogEvent e;
  e.kind = LogKind::plot;
  e.line = p.lines;
  e.path = std::move(p.path);
  p.path.clear();
  p.events.push_back(std::move(e));
}

// One line of a path: true when the line belonged to it.
bool plotline(LogParser& p, std::string_view s, bool first) {
  std::string_view t = rtrim(s);
  std::string_view part;
  if (first && !t.empty() && (isdigit09(t[0]) || t[0] == '('))
    part = t;
  else if (!first && t.size() > 1 && t[0] == ' ' && (isdigit09(t[1]) || t[1] == '('))
    part = t.substr(1);
  else
    return false;
  bool more = false;
  // A line cut at the column limit may end on a whole number: it is never taken.
  Fit fit = p.overlong ? badlayout : pathpart(p, part, more);
  if (fit != fits) {
    reject(p, s, fit);
    p.open = more || t.ends_with(" >") ? discard : none;
    return true;
  }
  p.openline = p.lines;
  p.opentext = std::string(s);
  if (more)
    p.open = inpath;
  else
    endplot(p, s);
  return true;
}

// "Fuel Ore   Buying    2780    100%      75": one row of the Commerce table, `row` 0 to 2.
bool commercerow(std::string_view s, int row, long& quantity, bool& buys, long& percent) {
  static constexpr std::string_view labels[3] = {"Fuel Ore", "Organics", "Equipment"};
  Scan c{rtrim(ltrim(s))};
  long onboard = 0;
  if (!eat(c, labels[row]) || blanks(c) == 0) return false;
  buys = eat(c, "Buying");
  if (!buys && !eat(c, "Selling")) return false;
  return blanks(c) && number(c, quantity) && blanks(c) && number(c, percent) && percent <= 100 &&
         eat(c, "%") && blanks(c) && number(c, onboard) && done(c);
}

bool commerceheader(std::string_view s) {
  static constexpr std::string_view words[] = {"Items", "Status", "Trading", "%",
                                               "of",    "max",    "OnBoard"};
  Scan c{s};
  for (std::string_view word : words) {
    if (blanks(c) == 0 && c.i > 0) return false;
    if (!eat(c, word)) return false;
  }
  blanks(c);
  return done(c);
}

// One line while the Commerce table is open: true when the line belonged to it.
bool commerceline(LogParser& p, std::string_view s) {
  std::string_view t = ltrim(rtrim(s));
  if (p.rows == 0 && t.find_first_not_of('-') != std::string_view::npos &&
      t.find_first_not_of("- ") == std::string_view::npos)
    return true;  // the rule under the header
  static constexpr std::string_view labels[3] = {"Fuel Ore", "Organics", "Equipment"};
  bool isrow = false;
  for (std::string_view label : labels) isrow = isrow || startswith(t, label);
  if (!isrow) return false;
  long q = 0, pc = 0;
  bool buys = false;
  if (p.overlong || !commercerow(s, p.rows, q, buys, pc)) {
    p.open = none;
    reject(p, s, badlayout);
    return true;
  }
  p.figures.quantity[static_cast<size_t>(p.rows)] = quantity16(buys, q);
  p.figures.percent[static_cast<size_t>(p.rows)] = static_cast<int16_t>(pc);
  if (++p.rows < 3) return true;
  p.open = none;
  // The docking prompt or the last sector display named the sector.
  if (p.here == 0)
    reject(p, p.openline, p.opentext);
  else
    emitport(p, p.here, p.figures);
  return true;
}

// Offers a line to the record that is open; false when the line is not part of it, after the
// record has been rejected as unfinished.
bool continueopen(LogParser& p, std::string_view s) {
  const bool blank = rtrim(s).empty();
  switch (p.open) {
    case towait: {
      if (blank) return true;
      Scan c{rtrim(ltrim(s))};
      if (!startswith(c.s, "TO >")) break;
      long to = 0;
      p.open = none;
      if (p.overlong || !eat(c, "TO > ") || !sectornum(c, to) || !done(c)) {
        reject(p, s, badlayout);
        return true;
      }
      if (to > p.sectors) {
        reject(p, s, badsize);
        return true;
      }
      p.to = to;
      p.open = pathwait;
      p.openline = p.lines;
      p.opentext = std::string(s);
      return true;
    }
    case pathwait:
      if (blank || plotline(p, s, true)) return true;
      break;
    case inpath:
      if (blank || plotline(p, s, false)) return true;
      break;
    case discard: {
      // The rest of a path already rejected: its lines go, the next line is a line of its own.
      std::string_view t = rtrim(s);
      if (blank) return true;
      if (!p.overlong && t.size() > 1 && t[0] == ' ' && (isdigit09(t[1]) || t[1] == '(')) {
        if (!t.ends_with(" >")) p.open = none;
        return true;
      }
      p.open = none;
      return false;
    }
    case commerce:
      if (blank || commerceline(p, s)) return true;
      break;
    default:
      return false;
  }
  p.open = none;
  reject(p, p.openline, p.opentext);
  return false;
}

void dispatch(LogParser& p, std::string_view s) {
  std::string_view t = ltrim(s);
  if (rtrim(t).empty()) {
    p.inlist = false;
    return;
  }
  if (rtrim(t) == ":") {
    p.inlist = true;
    return;
  }
  // Interrogation lists: each line begins with the sector right-aligned.
  if (p.inlist && isdigit09(t[0])) {
    if (p.overlong) return reject(p, s, badlayout);
    return s.find('%') != std::string_view::npos ? listport(p, s) : listwarps(p, s);
  }
  using Handler = void (*)(LogParser&, std::string_view);
  Handler handler = nullptr;
  if (startswith(t, "Sector ") && t.size() > 7 && isdigit09(t[7]))
    handler = computerwarps;
  else if (startswith(t, "Sector ") && ltrim(t.substr(6)).starts_with(':'))
    handler = sectordisplay;
  else if (startswith(t, "Warps to Sector(s)"))
    handler = displaywarps;
  else if (startswith(t, "Maximum players"))
    handler = settings;
  else if (startswith(t, "The shortest path ("))
    handler = computerplot;
  else if (startswith(t, "FM >"))
    handler = interrogationplot;
  if (handler) {
    if (p.overlong) return reject(p, s, badlayout);
    return handler(p, s);
  }
  if (startswith(t, "Ports") && ltrim(t.substr(5)).starts_with(':')) {
    if (p.display != 0) {
      LogEvent e;
      e.kind = LogKind::portseen;
      e.line = p.lines;
      e.sector = p.display;
      p.events.push_back(std::move(e));
    }
    return;
  }
  if (startswith(t, "Items") && commerceheader(t)) {
    p.open = commerce;
    p.openline = p.lines;
    p.opentext = std::string(s);
    p.rows = 0;
    p.figures = {};
    return;
  }
  if (startswith(t, "Command [TL=") || startswith(t, "Computer command [TL=")) prompt(p, t);
}

void endline(LogParser& p) {
  ++p.lines;
  std::string_view s = p.text;
  // A screen pause and its erasure sit between the parts of a record.
  if (rtrim(ltrim(s)) != "[Pause]") {
    if (p.sizeonly) {
      std::string_view t = ltrim(s);
      if (startswith(t, "Maximum players") && !p.overlong) settings(p, s);
    } else if (p.open == none || !continueopen(p, s)) {
      dispatch(p, s);
    }
  }
  p.text.clear();
  p.column = 0;
  p.overlong = false;
  p.partial = false;
}

// Writes a visible character at the cursor, as the terminal would.
void put(LogParser& p, char c) {
  if (p.column >= kMaxLine) {
    p.overlong = true;
    return;
  }
  if (p.column < p.text.size())
    p.text[p.column] = c;
  else
    p.text.push_back(c);
  ++p.column;
}

// Moves the cursor to `col`, filling the line with blanks up to it.
void moveto(LogParser& p, size_t col) {
  if (col > kMaxLine) {
    p.overlong = true;
    col = kMaxLine;
  }
  if (p.text.size() < col) p.text.resize(col, ' ');
  p.column = col;
}

void control(LogParser& p, char final) {
  const int n = p.nparam > 0 ? p.param[0] : 0;
  const int count = std::max(n, 1);
  switch (final) {
    case 'K':  // erase in line
      if (n == 0)
        p.text.resize(std::min(p.text.size(), p.column));
      else if (n == 1)
        std::fill(p.text.begin(), p.text.begin() + std::min(p.text.size(), p.column + 1), ' ');
      else
        p.text.assign(p.column, ' ');
      break;
    case 'J':  // erase in display: its part of this line
      if (n == 0)
        p.text.resize(std::min(p.text.size(), p.column));
      else if (n == 2)
        p.text.assign(p.column, ' ');
      break;
    case 'C':
      moveto(p, p.column + static_cast<size_t>(count));
      break;
    case 'D':
      p.column -= std::min(p.column, static_cast<size_t>(count));
      break;
    case 'G':
      moveto(p, static_cast<size_t>(count - 1));
      break;
    case 'H':
    case 'f':
      moveto(p, static_cast<size_t>(std::max(p.nparam > 1 ? p.param[1] : 1, 1) - 1));
      break;
    default:  // colours, cursor up and down, modes: nothing the line shows
      break;
  }
}

void byte(LogParser& p, char c) {
  const auto u = static_cast<unsigned char>(c);
  ++p.examined;
  p.partial = true;
  if (p.esc != plain) {
    // A control character cuts a sequence short and acts as itself.
    if (u < 0x20 && c != '\x1b' && !(p.esc == osc && c == '\a')) {
      p.esc = plain;
    } else {
      switch (p.esc) {
        case escape:
          if (c == '[') {
            p.esc = csi;
            p.param = {};
            p.nparam = 0;
          } else if (c == '(' || c == ')' || c == '*' || c == '+') {
            p.esc = charset;
          } else if (c == ']') {
            p.esc = osc;
          } else if (c == '\x1b') {
            p.esc = escape;
          } else {
            p.esc = plain;
          }
          return;
        case csi:
          if (c == '\x1b') {
            p.esc = escape;
          } else if (u >= '0' && u <= '9') {
            if (p.nparam == 0) p.nparam = 1;
            int& v = p.param[static_cast<size_t>(std::min(p.nparam, 2) - 1)];
            if (p.nparam <= 2 && v < 10000) v = v * 10 + (c - '0');
          } else if (c == ';') {
            if (p.nparam == 0) p.nparam = 1;
            ++p.nparam;
          } else if (u >= 0x40 && u <= 0x7e) {
            control(p, c);
            p.esc = plain;
          } else if (u < 0x20 || u > 0x7e) {
            p.esc = plain;
          }
          return;
        case charset:
          p.esc = plain;
          return;
        case osc:
          if (c == '\a') p.esc = plain;
          if (c == '\x1b') p.esc = oscend;
          return;
        case oscend:
          p.esc = plain;
          return;
        default:
          p.esc = plain;
          return;
      }
    }
  }
  switch (c) {
    case '\n':
      endline(p);
      return;
    case '\r':
      p.column = 0;
      return;
    case '\b':
      if (p.column > 0) --p.column;
      return;
    case '\t':
      moveto(p, (p.column / 8 + 1) * 8);
      return;
    case '\x1b':
      p.esc = escape;
      return;
    default:
      if (u >= 0x20 && u != 0x7f) put(p, c);
  }
}

}  // namespace

LogParser makelogparser(int sectors, bool sizeonly) {
  LogParser p;
  p.sectors = std::clamp(sectors, 1, kMaxSectors);
  p.sizeonly = sizeonly;
  return p;
}

void feedlog(LogParser& p, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    // Most of a log is plain text appended at the end of the line: copy such runs at once.
    if (p.esc == plain && p.column == p.text.size()) {
      size_t j = i;
      while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 && bytes[j] != 0x7f)
        ++j;
      p.examined += j - i;
      if (j > i) {
        // What does not fit past the column limit is dropped, as `put` drops it, without
        // looking at the run again.
        const size_t room = kMaxLine - std::min(kMaxLine, p.text.size());
        p.text.append(bytes.data() + i, std::min(j - i, room));
        if (j - i > room) p.overlong = true;
        p.column = p.text.size();
        p.partial = true;
        i = j;
        continue;
      }
    }
    // A whole control sequence within the piece; colours, the most common, do nothing.
    if (p.esc == plain && bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t j = i + 2;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3f) ++j;
      p.examined += j - i;
      if (j < bytes.size() && bytes[j] == 'm') {
        p.partial = true;
        i = j + 1;
        continue;
      }
    }
    byte(p, bytes[i++]);
  }
}

void endlog(LogParser& p) {
  if (p.partial) endline(p);
  if (p.open != none && p.open != discard) reject(p, p.openline, p.opentext);
  p.open = none;
  p.esc = plain;
}

std::vector<LogEvent> parselog(std::string_view log, int sectors, bool sizeonly) {
  LogParser p = makelogparser(sectors, sizeonly);
  feedlog(p, log);
  endlog(p);
  return std::move(p.events);
}

}  // namespace warpnav
