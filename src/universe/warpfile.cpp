// Warp file grammar: sector number, a blank, then warps or a 0 for an unexplored sector.
#include "universe/warpfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "universe/codepage.h"
#include "universe/skipped.h"
#include "universe/text.h"

namespace warpnav {
namespace {

std::string format(const char* fmt, long a) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a);
  return buf;
}

bool isdigit19(char c) {
  return c >= '1' && c <= '9';
}
bool isdigit09(char c) {
  return c >= '0' && c <= '9';
}

// The decimal value of the digits at `pos`, saturating well above any sector number.
long digitsat(std::string_view line, size_t pos) {
  long v = 0;
  for (; pos < line.size() && isdigit09(line[pos]); ++pos)
    if (v < 1000000) v = v * 10 + (line[pos] - '0');
  return v;
}

size_t findfrom(std::string_view line, size_t pos, bool (*pred)(char)) {
  for (; pos < line.size(); ++pos)
    if (pred(line[pos])) return pos;
  return std::string_view::npos;
}

int digits(long n) {
  int d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

// The first blank from `pos`: a loop, as the blanks are never far.
size_t findblank(std::string_view line, size_t pos) {
  for (; pos < line.size(); ++pos)
    if (line[pos] == ' ') return pos;
  return std::string_view::npos;
}

// The number a sector line begins with, from its first digit 1 to 9 (saturating well above any
// sector number), with `end` just after its digits; -1 without such a digit.
long linenumber(std::string_view line, size_t& end) {
  end = findfrom(line, 0, isdigit19);
  if (end == std::string_view::npos) return -1;
  long number = 0;
  for (; end < line.size() && isdigit09(line[end]); ++end)
    if (number < 1000000) number = number * 10 + (line[end] - '0');
  return number;
}

// Sector w's warps from just after its number to `e`, by the grammar without the tally's
// bookkeeping, over pointers: the load of every start-up takes this way. Returns the number of
// warps put in `record`, 0 for an unexplored sector, or -1 at a warp outside 1 to `bound`, with
// `bad` and `badend` around its digits. `highest` is raised to the highest warp read.
[[gnu::always_inline]] inline int quickwarps(const char* p, const char* const e, int w, long bound,
                                             _warp& record, long& highest, const char*& bad,
                                             const char*& badend) {
  while (p < e && *p != ' ') ++p;
  if (p < e) ++p;
  while (p < e && !isdigit09(*p)) ++p;
  if (p == e || *p == '0') return 0;  // unexplored
  record.sector = static_cast<int16_t>(w);
  int count = 0;
  while (count < kMaxWarps) {
    const char* const first = p;
    long target = 0;
    for (; p < e && isdigit09(*p); ++p)
      if (target < 1000000) target = target * 10 + (*p - '0');
    if (target < 1 || target > bound) {
      bad = first;
      badend = p;
      return -1;
    }
    record.warp[static_cast<size_t>(count++)] = static_cast<int16_t>(target);
    highest = std::max(highest, target);
    while (p < e && *p != ' ') ++p;
    if (p == e) break;
    ++p;
    while (p < e && !isdigit19(*p)) ++p;
    if (p == e) break;
  }
  return count;
}

// Digits 1 to 9 at `p`, up to 5 of them, into `value`; the end of them, or null when there are
// none or more.
[[gnu::always_inline]] inline const char* shortnumber(const char* p, long& value) {
  return isdigit19(*p) ? fivedigits(p, value) : nullptr;
}

// Sector w's line at `line` (more than a piece's worth at hand) when it has the shape nearly
// every line has: w, one blank, then "0" or up to 7 warps of 1 to `bound`, one blank apart, and
// the line feed. What quickwarps reads from such a line, without its bounds or the piece's line
// feed search: returns the line feed's offset, or -1 for any other line (left to the reader of
// every line, `highest` untouched).
[[gnu::always_inline]] inline long shapedwarps(const char* const line, int w, long bound,
                                               _warp& record, int& count, long& highest) {
  long number = 0, most = highest;
  const char* p = shortnumber(line, number);
  if (!p || number != w || *p++ != ' ') return -1;
  count = 0;
  if (*p == '0') return p[1] == '\n' ? p + 1 - line : -1;  // unexplored
  record.sector = static_cast<int16_t>(w);
  for (;;) {
    long target = 0;
    p = shortnumber(p, target);
    if (!p || target > bound) return -1;
    record.warp[static_cast<size_t>(count++)] = static_cast<int16_t>(target);
    most = std::max(most, target);
    if (*p == '\n') {
      highest = most;
      return p - line;
    }
    if (count == kMaxWarps || *p++ != ' ') return -1;
  }
}

LoadResult corrupt(std::string warning) {
  return LoadResult{255, std::move(warning) + "Warp data file is corrupt.  Exiting.\n"};
}

}  // namespace

