// The report's test helpers: a small JSON reader and the parsers of the commands' screens.
#include "report/screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "generate.h"

#include "platform/console/cp437.h"

namespace warpnav::test {
namespace {

// A recursive reader with one cursor. Each reading method returns true with `at` just past what it
// took, or false through fail(), and callers hand a false straight up. The value being filled
// means something only after true.
struct JsonReader {
  std::string_view s;
  size_t at = 0;
  std::string error;

  void blanks() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) ++at;
  }
  // Keeps the first failure with its offset and returns false, so that a caller can write `return
  // fail(...)`.
  bool fail(const std::string& what) {
    if (error.empty()) error = what + " at offset " + std::to_string(at);
    return false;
  }
  bool literal(std::string_view word) {
    // substr stops at the end of the text, so a word cut short, such as "nul", compares unequal
    // instead of reading past the end.
    if (s.substr(at, word.size()) != word) return fail("expected " + std::string(word));
    at += word.size();
    return true;
  }
  // Appends to `out` without clearing it, so callers pass an empty string. The cursor must be on
  // the opening quote, with blanks already skipped.
  bool string(std::string& out) {
    if (at >= s.size() || s[at] != '"') return fail("expected a string");
    for (++at; at < s.size() && s[at] != '"'; ++at) {
      // As a signed char the bytes of UTF-8 text could be negative and would look like control
      // bytes in the next test.
      const auto c = static_cast<unsigned char>(s[at]);
      if (c < 0x20) return fail("a control byte inside a string");
      if (c != '\\') {
        out += s[at];
        continue;
      }
      // Steps from the backslash to the letter that names the escape. The loop's own increment
      // then passes that letter.
      if (++at >= s.size()) return fail("a cut escape");
      switch (s[at]) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          // The cursor is on the "u" and needs the four places after it: with "u" at offset 10 the
          // digits are at 11 to 14, so the text must have at least 15 bytes.
          if (at + 4 >= s.size()) return fail("a cut \\u escape");
          const unsigned long cp = std::stoul(std::string(s.substr(at + 1, 4)), nullptr, 16);
          appendutf8(out, static_cast<char32_t>(cp));
          // Leaves the cursor on the last digit, as the loop's increment takes the final step.
          at += 4;
          break;
        }
        default:
          return fail("an unknown escape");
      }
    }
    // The loop ends at a closing quote or at the end of the text, and only the first is a string.
    if (at >= s.size()) return fail("an unended string");
    ++at;
    return true;
  }
  // The first character after the blanks decides the type. Lists and records call this again for
  // what they hold, so the nesting in the text becomes the depth of the calls.
  bool value(Value& out) {
    blanks();
    if (at >= s.size()) return fail("expected a value");
    const char c = s[at];
    if (c == 'n') {
      out = nullptr;
      return literal("null");
    }
    if (c == 't' || c == 'f') {
      // One letter settles the result, and literal() then checks that the whole word is there.
      out = c == 't';
      return literal(c == 't' ? "true" : "false");
    }
    if (c == '"') {
      std::string text;
      if (!string(text)) return false;
      out = std::move(text);
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      // Starts one past the first character so that a minus sign is taken along: for "-12," the
      // scan stops at the comma and "-12" is converted.
      size_t end = at + 1;
      while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
      if (end < s.size() && (s[end] == '.' || s[end] == 'e' || s[end] == 'E'))
        return fail("a number that is not an integer");
      out = std::stoll(std::string(s.substr(at, end - at)));
      at = end;
      return true;
    }
    if (c == '[') {
      List items;
      ++at;
      // The empty list is handled before the loop, because the loop wants a value on every round.
      // For the same reason a comma right before the closing bracket is an error.
      blanks();
      if (at < s.size() && s[at] == ']') {
        ++at;
        out = std::move(items);
        return true;
      }
      for (;;) {
        // The item is read straight into its place in the list. Nested lists fill vectors of their
        // own, so this reference stays valid during the call.
        if (!value(items.emplace_back())) return false;
        blanks();
        if (at < s.size() && s[at] == ',') {
          ++at;
          continue;
        }
        if (at < s.size() && s[at] == ']') break;
        return fail("expected , or ]");
      }
      ++at;
      out = std::move(items);
      return true;
    }
    if (c == '{') {
      Record fields;
      ++at;
      blanks();
      if (at < s.size() && s[at] == '}') {
        ++at;
        out = std::move(fields);
        return true;
      }
      for (;;) {
        blanks();
        Field f;
        // string() does not skip blanks itself, which is why they are passed before the name.
        // Fields are added in the order of the text, and a repeated name is not merged.
        if (!string(f.name)) return false;
        blanks();
        if (at >= s.size() || s[at] != ':') return fail("expected :");
        ++at;
        if (!value(f.value)) return false;
        fields.push_back(std::move(f));
        blanks();
        if (at < s.size() && s[at] == ',') {
          ++at;
          continue;
        }
        if (at < s.size() && s[at] == '}') break;
        return fail("expected , or }");
      }
      ++at;
      out = std::move(fields);
      return true;
    }
    return fail("unexpected character");
  }
};

