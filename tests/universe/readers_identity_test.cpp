// The quicker start-up readers against the readers as first written: the same tables, ports,
// messages and statuses for every input, read from memory in chunks of any size and from files.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "test_util.h"
#include "universe/codepage.h"
#include "universe/load.h"
#include "universe/notes.h"
#include "universe/portfile.h"
#include "universe/text.h"
#include "universe/warpfile.h"

namespace warpnav {
namespace {

// ---- The warp reader as first written (no tally), over the literal pieces ----

bool literal19(char c) {
  return c >= '1' && c <= '9';
}
bool literal09(char c) {
  return c >= '0' && c <= '9';
}
size_t literalfind(std::string_view line, size_t pos, bool (*pred)(char)) {
  for (; pos < line.size(); ++pos)
    if (pred(line[pos])) return pos;
  return std::string_view::npos;
}
long literaldigits(std::string_view line, size_t pos) {
  long v = 0;
  for (; pos < line.size() && literal09(line[pos]); ++pos)
    if (v < 1000000) v = v * 10 + (line[pos] - '0');
  return v;
}
size_t literalblank(std::string_view line, size_t pos) {
  for (; pos < line.size(); ++pos)
    if (line[pos] == ' ') return pos;
  return std::string_view::npos;
}

// The pieces of the whole text as a DOS text-mode read of 79 characters takes them.
struct LiteralPieces {
  std::string text;
  LineReader reader;
  explicit LiteralPieces(std::string_view raw) : text(dostext(raw)), reader(text) {}
  bool sectorline(std::string_view& line) {
    while (reader.next(line))
      if (line.size() >= 3) return true;
    return false;
  }
};

LoadResult literalwarps(std::string_view raw, SectorTable& list, int sectors,
                        const std::string& filename) {
  LiteralPieces lines(raw);
  list = makesectortable(sectors);
  auto corrupt = [](std::string warning) {
    return LoadResult{255, std::move(warning) + "Warp data file is corrupt.  Exiting.\n"};
  };
  constexpr size_t npos = std::string_view::npos;
  for (int w = 1; w <= sectors; ++w) {
    std::string_view line;
    if (!lines.sectorline(line)) {
      LoadResult r{255, "Error:  " + printablename(filename) + " ends before sector " +
                            std::to_string(w) + ".\n"};
      r.early = true;
      return r;
    }
    size_t start = literalfind(line, 0, literal19);
    long number = start == npos ? -1 : literaldigits(line, start);
    if (number != w) return corrupt("WARNING: Sector " + std::to_string(w) + " is out of place!\n");
    size_t blank = literalblank(line, start);
    size_t digit = blank == npos ? blank : literalfind(line, blank + 1, literal09);
    if (digit == npos || line[digit] == '0') continue;
    _warp record;
    record.sector = static_cast<int16_t>(w);
    int count = 0;
    while (digit != npos && count < kMaxWarps) {
      size_t end = digit;
      long target = 0;
      for (; end < line.size() && literal09(line[end]); ++end)
        if (target < 1000000) target = target * 10 + (line[end] - '0');
      if (target < 1 || target > sectors) {
        LoadResult r = corrupt("WARNING: Sector " + std::to_string(w) + " has a warp to " +
                               std::string(line.substr(digit, std::min<size_t>(end - digit, 12))) +
                               ", outside 1 to " + std::to_string(sectors) + "!\n");
        r.beyond = true;
        return r;
      }
      record.warp[static_cast<size_t>(count++)] = static_cast<int16_t>(target);
      blank = literalblank(line, end);
      digit = blank == npos ? blank : literalfind(line, blank + 1, literal19);
    }
    list[static_cast<size_t>(w - 1)] = record;
  }
  return {};
}

// ---- The port reader as first written (no tally), over the literal pieces ----

bool literalfield(std::string_view line, size_t start, int& quantity, int& percent, size_t& next) {
  constexpr size_t npos = std::string_view::npos;
  if (start >= line.size()) return false;
  const bool buys = line[start] == '-';
  const size_t digit = literalfind(line, start, literal09);
  if (digit == npos) return false;
  long value = 0;
  size_t end = digit;
  for (; end < line.size() && literal09(line[end]); ++end)
    if (value < 100000) value = value * 10 + (line[end] - '0');
  const size_t blank = literalblank(line, end);
  if (blank == npos) return false;
  const size_t sign = line.find('%', blank + 1);
  if (sign == npos) return false;
  quantity = clamp16(buys ? -value : value);
  percent = clamp16(readlong(line.substr(blank + 1, sign - blank - 1)));
  next = sign + 2;
  return true;
}

// The ports in file order: sector, then each good's quantity and percentage.
std::vector<std::vector<int>> literalports(std::string_view raw, int sectors) {
  constexpr size_t npos = std::string_view::npos;
  LiteralPieces lines(raw);
  std::vector<std::vector<int>> out;
  for (int x = 1; x <= sectors; ++x) {
    std::string_view line;
    if (!lines.sectorline(line)) break;
    const size_t lead = literalfind(line, 0, literal19);
    const size_t blank = lead == npos ? npos : literalblank(line, lead);
    if (blank == npos || blank + 1 >= line.size() || line[blank + 1] == '0') continue;
    std::vector<int> port{x, 0, 0, 0, 0, 0, 0};
    size_t field = blank + 1;
    if (literalfield(line, field, port[1], port[2], field) &&
        literalfield(line, field, port[3], port[4], field) &&
        literalfield(line, field, port[5], port[6], field))
      out.push_back(port);
  }
  return out;
}

// ---- Random files: well-formed lines and every kind of fault the readers meet ----

std::string randomnumber(std::mt19937& rng, int sectors) {
  switch (rng() % 8) {
    case 0:
      return "0";
    case 1:
      return std::to_string(sectors + 1 + static_cast<int>(rng() % 5));
    case 2:
      return "0" + std::to_string(1 + rng() % static_cast<unsigned>(sectors));
    case 3:
      return std::string(1 + rng() % 14, static_cast<char>('1' + rng() % 9));
    default:
      return std::to_string(1 + rng() % static_cast<unsigned>(sectors));
  }
}

const char* randomgap(std::mt19937& rng) {
  static const char* const gaps[] = {" ", " ", " ", "  ", "\t", " x ", ",", " 0 ", " -", "\r "};
  return gaps[rng() % (sizeof gaps / sizeof gaps[0])];
}

const char* randomend(std::mt19937& rng) {
  static const char* const ends[] = {"\n", "\n", "\n", "\r\n", "\r\n", " \n", "\r\r\n", "\r"};
  return ends[rng() % (sizeof ends / sizeof ends[0])];
}

// A warp file of about `sectors` lines: mostly what a player writes, sometimes not.
std::string randomwarps(std::mt19937& rng, int sectors) {
  std::string s;
  const bool faults = rng() % 3 != 0;
  for (int k = 1; k <= sectors + 2; ++k) {
    const unsigned kind = faults ? rng() % 40 : 99;
    if (kind == 0) s += "\n";
    if (kind == 1) s += "ab\n";
    if (kind == 2) s += " \n";
    int n = kind == 3 ? k + 1 : k;
    if (kind == 4) s += "  ";
    if (kind == 5) s += "x=";
    s += std::to_string(n);
    if (kind == 6) {
      s += randomend(rng);  // no blank: no warps
      continue;
    }
    s += kind == 7 ? "  " : " ";
    const int warps = kind == 8 ? 0 : kind == 9 ? 9 : static_cast<int>(rng() % 8);
    if (warps == 0) s += "0";
    for (int i = 0; i < warps; ++i) {
      if (i) s += faults ? randomgap(rng) : " ";
      s += faults ? randomnumber(rng, sectors) : std::to_string(1 + rng() % sectors);
    }
    if (kind == 10) s += std::string(70, ' ') + "5 6";  // a line longer than a piece
    if (kind == 11 && k == sectors) break;              // no line feed at the end
    s += faults ? randomend(rng) : "\n";
    if (kind == 12) s += "\x1a" + std::to_string(k + 1) + " 1\n";
  }
  return s;
}

std::string randomports(std::mt19937& rng, int sectors) {
  std::string s;
  const bool faults = rng() % 3 != 0;
  for (int k = 1; k <= sectors + 1; ++k) {
    const unsigned kind = faults ? rng() % 30 : 99;
    if (kind == 0) s += "\n";
    s += std::to_string(k) + (kind == 1 ? "" : " ");
    if (rng() % 3 == 0) {
      s += "0";
    } else {
      for (int g = 0; g < 3; ++g) {
        if (g) s += kind == 2 ? "" : " ";
        if (rng() % 2) s += "-";
        if (kind == 3) s += "  ";
        s += std::to_string(kind == 4 ? 99999999 : static_cast<int>(rng() % 3000));
        s += kind == 5 ? "" : " ";
        if (kind == 6) s += " +";
        s += std::to_string(kind == 7 ? 40000 : static_cast<int>(rng() % 101));
        if (kind != 8) s += "%";
      }
    }
    if (kind == 9) s += std::string(80, ' ');
    s += faults ? randomend(rng) : "\n";
  }
  return s;
}

void expectsame(const LoadResult& got, const LoadResult& want) {
  EXPECT_EQ(got.status, want.status);
  EXPECT_EQ(got.message, want.message);
  EXPECT_EQ(got.beyond, want.beyond);
  EXPECT_EQ(got.early, want.early);
}

void expectsame(const SectorTable& got, const SectorTable& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) {
    ASSERT_EQ(got[k].has_value(), want[k].has_value()) << "sector " << k + 1;
    if (got[k]) {
      EXPECT_EQ(got[k]->warp, want[k]->warp) << "sector " << k + 1;
      EXPECT_EQ(got[k]->sector, want[k]->sector);
    }
  }
}

std::vector<std::vector<int>> portsof(const PortTree& t) {
  std::vector<std::vector<int>> out;
  portsinorder(t.root, [&](const _port* p) {
    out.push_back(
        {p->sector, p->fuelore, p->fuelperc, p->organics, p->orgperc, p->equipment, p->equiperc});
  });
  return out;
}

// The start-up reader (no skipped lines asked for: the quick way) against the reader as first
// written and against itself keeping the skipped lines (the way with every check), from memory
// in pieces of every chunk size and from a file read to its size.
TEST(ReadersIdentityTest, TheWarpReaderReadsAsItWasFirstWritten) {
  std::mt19937 rng(28);
  test::TempDir dir;
  int failures = 0;
  for (int u = 0; u < 1500; ++u) {
    const int sectors = 1 + static_cast<int>(rng() % 40);
    const std::string raw = randomwarps(rng, sectors);
    SCOPED_TRACE("universe " + std::to_string(u) + ":\n" + raw);
    SectorTable want;
    const LoadResult wanted = literalwarps(raw, want, sectors, "g.sct");
    failures += !wanted.ok();

    for (size_t chunk : {size_t{1}, size_t{7}, size_t{80}, PieceReader::kChunk}) {
      PieceReader pieces(raw, chunk);
      SectorTable got;
      expectsame(parsewarps(pieces, got, sectors, "g.sct"), wanted);
      expectsame(got, want);
      PieceReader again(raw, chunk);
      std::vector<SkippedLine> skipped;
      SectorTable checked;
      expectsame(parsewarps(again, checked, sectors, "g.sct", &skipped), wanted);
      expectsame(checked, want);
    }
    dir.write("g.sct", raw);
    SectorTable fromfile;
    const LoadResult read = readwarps(dir.file("g.sct"), fromfile, sectors);
    EXPECT_EQ(read.status, wanted.status);
    if (wanted.ok()) expectsame(fromfile, want);
    if (HasFailure()) return;
  }
  // The inputs reach both outcomes often.
  EXPECT_GT(failures, 150);
  EXPECT_LT(failures, 1350);
}

// The warp file read without a size, in one pass, against its sector lines counted and the file
// then read at that size: the same size and table whenever that read succeeds, and a refusal
// (left to that read) exactly when it fails. Files of every length: cut anywhere, with text
// after the last sector, with warps beyond it.
TEST(ReadersIdentityTest, TheWarpFileSizedInOnePassIsTheCountedSizeRead) {
  std::mt19937 rng(30);
  test::TempDir dir;
  int sized = 0, refused = 0;
  for (int u = 0; u < 1500; ++u) {
    const int sectors = 1 + static_cast<int>(rng() % 40);
    std::string raw = randomwarps(rng, sectors);
    switch (rng() % 4) {
      case 0:
        raw.resize(rng() % (raw.size() + 1));
        break;
      case 1:
        raw += rng() % 2 ? "# kept by hand\n" : "\n\n \nthe end\n";
        break;
      default:
        break;
    }
    SCOPED_TRACE("universe " + std::to_string(u) + ":\n" + raw);
    dir.write("g.sct", raw);
    long lines = 0;
    ASSERT_TRUE(countsectorlines(dir.file("g.sct"), kMaxSectors, lines));
    const int size = lines >= 1 && lines <= kMaxSectors ? static_cast<int>(lines) : kSectors;
    SectorTable want;
    const bool wanted = parsewarps(raw, want, size, "g.sct").ok();
    for (size_t chunk : {size_t{0}, size_t{1}, size_t{7}, PieceReader::kChunk}) {
      DataFile file;
      if (chunk == 0) opendata(dir.file("g.sct"), file);
      PieceReader pieces = chunk == 0 ? PieceReader(file.fd, PieceReader::kChunk, file.size)
                                      : PieceReader(raw, chunk);
      SectorTable got;
      int gotsize = 0;
      ASSERT_EQ(parsewarpssized(pieces, got, gotsize), wanted) << "chunk " << chunk;
      if (!wanted) continue;
      EXPECT_EQ(gotsize, size);
      expectsame(got, want);
    }
    sized += wanted;
    refused += !wanted;
    if (HasFailure()) return;
  }
  // The inputs reach both outcomes often.
  EXPECT_GT(sized, 150);
  EXPECT_GT(refused, 150);
}

// The edges of the usual line's shape, which the one-pass read takes without its searches: the
// same table as the counted size read, whole records included, or the same refusal.
TEST(ReadersIdentityTest, TheUsualWarpLinesEdgesReadAsTheCountedSizeRead) {
  // Sector 2's line in each case: the first is read before a whole piece is at hand.
  const std::string seven = "1 3 4 5 6 7 8";
  const std::string rest = "3 1\n4 1\n5 1\n6 1\n7 1\n8 1\n9 1\n";
  const std::string cases[] = {
      "2 " + seven + "\n" + rest,                   // as many warps as a sector holds
      "2 " + seven + " 9\n" + rest,                 // one more, not read
      "2 " + seven + " 9 2 3\n" + rest,             // more still
      "2 " + seven + "x\n" + rest,                  // something after the last
      "2 " + seven + " x\n" + rest,                 // something after its blank
      "2 1  3\n" + rest,                            // two blanks
      "2 0 5 6\n" + rest,                           // unexplored, then more
      "2 0\r\n" + rest,                             // a CR LF
      "2 01 3\n" + rest,                            // a leading zero
      "2 1 03\n" + rest,                            // a leading zero after a blank
      "02 1\n" + rest,                              // on the sector's number
      "2 29999 1\n" + rest,                         // a warp of 5 digits, beyond the file
      "2 30001 1\n" + rest,                         // beyond any universe
      "2 123456 1\n" + rest,                        // 6 digits
      "2 1 " + std::string(80, '3') + "\n" + rest,  // longer than a piece
      std::string(78, '2') + "\n" + rest,           // no blank
      "3 1\n" + rest,                               // out of place
  };
  test::TempDir dir;
  for (const std::string& raw : cases) {
    SCOPED_TRACE(raw);
    // Enough lines after the case for a whole piece to be at hand at every line of it.
    std::string text = "1 2\n" + raw;
    for (int k = 10; k <= 40; ++k) text += std::to_string(k) + " 1 2\n";
    dir.write("g.sct", text);
    long lines = 0;
    ASSERT_TRUE(countsectorlines(dir.file("g.sct"), kMaxSectors, lines));
    const int size = lines >= 1 && lines <= kMaxSectors ? static_cast<int>(lines) : kSectors;
    SectorTable want;
    const bool wanted = parsewarps(text, want, size, "g.sct").ok();
    PieceReader pieces(text);
    SectorTable got;
    int gotsize = 0;
    ASSERT_EQ(parsewarpssized(pieces, got, gotsize), wanted);
    if (!wanted) continue;
    EXPECT_EQ(gotsize, size);
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(got[k].has_value(), want[k].has_value()) << "sector " << k + 1;
      if (got[k]) {
        EXPECT_EQ(got[k]->warp, want[k]->warp) << "sector " << k + 1;
        EXPECT_EQ(got[k]->sector, want[k]->sector);
        EXPECT_EQ(got[k]->incoming, want[k]->incoming);
      }
    }
  }
}