LoadResult parsewarps(PieceReader& lines, SectorTable& list, int sectors,
                      const std::string& filename, std::vector<SkippedLine>* skipped) {
  int w = 1;
  LineTally tally(skipped, filename);
  // What the reader made of sector w's line, recorded when the line says something else.
  // `plain`: the reader saw nothing but blanks between the numbers it read, so the line says
  // what was read; otherwise the words decide.
  auto check = [&](std::string_view line, const _warp* record, bool plain) {
    if (plain && !tally.continued()) return;
    LineWord words[1 + kMaxWarps] = {{w}, {0}};
    size_t count = 2;  // unexplored: "w 0"
    if (record) {
      count = 1;
      for (int i = 0; i < countwarps(*record); ++i)
        words[count++].value = record->warp[static_cast<size_t>(i)];
    }
    if (!tally.continued() && (plain || sameline(line, words, count))) return;
    tally.skip(line, "sector " + std::to_string(w) +
                         (record ? ": warps " + linetext(words + 1, count - 1) : ": unexplored"));
  };
  try {
    list = makesectortable(sectors);
    for (; w <= sectors; ++w) {
      if (const char* ahead = !tally.on() ? lines.ahead() : nullptr) {
        _warp record;
        int count = 0;
        long highest = 0;
        if (const long lf = shapedwarps(ahead, w, sectors, record, count, highest); lf >= 0) {
          lines.take(static_cast<size_t>(lf));
          if (count > 0) list[static_cast<size_t>(w - 1)] = record;
          continue;
        }
      }
      std::string_view line;
      if (!nextsectorline(lines, tally, line)) {
        LoadResult r{255, "Error:  " + printablename(filename) + " ends before sector " +
                              std::to_string(w) + ".\n"};
        r.early = true;
        return r;
      }
      size_t numend = 0;
      if (linenumber(line, numend) != w)
        return corrupt(format("WARNING: Sector %ld is out of place!\n", w));

      if (!tally.on()) {
        _warp record;
        long highest = 0;
        const char *bad = nullptr, *badend = nullptr;
        const int count = quickwarps(line.data() + numend, line.data() + line.size(), w, sectors,
                                     record, highest, bad, badend);
        if (count < 0) {
          LoadResult r =
              corrupt("WARNING: Sector " + std::to_string(w) + " has a warp to " +
                      std::string(bad, static_cast<size_t>(std::min<ptrdiff_t>(badend - bad, 12))) +
                      ", outside 1 to " + std::to_string(sectors) + "!\n");
          r.beyond = true;
          return r;
        }
        if (count > 0) list[static_cast<size_t>(w - 1)] = record;
        continue;
      }

      // A line with no blank after its number, or no digit after that blank, holds no warps.
      // (The number's digits hold no blank: the first blank after its start follows them.)
      size_t blank = findblank(line, numend);
      size_t digit = blank == std::string_view::npos ? blank : findfrom(line, blank + 1, isdigit09);
      // Only blanks from `from` to `to`, or to the end of the line (npos).
      auto blanksbetween = [&](size_t from, size_t to) {
        for (to = std::min(to, line.size()); from < to; ++from)
          if (line[from] != ' ' && line[from] != '\n') return false;
        return true;
      };
      // The number starts the line and a blank ends it; then blanks up to the first digit.
      bool plain = tally.on() && isdigit19(line[0]) && blank != std::string_view::npos &&
                   digitsat(line, 0) == w && blank == static_cast<size_t>(digits(w)) &&
                   blanksbetween(blank, digit);
      if (digit == std::string_view::npos || line[digit] == '0') {
        if (tally.on())
          check(line, nullptr,
                plain && digit != std::string_view::npos &&
                    blanksbetween(digit + 1, std::string_view::npos));
        continue;
      }

      _warp record;
      record.sector = static_cast<int16_t>(w);
      int count = 0;
      while (digit != std::string_view::npos && count < kMaxWarps) {
        size_t end = digit;
        long target = 0;
        for (; end < line.size() && isdigit09(line[end]); ++end)
          if (target < 1000000) target = target * 10 + (line[end] - '0');
        if (target < 1 || target > sectors) {
          LoadResult r =
              corrupt("WARNING: Sector " + std::to_string(w) + " has a warp to " +
                      std::string(line.substr(digit, std::min<size_t>(end - digit, 12))) +
                      ", outside 1 to " + std::to_string(sectors) + "!\n");
          r.beyond = true;
          return r;
        }
        record.warp[count++] = static_cast<int16_t>(target);
        blank = findblank(line, end);
        digit = blank == std::string_view::npos ? blank : findfrom(line, blank + 1, isdigit19);
        // A warp ends at a blank or the line's end, and only blanks lead to the next one.
        if (plain) plain = blanksbetween(end, digit);
      }
      if (tally.on()) check(line, &record, plain && digit == std::string_view::npos);
      list[static_cast<size_t>(w - 1)] = record;
    }
  } catch (const std::bad_alloc&) {
    return LoadResult{1, format("Error:  out of RAM (%ld)", w - 1)};
  }
  return {};
}