// These two outlive every call, so at() and list() can return references even when there is
// nothing to refer to.
const Value kNull;
const List kEmpty;

// Reads integers parted by blanks or line ends and stops at the first thing that is neither: "12
// 45 x 60" gives 12 and 45. The screen parsers rely on that stop and cut off headings first.
std::vector<int> numbers(const std::string& text) {
  std::vector<int> found;
  std::istringstream in(text);
  for (int n; in >> n;) found.push_back(n);
  return found;
}

}  // namespace

const TestUniverse& testuniverse(int sectors) {
  // Kept for the whole run: every suite that asks for a size shares its files.
  static std::map<int, std::pair<std::unique_ptr<TempDir>, TestUniverse>> made;
  // Looking up a new size makes an empty slot, and its null directory marks it as not yet written.
  // Entries of a std::map do not move when others are added, so the reference returned stays good
  // for the whole run.
  auto& slot = made[sectors];
  if (!slot.first) {
    slot.first = std::make_unique<TempDir>();
    TestUniverse& u = slot.second;
    u.dir = slot.first->path;
    if (sectors == 0) {
      writeexample(*slot.first);
      u.game = "kesrun";
      u.sectors = 1000;
    } else {
      GeneratorOptions options;
      // The fixed seed gives both programs, and every suite in the run, the same universe for a
      // size.
      options.seed = 7;
      options.sectors = sectors;
      const GeneratedUniverse g = generate(options);
      slot.first->write("gen.sct", g.sct);
      slot.first->write("gen.prt", g.prt);
      slot.first->write("gen.not", g.notes);
      u.game = "gen";
      u.sectors = sectors;
    }
  }
  return slot.second;
}

RunResult runreport(const std::string& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.program = WARPNAV_REPORT_PATH;
  return runwarpnav(dir, args, "", options);
}

bool parsejson(std::string_view text, Value& out, std::string& error) {
  JsonReader r{text, 0, {}};
  if (!r.value(out)) {
    error = r.error;
    return false;
  }
  r.blanks();
  // A complete value is not enough, nothing but blanks may follow it. For "1 2" the value ends at
  // offset 1, the blank is skipped, and the error names offset 2.
  if (r.at != text.size()) {
    error = "text after the value at offset " + std::to_string(r.at);
    return false;
  }
  return true;
}

// A missing field and a value that is no record both give the null value, so lookups can be nested
// without a test at each step. A found field is a reference into `record`, which must outlive it.
const Value& at(const Value& record, std::string_view name) {
  const auto* r = std::get_if<Record>(&record.data);
  const Value* v = r ? findfield(*r, name) : nullptr;
  return v ? *v : kNull;
}

long long integer(const Value& v) {
  const auto* n = std::get_if<long long>(&v.data);
  return n ? *n : -1;
}

std::string text(const Value& v) {
  const auto* s = std::get_if<std::string>(&v.data);
  return s ? *s : std::string();
}