// The pieces of a file read to its size, and of bytes in memory in chunks of every size, are
// the literal pieces of its DOS text; the port reader therefore reads the same from each.
TEST(ReadersIdentityTest, PiecesAndPortsFromFilesAndMemoryAreTheLiteralOnes) {
  std::mt19937 rng(29);
  test::TempDir dir;
  for (int u = 0; u < 1000; ++u) {
    const int sectors = 1 + static_cast<int>(rng() % 40);
    const std::string raw = u % 2 ? randomports(rng, sectors) : randomwarps(rng, sectors);
    SCOPED_TRACE("file " + std::to_string(u) + ":\n" + raw);
    LiteralPieces literal(raw);
    std::vector<std::string> want;
    for (std::string_view piece; literal.reader.next(piece);) want.emplace_back(piece);
    dir.write("g.prt", raw);
    for (size_t chunk : {size_t{0}, size_t{1}, size_t{7}, size_t{80}, PieceReader::kChunk}) {
      std::vector<std::string> got;
      DataFile file;
      if (chunk == 0) opendata(dir.file("g.prt"), file);
      PieceReader pieces = chunk == 0 ? PieceReader(file.fd, PieceReader::kChunk, file.size)
                                      : PieceReader(raw, chunk);
      for (std::string_view piece; pieces.next(piece);) got.emplace_back(piece);
      EXPECT_EQ(got, want) << "chunk " << chunk;
    }
    if (u % 2 == 0) continue;
    PortTree want2, got2;
    PieceReader inmemory(raw, 7);
    const LoadResult wanted = parseports(inmemory, want2, sectors);
    expectsame(readports(dir.file("g.prt"), got2, sectors), wanted);
    EXPECT_EQ(portsof(got2), portsof(want2));
    if (HasFailure()) return;
  }
}

