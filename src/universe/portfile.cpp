// Port file grammar (three goods: sign, quantity, percentage) and the two-halves tree balancing.
#include "universe/portfile.h"

#include <cstdint>
#include <new>

#include "universe/codepage.h"
#include "universe/skipped.h"
#include "universe/text.h"

namespace warpnav {
namespace {

constexpr size_t npos = std::string_view::npos;

bool isdigit09(char c) {
  return c >= '0' && c <= '9';
}

size_t firstof19(std::string_view line, size_t pos) {
  for (; pos < line.size(); ++pos)
    if (line[pos] >= '1' && line[pos] <= '9') return pos;
  return npos;
}

// The first `c` from `pos`: a loop, as the fields are short.
size_t findfrom(std::string_view line, size_t pos, char c) {
  for (; pos < line.size(); ++pos)
    if (line[pos] == c) return pos;
  return npos;
}

// One goods field from `start`: "-" there means buys; the quantity is the digit run that starts
// at the field's first digit, the percentage the number before the next "%". False when the field
// is incomplete; `next` is where the following field starts. With `plain`, it is cleared unless
// the field is written as it reads: an optional "-", blanks, the quantity (as stored), a blank,
// blanks, the percentage's digits (as stored) and the "%".
inline bool readfield(std::string_view line, size_t start, int16_t& quantity, int16_t& percent,
                      size_t& next, bool* plain = nullptr) {
  if (start >= line.size()) return false;
  bool buys = line[start] == '-';
  size_t digit = start;
  while (digit < line.size() && !isdigit09(line[digit])) ++digit;
  if (digit >= line.size()) return false;
  long value = 0;
  size_t end = digit;
  for (; end < line.size() && isdigit09(line[end]); ++end)
    if (value < 100000) value = value * 10 + (line[end] - '0');
  size_t blank = findfrom(line, end, ' ');
  if (blank == npos) return false;
  size_t sign = findfrom(line, blank + 1, '%');
  if (sign == npos) return false;
  quantity = clamp16(buys ? -value : value);
  percent = clamp16(readlong(line.substr(blank + 1, sign - blank - 1)));
  next = sign + 2;
  if (plain && *plain) {
    size_t k = start + (buys ? 1 : 0);
    while (k < digit && line[k] == ' ') ++k;
    size_t p = blank + 1;
    while (p < sign && line[p] == ' ') ++p;
    const size_t percentdigits = sign - p;
    while (p < sign && isdigit09(line[p])) ++p;
    const bool ends = sign + 1 >= line.size() || line[sign + 1] == ' ' || line[sign + 1] == '\n';
    *plain = k == digit && blank == end && value <= INT16_MAX && p == sign && percentdigits > 0 &&
             percentdigits <= 5 && percent >= 0 && percent < INT16_MAX && ends;
  }
  return true;
}

// A port line at `line` (more than a piece's worth at hand) when it has the shape nearly every
// line has: a number of 1 to 5 digits, the first not 0, one blank, then "0", or three goods
// fields ("-" for buys, the quantity, one blank, the percentage and "%", each of 1 to 5 digits)
// one blank apart, and the line feed. What the reader takes from such a line, without its
// searches: returns the line feed's offset, or -1 for any other line (left to the reader of
// every line). `has` tells whether the line holds a port, then in `port`.
[[gnu::always_inline]] inline long shapedport(const char* const line, _port& port, bool& has) {
  if (*line < '1' || *line > '9') return -1;
  long number = 0;
  const char* p = fivedigits(line, number);
  if (!p || *p++ != ' ') return -1;
  has = *p != '0';
  if (!has) return p[1] == '\n' ? p + 1 - line : -1;
  int16_t* const fields[3][2] = {{&port.fuelore, &port.fuelperc},
                                 {&port.organics, &port.orgperc},
                                 {&port.equipment, &port.equiperc}};
  for (int f = 0; f < 3; ++f) {
    const bool buys = *p == '-';
    long quantity = 0, percent = 0;
    p = fivedigits(p + buys, quantity);
    if (!p || *p++ != ' ') return -1;
    p = fivedigits(p, percent);
    if (!p || *p++ != '%') return -1;
    *fields[f][0] = clamp16(buys ? -quantity : quantity);
    *fields[f][1] = clamp16(percent);
    if (f < 2 && *p++ != ' ') return -1;
  }
  return *p == '\n' ? p - line : -1;
}

}  // namespace

LoadResult parseports(PieceReader& lines, PortTree& ports, int sectors,
                      std::vector<SkippedLine>* skipped, const std::string& filename) {
  ports = PortTree{};
  int x = 1;
  LineTally tally(skipped, filename);
  // What the reader made of sector x's line (`port` null: no port), recorded when the line says
  // something else.
  // `plain`: the line says just what was read (see readfield); otherwise the words decide.
  auto check = [&](std::string_view line, const _port* port, bool plain) {
    if (plain && !tally.continued()) return;
    LineWord words[7] = {{x}, {0}};
    size_t count = 2;  // no port: "x 0"
    if (port) {
      const int16_t goods[3][2] = {{port->fuelore, port->fuelperc},
                                   {port->organics, port->orgperc},
                                   {port->equipment, port->equiperc}};
      count = 1;
      for (const auto& g : goods) {
        words[count++] = {g[0], false};
        words[count++] = {g[1], true};
      }
    }
    if (!tally.continued() && (plain || sameline(line, words, count))) return;
    tally.skip(line, "sector " + std::to_string(x) +
                         (port ? ": port " + linetext(words + 1, count - 1) : ": no port"));
  };
  try {
    for (; x <= sectors; ++x) {
      if (const char* ahead = !tally.on() ? lines.ahead() : nullptr) {
        _port port;
        bool has = false;
        if (const long lf = shapedport(ahead, port, has); lf >= 0) {
          lines.take(static_cast<size_t>(lf));
          if (has) {
            port.sector = static_cast<int16_t>(x);
            port.left = ports.root;
            ports.records.push_back(port);
            ports.root = &ports.records.back();
          }
          continue;
        }
      }
      std::string_view line;
      if (!nextsectorline(lines, tally, line)) break;
      size_t lead = firstof19(line, 0);
      size_t blank = lead == npos ? npos : findfrom(line, lead, ' ');
      // The line's number, as the reader does not read it, must be x for the line to be plain.
      bool plain = tally.on() && lead == 0 && blank != npos && blank <= 5 &&
                   readlong(line.substr(0, blank)) == x;
      for (size_t k = 0; plain && k < blank; ++k) plain = isdigit09(line[k]);
      if (blank == npos || blank + 1 >= line.size() || line[blank + 1] == '0') {
        // "x 0": no port, as plain as a port line.
        for (size_t k = blank + 2; plain && k < line.size(); ++k)
          plain = line[k] == ' ' || line[k] == '\n';
        if (tally.on()) check(line, nullptr, plain && blank + 1 < line.size());
        continue;
      }
      _port port;
      port.sector = static_cast<int16_t>(x);
      size_t field = blank + 1;
      bool* clean = plain ? &plain : nullptr;
      if (!readfield(line, field, port.fuelore, port.fuelperc, field, clean) ||
          !readfield(line, field, port.organics, port.orgperc, field, clean) ||
          !readfield(line, field, port.equipment, port.equiperc, field, clean)) {
        if (tally.on()) check(line, nullptr, false);
        continue;
      }
      // After the last "%" only blanks.
      for (size_t k = field - 1; plain && k < line.size(); ++k)
        plain = line[k] == ' ' || line[k] == '\n';
      if (tally.on()) check(line, &port, plain);
      port.left = ports.root;
      ports.records.push_back(port);
      ports.root = &ports.records.back();
    }
  } catch (const std::bad_alloc&) {
    ports = PortTree{};
    return LoadResult{1, "Error:  out of RAM (" + std::to_string(x - 1) + ")"};
  }
  return {};
}

LoadResult parseports(std::string_view raw, PortTree& ports, int sectors,
                      std::vector<SkippedLine>* skipped, const std::string& filename) {
  PieceReader lines(raw);
  return parseports(lines, ports, sectors, skipped, filename);
}

LoadResult readports(const std::string& universe, PortTree& ports, int sectors,
                     std::vector<SkippedLine>* skipped, FileStamp* stamp) {
  DataFile file;
  opendata(universe, file);
  if (stamp) *stamp = file.stamp;
  if (file.fd >= 0) {
    PieceReader lines(file.fd, PieceReader::kChunk, file.size);
    LoadResult r = parseports(lines, ports, sectors, skipped, universe);
    // A read error before the last sector's line is a file that cannot be read.
    if (!lines.failed()) return r;
  }
  ports = PortTree{};
  return LoadResult{1, "Error:  " + printablename(universe) +
                           (file.irregular ? " is not a regular file.\n" : " not found.\n")};
}

void traverse(BalanceState& s, _port* t) {
  portsinorder(t, [&s](_port* p) {
    ++s.n;
    if (static_cast<size_t>(s.n) >= s.table.size()) s.table.resize(s.table.size() * 2 + 2);
    s.table[static_cast<size_t>(s.n)] = p;
  });
}

void grow(BalanceState& s, int low, int high) {
  if (low > high) {
    s.ansl = s.ansr = nullptr;
    return;
  }
  if (low == high) {
    s.ansl = s.table[static_cast<size_t>(low)];
    s.ansr = s.table[static_cast<size_t>(low + s.m)];
    s.ansl->left = s.ansl->right = nullptr;
    s.ansr->left = s.ansr->right = nullptr;
    return;
  }
  int mid = (low + high) / 2;
  _port* l = s.table[static_cast<size_t>(mid)];
  _port* r = s.table[static_cast<size_t>(mid + s.m)];
  grow(s, low, mid - 1);
  l->left = s.ansl;
  r->left = s.ansr;
  grow(s, mid + 1, high);
  l->right = s.ansl;
  r->right = s.ansr;
  s.ansl = l;
  s.ansr = r;
}

_port* balanced_tree(_port* root) {
  BalanceState s;
  s.table.resize(2);
  traverse(s, root);
  if (s.n <= 2) return root;
  s.m = (s.n + 1) / 2;
  _port* top = s.table[static_cast<size_t>(s.m)];
  if (s.n % 2 == 1) {
    grow(s, 1, s.m - 1);
  } else {
    ++s.m;
    grow(s, 1, s.m - 2);
    _port* between = s.table[static_cast<size_t>(s.m)];
    between->left = between->right = nullptr;
    s.table[static_cast<size_t>(s.m + 1)]->left = between;
  }
  top->left = s.ansl;
  top->right = s.ansr;
  return top;
}

}  // namespace warpnav