const List& list(const Value& v) {
  const auto* l = std::get_if<List>(&v.data);
  return l ? *l : kEmpty;
}

const List& results(const Value& doc) {
  return list(at(doc, "results"));
}

std::vector<int> ints(const Value& v) {
  std::vector<int> out;
  // An item that is no integer becomes -1 and keeps its place, so the length still matches the
  // list's.
  for (const Value& item : list(v)) out.push_back(static_cast<int>(integer(item)));
  return out;
}

RunResult runjsonreport(const TestUniverse& u, const std::string& kind,
                        const std::vector<std::string>& args) {
  // The order is size, format, kind, the kind's own arguments and last the game.
  std::vector<std::string> all = u.size();
  all.insert(all.end(), {"--format", "json", kind});
  all.insert(all.end(), args.begin(), args.end());
  all.push_back(u.game);
  return runreport(u.dir, all);
}

Value reportjson(const TestUniverse& u, const std::string& kind,
                 const std::vector<std::string>& args) {
  const RunResult r = runjsonreport(u, kind, args);
  // These are EXPECT checks because GoogleTest's ASSERT macros can only return from functions
  // without a result. After a failure the document is still returned, and the caller's checks run
  // on what it holds.
  EXPECT_EQ(r.status, 0) << r.err;
  Value doc;
  std::string error;
  EXPECT_TRUE(parsejson(r.out, doc, error)) << error << "\n" << r.out.substr(0, 400);
  EXPECT_EQ(text(at(doc, "kind")), kind);
  EXPECT_EQ(integer(at(doc, "sectors")), u.sectors);
  return doc;
}

std::vector<std::string> universescreens(const TestUniverse& u, const std::string& keys) {
  std::vector<std::string> args = u.size();
  args.push_back(u.game);
  return commandscreens(u.dir, args, keys);
}

std::vector<std::string> commandscreens(const std::string& dir,
                                        const std::vector<std::string>& args,
                                        const std::string& keys) {
  // The leading Enter leaves the statistics screen, and the final "0" ends the program once the
  // caller's keys are used up.
  const RunResult r = runwarpnav(dir, args, "\n" + keys + "0\n");
  std::vector<std::string> pages = r.pages();
  std::vector<std::string> screens;
  // Page 0 is the statistics screen, so the pages start at 1 and screens[0] belongs to the
  // caller's first command.
  for (size_t k = 1; k < pages.size(); ++k) screens.push_back(pagerows(pages[k], 12, 25));
  return screens;
}

std::string pagekeys(int pages) {
  // Backspace: any key at a pause, and nothing at the menu's question once the pages run out
  // (where Enter would open the help screen).
  return std::string(static_cast<size_t>(pages), '\x7f');
}

std::vector<ScreenPocket> screenpockets(const std::vector<std::string>& screens) {
  // The screen puts the sector last: "3,-:512" is sector 512 at depth 3 without a port, stored
  // with class 0.
  static const std::regex entry(R"((\d+),([1-8]|-):(\d+))");
  std::vector<ScreenPocket> found;
  for (const auto& s : screens)
    for (std::sregex_iterator it(s.begin(), s.end(), entry), end; it != end; ++it)
      found.push_back(ScreenPocket{std::stoi((*it)[3]), std::stoi((*it)[1]),
                                   (*it)[2] == "-" ? 0 : std::stoi((*it)[2])});
  return found;
}

std::vector<std::pair<int, int>> screenoneway(const std::vector<std::string>& screens) {
  // "12 »1» 40" becomes the pair 12 and 40. The 1 between the arrows is part of the pattern and
  // not captured.
  static const std::regex entry(R"((\d+) »1» (\d+))");
  std::vector<std::pair<int, int>> found;
  for (const auto& s : screens)
    for (std::sregex_iterator it(s.begin(), s.end(), entry), end; it != end; ++it)
      found.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  return found;
}