// Port lines that are nearly the usual shape: every part of it sometimes one character off.
std::string nearports(std::mt19937& rng, int sectors) {
  auto pick = [&rng](std::initializer_list<const char*> usual, std::string common) {
    if (rng() % 4) return common;
    return std::string(usual.begin()[rng() % usual.size()]);
  };
  auto goods = [&rng] { return std::to_string(rng() % 3 ? rng() % 3000 : rng() % 100000); };
  std::string s;
  for (int k = 1; k <= sectors + 1; ++k) {
    s += pick({"0", " ", "123456", "x", "99999"}, "") + std::to_string(k);
    s += pick({"  ", "\t", "", "-"}, " ");
    if (rng() % 3 == 0) {
      s += "0" + pick({" x", " ", "0", "\r"}, "");
    } else {
      for (int g = 0; g < 3; ++g) {
        if (g) s += pick({"", "  ", "x", "%"}, " ");
        s += pick({"--", "- ", "+", "-0"}, rng() % 2 ? "-" : "");
        s += pick({"", "00", "32768", "99999", "100000", "0"}, goods());
        s += pick({"", "  ", "%", "x"}, " ");
        s += pick({"", "007", "99999", "100000", "+5", " 5", "-5"}, std::to_string(rng() % 101));
        s += pick({"", "%%", "x"}, "%");
      }
    }
    s += pick({"\r\n", " \n", "x\n", "\r\r\n", "", std::string(75, ' ').c_str()}, "\n");
  }
  return s;
}