bool parsewarpssized(PieceReader& lines, SectorTable& list, int& sectors) {
  try {
    list.clear();
    long highest = 0;  // the highest warp read
    int w = 1;
    for (;; ++w) {
      if (const char* ahead = lines.ahead(); ahead && w <= kMaxSectors) {
        _warp record;
        int count = 0;
        if (const long lf = shapedwarps(ahead, w, kMaxSectors, record, count, highest); lf >= 0) {
          lines.take(static_cast<size_t>(lf));
          if (count == 0)
            list.emplace_back();
          else
            list.emplace_back(record);
          continue;
        }
      }
      std::string_view line;
      bool got;
      while ((got = lines.next(line)) && line.size() < 3) {
      }
      if (!got) {
        if (lines.failed()) return false;
        break;
      }
      // The line counts as sector w's when its number is w (countsectorlines).
      size_t numend = 0;
      if (linenumber(line, numend) != w) break;
      if (w > kMaxSectors) return false;  // more lines than any universe: the default size
      _warp record;
      const char *bad = nullptr, *badend = nullptr;
      const int count = quickwarps(line.data() + numend, line.data() + line.size(), w, kMaxSectors,
                                   record, highest, bad, badend);
      if (count < 0) return false;
      if (count == 0)
        list.emplace_back();
      else
        list.emplace_back(record);
    }
    sectors = w - 1;
    // Without a sector line the default size is read, and it finds what is wrong; a warp beyond
    // the last sector's line is refused by name there too.
    return sectors >= 1 && highest <= sectors;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

LoadResult parsewarps(std::string_view raw, SectorTable& list, int sectors,
                      const std::string& filename, std::vector<SkippedLine>* skipped) {
  PieceReader lines(raw);
  return parsewarps(lines, list, sectors, filename, skipped);
}

LoadResult readwarps(const std::string& universe, SectorTable& list, int sectors,
                     std::vector<SkippedLine>* skipped, FileStamp* stamp) {
  DataFile file;
  opendata(universe, file);
  if (stamp) *stamp = file.stamp;
  if (file.fd >= 0) {
    PieceReader lines(file.fd, PieceReader::kChunk, file.size);
    LoadResult r = parsewarps(lines, list, sectors, universe, skipped);
    // A read error before the last sector's line is a file that cannot be read.
    if (!lines.failed()) return r;
  }
  list = makesectortable(sectors);
  return LoadResult{1, "Error:  " + printablename(universe) +
                           (file.irregular ? " is not a regular file.\n" : " not found.\n")};
}

int fcmp(const void* a, const void* b) {
  int16_t x = *static_cast<const int16_t*>(a), y = *static_cast<const int16_t*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

void setupwarpsin(SectorTable& w) {
  for (auto& slot : w) {
    if (!slot) continue;
    int n = countwarps(*slot);
    for (int i = 0; i < n; ++i)
      // The count stops at the largest 16-bit value: only its sign and whether it is 1 are
      // ever read, and a wrapped count would look like an avoid mark.
      if (_warp* target = getsector(w, slot->warp[i]); target && target->incoming < INT16_MAX)
        ++target->incoming;
    // Ascending, the order fcmp gives: an insertion sort, since a list has at most 7 entries.
    int16_t* list = slot->warp.data();
    for (int i = 1; i < n; ++i) {
      const int16_t v = list[i];
      int k = i;
      for (; k > 0 && list[k - 1] > v; --k) list[k] = list[k - 1];
      list[k] = v;
    }
  }
}

}  // namespace warpnav