ScreenClasses screenclasses(const std::string& screen) {
  static const std::regex heading(R"(Scan of class (\d+) ports\.)");
  ScreenClasses c;
  std::smatch m;
  std::string rest = screen;
  if (std::regex_search(screen, m, heading)) {
    c.portclass = std::stoi(m[1]);
    // The heading must be cut off, since numbers() would stop at its first word. When it has
    // scrolled away the screen is read from its top.
    rest = m.suffix();
  }
  c.sectors = numbers(rest);
  return c;
}

ScreenCourse screencourse(const std::string& screen) {
  ScreenCourse c;
  const size_t at = screen.find("Distance:  ");
  if (at == std::string::npos) return c;
  // 11 is the length of the label with its two blanks.
  std::istringstream in(screen.substr(at + 11));
  in >> c.distance;
  std::string line, path;
  // Drops what is left of the distance's line, so that the path starts with the next row.
  std::getline(in, line);
  // The path wraps at the screen's edge: its rows joined give it back whole.
  while (std::getline(in, line)) path += line;
  // The arrow takes two bytes in UTF-8, and one blank replaces both: "1»328»998" becomes "1 328
  // 998". This comes after the joining, so a number split between two rows is whole again.
  for (size_t p; (p = path.find("»")) != std::string::npos;) path.replace(p, 2, " ");
  c.path = numbers(path);
  return c;
}

ScreenSector screensector(const std::string& screen) {
  static const std::regex klass(R"(\(class (\d)\))");
  static const std::regex goods(R"((Buying|Selling)\s+(\d+)\s+(\d+)%)");
  ScreenSector s;
  std::smatch m;
  if (std::regex_search(screen, m, klass)) s.portclass = std::stoi(m[1]);
  int k = 0;
  // The goods rows are matched in screen order, and k stops at 3 because that is the size of the
  // array.
  for (std::sregex_iterator it(screen.begin(), screen.end(), goods), end; it != end && k < 3;
       ++it, ++k)
    s.goods[k] = ScreenGoods{(*it)[1] == "Buying", std::stoi((*it)[2]), std::stoi((*it)[3])};
  std::istringstream in(screen);
  std::string line;
  while (std::getline(in, line)) {
    // This line is what marks a sector as explored, so without it `explored` stays false and the
    // warps stay empty. The offsets 11, 11 and 10 are the lengths of the three labels.
    if (line.starts_with("Warps out: ")) {
      s.explored = true;
      s.warps = numbers(line.substr(11));
    } else if (line.starts_with("Warps in:  ")) {
      s.incoming = numbers(line.substr(11));
    } else if (line.starts_with("*** Note: ")) {
      s.notes.push_back(line.substr(10));
    }
  }
  return s;
}

std::pair<int, int> screenstats(const std::string& screen) {
  static const std::regex counts(R"(You have explored (\d+) sectors and (\d+) ports\.)");
  std::smatch m;
  if (!std::regex_search(screen, m, counts)) return {-1, -1};
  return {std::stoi(m[1]), std::stoi(m[2])};
}