// The port reader (no skipped lines asked for: the quick way on the usual lines) against the
// reader as first written and against itself keeping the skipped lines, from memory in chunks
// of every size and from a file read to its size.
TEST(ReadersIdentityTest, ThePortReaderReadsAsItWasFirstWritten) {
  std::mt19937 rng(31);
  test::TempDir dir;
  size_t ports = 0;
  for (int u = 0; u < 1500; ++u) {
    const int sectors = 1 + static_cast<int>(rng() % 40);
    const std::string raw = u % 2 ? randomports(rng, sectors) : nearports(rng, sectors);
    SCOPED_TRACE("universe " + std::to_string(u) + ":\n" + raw);
    const std::vector<std::vector<int>> want = literalports(raw, sectors);
    ports += want.size();
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{80}, PieceReader::kChunk}) {
      PieceReader pieces(raw, chunk);
      PortTree got;
      EXPECT_TRUE(parseports(pieces, got, sectors).ok());
      EXPECT_EQ(portsof(got), want) << "chunk " << chunk;
      PieceReader again(raw, chunk);
      std::vector<SkippedLine> skipped;
      PortTree checked;
      EXPECT_TRUE(parseports(again, checked, sectors, &skipped).ok());
      EXPECT_EQ(portsof(checked), want) << "chunk " << chunk << ", skipped lines kept";
    }
    dir.write("g.prt", raw);
    PortTree fromfile;
    EXPECT_TRUE(readports(dir.file("g.prt"), fromfile, sectors).ok());
    EXPECT_EQ(portsof(fromfile), want);
    if (HasFailure()) return;
  }
  // The inputs hold ports, not only lines refused.
  EXPECT_GT(ports, 5000u);
}

// A file read to the size it had when opened still ends at a Ctrl-Z, and an empty one is empty.
TEST(ReadersIdentityTest, AFileReadToItsSize) {
  test::TempDir dir;
  const std::string cases[] = {"", "1 0\n", "1 0",
                               "1 0\n\x1a"
                               "2 0\n",
                               std::string(200000, 'x')};
  for (const std::string& text : cases) {
    dir.write("f", text);
    DataFile file;
    opendata(dir.file("f"), file);
    ASSERT_GE(file.fd, 0);
    EXPECT_EQ(file.size, static_cast<long long>(text.size()));
    std::string whole;
    ASSERT_TRUE(readall(file, whole));
    EXPECT_EQ(whole, text);
    DataFile again;
    opendata(dir.file("f"), again);
    PieceReader pieces(again.fd, PieceReader::kChunk, again.size);
    std::string joined;
    for (std::string_view piece; pieces.next(piece);) joined += piece;
    std::string dos = dostext(text);
    EXPECT_EQ(joined, dos);
    EXPECT_FALSE(pieces.failed());
  }
}

}  // namespace
}  // namespace warpnav