namespace {

// Characters (not bytes) of a UTF-8 row.
size_t columns(std::string_view row) {
  size_t n = 0;
  // UTF-8 continuation bytes have 10 as their top two bits and are not counted, so "»1»" is five
  // bytes but three columns.
  for (char c : row) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::vector<std::vector<std::string>> screenlines(const std::vector<std::string>& screens,
                                                  bool (*startsline)(std::string_view row)) {
  std::vector<std::vector<std::string>> pages;
  for (const auto& screen : screens) {
    // A page is added even if no line starts on it, so the result has one entry for each screen.
    auto& lines = pages.emplace_back();
    std::istringstream in(screen);
    for (std::string row; std::getline(in, row);) {
      if (row.empty()) continue;
      // A row that starts no line is joined after padding the one above. At a width of 80, a line
      // of 78 columns gets two blanks first, which the screen's text had lost. The cap keeps the
      // subtraction from wrapping when a joined line is already wider.
      if (startsline(row)) {
        lines.push_back(row);
      } else if (!lines.empty()) {
        // The row above filled the screen's width, trailing blanks included.
        lines.back() +=
            std::string(kScreenWidth - std::min<size_t>(columns(lines.back()), kScreenWidth), ' ') +
            row;
      }
    }
  }
  return pages;
}

bool screenroute(const std::string& line, ScreenRoute& out) {
  static const std::regex whole(
      R"(((?: *\d+ (?:«|»)[foe](?:«|») \d+ *)+)(Distance: (\d+)|You are already there!|Cannot compute distance\.)?)");
  static const std::regex entry(R"((\d+) («|»)([foe])(?:«|») (\d+))");
  std::smatch m;
  if (!std::regex_match(line, m, whole)) return false;
  // Filled apart and copied only at the end, so a line that does not match leaves the caller's
  // `out` as it was.
  ScreenRoute r;
  // The iterator keeps pointing into the text it searches, so the entries need a string that lives
  // as long as the loop.
  const std::string entries = m[1];
  for (std::sregex_iterator it(entries.begin(), entries.end(), entry), end; it != end; ++it) {
    // The arrow gives the direction: "12 «f« 40" adds f to `toa`, and "12 »o» 40" adds o to `tob`.
    // The pair is taken from each entry in turn, so the last one stays.
    r.a = std::stoi((*it)[1]);
    r.b = std::stoi((*it)[4]);
    ((*it)[2] == "«" ? r.toa : r.tob) += (*it)[3].str();
  }
  if (m[3].matched)
    r.distance = std::stoi(m[3]);
  else if (m[2] == "You are already there!")
    r.distance = 0;
  else if (m[2].matched)
    r.distance = -1;
  out = r;
  return true;
}

bool screenhome(const std::string& line, ScreenHome& out) {
  static const std::regex whole(R"(Sector +(\d+) \((\d+)« (\d+)»\), (\d+) to Terra(.*)\.)");
  // For ", 7 to 300, 9 to Starport, class 3" the pieces give the pair (300, 7), a Starport
  // distance of 9 and class 3. The screen puts the distance first and the stored pair puts the
  // sector first.
  static const std::regex piece(R"(, (\d+) to (\d+|Starport)|, class (\d))");
  std::smatch m;
  if (!std::regex_match(line, m, whole)) return false;
  ScreenHome h;
  h.sector = std::stoi(m[1]);
  h.incoming = std::stoi(m[2]);
  h.warps = std::stoi(m[3]);
  h.terra = std::stoi(m[4]);
  const std::string rest = m[5];
  for (std::sregex_iterator it(rest.begin(), rest.end(), piece), end; it != end; ++it) {
    const std::smatch& p = *it;
    if (p[3].matched)
      h.portclass = std::stoi(p[3]);
    else if (p[2] == "Starport")
      h.starport = std::stoi(p[1]);
    else
      h.class0.emplace_back(std::stoi(p[2]), std::stoi(p[1]));
  }
  out = h;
  return true;
}

bool screennear(const std::string& line, ScreenNear& out) {
  static const std::regex whole(
      R"(Sector +(\d+) (?:is a pocket|contains a class (\d) port|is unexplored), +(\d+) warps? away\.)");
  std::smatch m;
  if (!std::regex_match(line, m, whole)) return false;
  // "Sector 45 contains a class 3 port, 1 warp away." gives 45, 1 and 3. The class group takes no
  // part for a pocket or an unexplored sector, and the class is then 0.
  out = ScreenNear{std::stoi(m[1]), std::stoi(m[3]), m[2].matched ? std::stoi(m[2]) : 0};
  return true;
}

bool screengroup(const std::string& line, std::vector<int>& out) {
  // At least one number is required, so "()" is no group. The brackets stay outside the captured
  // part because numbers() would stop at the first of them.
  static const std::regex whole(R"(\((\d+(?: +\d+)*)\))");
  std::smatch m;
  if (!std::regex_match(line, m, whole)) return false;
  out = numbers(m[1]);
  return true;
}

}  // namespace warpnav::test
