// The three writers over small hand-made documents: escaping, quoting, alignment, empty answers.
#include "report/write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>

#include "report/screens.h"

namespace warpnav {
namespace {

// Checks the JSON, CSV and text writers, first against expected output spelled out by hand, then
// against slow reference writers in namespace plain that work one value or cell at a time. Tests
// start from sample() and swap in their own results and columns; sample() sets no columns, so a
// test that needs a fixed choice has to fill them in. The random test feeds the same document to
// the real and the reference text and JSON writers and expects equal bytes. The last test does the
// same for results streamed through JsonObject against the equivalent records.
Document sample() {
  Document d;
  d.game = "kesrun";
  d.sectors = 1000;
  d.kind = "demo";
  d.query = Record{{"from", 1}, {"word", "BBS"}};
  d.results = {
      Record{{"sector", 5}, {"path", numberlist(std::vector<int>{1, 2, 5})}, {"class", nullptr}},
      Record{{"sector", 12345}, {"path", List{}}, {"class", 3}},
  };
  return d;
}

TEST(ReportWriteTest, JsonDocumentHasTheFiveMembersAndOneResultALine) {
  EXPECT_EQ(
      writejson(sample()),
      "{\"game\": \"kesrun\", \"sectors\": 1000, \"kind\": \"demo\", \"query\": {\"from\": 1, "
      "\"word\": \"BBS\"}, \"results\": [\n"
      "  {\"sector\": 5, \"path\": [1, 2, 5], \"class\": null},\n"
      "  {\"sector\": 12345, \"path\": [], \"class\": 3}\n"
      "]}\n");
  // With no results the brackets close on the same line, with no line break or indent between
  // them.
  Document empty = sample();
  empty.results.clear();
  EXPECT_NE(writejson(empty).find("\"results\": []}\n"), std::string::npos);
}

TEST(ReportWriteTest, JsonEscapesQuotesBackslashesAndControlBytes) {
  Document d = sample();
  // A note as its reader keeps it (code page 437: 0xAF is », 0x01 a control byte), and a pair.
  d.results = {Record{{"text", cp437value("a \"b\" \\ c\x01\t\n\xAF")},
                      {"pairs", List{List{1, 2}, List{3, 4}}},
                      {"flag", true},
                      {"port", Record{{"buys", false}}}}};
  const std::string json = writejson(d);
  EXPECT_NE(json.find(R"({"text": "a \"b\" \\ c\u0001\u0009\u000a»", "pairs": [[1, 2], [3, 4)"
                      R"(]], "flag": true, "port": {"buys": false}})"),
            std::string::npos)
      << json;
  // Our own reader takes the document back with the same text.
  Value doc;
  std::string error;
  ASSERT_TRUE(test::parsejson(json, doc, error)) << error;
  // The text comes back as UTF-8, so the last character is compared as », not as the single code
  // page byte that went in.
  EXPECT_EQ(test::text(test::at(test::results(doc)[0], "text")), "a \"b\" \\ c\x01\t\n»");
}

TEST(ReportWriteTest, CsvQuotesOnlyTheFieldsThatNeedIt) {
  Document d = sample();
  d.columns = {"sector", "text", "path", "port.class"};
  d.results = {
      Record{{"sector", 1}, {"text", "plain"}, {"path", numberlist(std::vector<int>{1, 2})}},
      Record{{"sector", 2}, {"text", "a,b"}, {"port", Record{{"class", 4}}}},
      Record{{"sector", 3}, {"text", "say \"hi\""}, {"path", List{List{1, 2}, List{3, 4}}}},
      Record{{"sector", 4}, {"text", "two\r\nlines"}},
  };
  // A result without a named field gives an empty cell, and port.class reaches into the nested
  // record. A list of numbers is joined by blanks and needs no quotes; a list of pairs puts a
  // comma inside each pair, as in 1,2 3,4, and so is quoted. A line break inside a field is kept
  // as it stands between the quotes.
  EXPECT_EQ(writecsv(d),
            "sector,text,path,port.class\r\n"
            "1,plain,1 2,\r\n"
            "2,\"a,b\",,4\r\n"
            "3,\"say \"\"hi\"\"\",\"1,2 3,4\",\r\n"
            "4,\"two\r\nlines\",,\r\n");
}

// Regression: a note's ESC and other control bytes went out raw, inside quotes or not; a field
// holds none but a quoted field's line breaks, the others blanks as the text format shows them.
TEST(ReportWriteTest, CsvFieldsHoldNoControlBytes) {
  Document d = sample();
  d.columns = {"sector", "text"};
  d.results = {
      Record{{"sector", 1},
             {"text",
              "esc\x1b[2J\x01"
              "end"}},
      Record{{"sector", 2}, {"text", "tab\tdel\x7f, quoted"}},
      Record{{"sector", 3}, {"text", "\x1b\"q\"\r\n"}},
  };
  EXPECT_EQ(writecsv(d),
            "sector,text\r\n"
            "1,esc [2J end\r\n"
            "2,\"tab del , quoted\"\r\n"
            "3,\" \"\"q\"\"\r\n\"\r\n");
  d.columns = {"text"};
  d.results = {Record{{"text",
                       "esc\x1b[2J\x01"
                       "end"}}};
  EXPECT_EQ(writetext(d), "text\nesc [2J end\n") << "as the text format shows them";
}

TEST(ReportWriteTest, TextAlignsNumbersRightAndWordsLeft) {
  Document d = sample();
  d.columns = {"sector", "path", "class", "note"};
  d.results = {
      Record{{"sector", 5},
             {"path", numberlist(std::vector<int>{1, 2, 5})},
             {"class", nullptr},
             {"note", cp437value("\xAF here")}},
      Record{{"sector", 12345}, {"path", List{}}, {"class", 3}, {"note", "a\nb"}},
  };
  // The class column is right-aligned although its first result is null, because the first value
  // that is not null, 3, decides. The newline in "a\nb" becomes a blank, so each result stays on
  // one line.
  EXPECT_EQ(writetext(d),
            "sector  path   class  note\n"
            "     5  1 2 5         » here\n"
            " 12345             3  a b\n");
  // A column empty in every result is left out of the text, never out of the CSV.
  d.columns.push_back("missing");
  // The first result holds the field as null and the second lacks it altogether; both count as
  // empty.
  d.results[0].push_back(Field{"missing", nullptr});
  EXPECT_EQ(writetext(d),
            "sector  path   class  note\n"
            "     5  1 2 5         » here\n"
            " 12345             3  a b\n");
  EXPECT_TRUE(writecsv(d).starts_with("sector,path,class,note,missing\r\n"));
  // With no results there is nothing to judge emptiness by, so the text heading keeps the missing
  // column too.
  d.results.clear();
  EXPECT_EQ(writetext(d), "sector  path  class  note  missing\n");
  EXPECT_EQ(writecsv(d), "sector,path,class,note,missing\r\n");
}

// The writers as first written, value by value and cell by cell, kept to check the quicker ones.
namespace plain {

void jsonstring(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    // Plain char may be signed. Without the cast, UTF-8 bytes from 0x80 up would be negative, pass
    // the test for below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      // Six characters and the closing zero need seven bytes, so eight are enough for one byte's
      // escape.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", byte);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

// Declared ahead because records and values call each other to any depth.
void jsonvalue(std::string& out, const Value& v);

void jsonrecord(std::string& out, const Record& r) {
  out += '{';
  for (size_t i = 0; i < r.size(); ++i) {
    if (i) out += ", ";
    jsonstring(out, r[i].name);
    out += ": ";
    jsonvalue(out, r[i].value);
  }
  out += '}';
}

void jsonvalue(std::string& out, const Value& v) {
  if (v.isnull()) {
    out += "null";
  } else if (const auto* b = std::get_if<bool>(&v.data)) {
    out += *b ? "true" : "false";
  } else if (const auto* n = std::get_if<long long>(&v.data)) {
    out += std::to_string(*n);
  } else if (const auto* s = std::get_if<std::string>(&v.data)) {
    jsonstring(out, *s);
  } else if (const auto* l = std::get_if<List>(&v.data)) {
    out += '[';
    for (size_t i = 0; i < l->size(); ++i) {
      if (i) out += ", ";
      jsonvalue(out, (*l)[i]);
    }
    out += ']';
  } else if (const auto* numbers = std::get_if<Numbers>(&v.data)) {
    List l(numbers->begin(), numbers->end());
    jsonvalue(out, l);
  } else {
    jsonrecord(out, std::get<Record>(v.data));
  }
}

std::string writejson(const Document& doc) {
  std::string out = "{\"game\": ";
  jsonstring(out, doc.game);
  out += ", \"sectors\": " + std::to_string(doc.sectors) + ", \"kind\": ";
  jsonstring(out, doc.kind);
  out += ", \"query\": ";
  jsonrecord(out, doc.query);
  out += ", \"results\": [";
  for (size_t i = 0; i < doc.results.size(); ++i) {
    // The line break goes before each result, not after it, so the last one has no trailing comma
    // and an empty list leaves the bracket directly followed by its closing one.
    out += i ? ",\n  " : "\n  ";
    jsonrecord(out, doc.results[i]);
  }
  out += doc.results.empty() ? "]}\n" : "\n]}\n";
  return out;
}

// Works in two passes over the same cells: the first finds each column's width and whether it has
// content, the second pads and prints. Row 0 is the heading and row n is results[n - 1]. Without
// chosen columns, the first result's field names serve, so fields that appear only in later
// results are not shown.
std::string writetext(const Document& doc) {
  std::vector<std::string> columns = doc.columns;
  if (columns.empty() && !doc.results.empty())
    for (const Field& f : doc.results.front()) columns.push_back(f.name);
  auto cellof = [&](size_t row, size_t k) {
    if (row == 0) return columns[k];
    const Value* v = findfield(doc.results[row - 1], columns[k]);
    std::string cell = v ? cellvalue(*v) : std::string();
    // A tab or line break would upset the columns. Each control byte becomes exactly one blank.
    for (char& c : cell)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return cell;
  };
  auto width = [](const std::string& s) {
    size_t w = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes: » is C2 BB and counts as
    // one. Measuring and padding must share this count, or the unsigned subtraction for the pad
    // could wrap round.
    for (char c : s) w += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return w;
  };
  const size_t rows = doc.results.size() + 1;
  std::vector<size_t> widths(columns.size(), 0);
  // Without results each column starts as filled, so the heading prints whole.
  std::vector<bool> filled(columns.size(), doc.results.empty()), right(columns.size(), false);
  for (size_t row = 0; row < rows; ++row)
    for (size_t k = 0; k < columns.size(); ++k) {
      const std::string cell = cellof(row, k);
      widths[k] = std::max(widths[k], width(cell));
      if (row > 0 && !cell.empty()) filled[k] = true;
    }
  for (size_t k = 0; k < columns.size(); ++k)
    for (const Record& r : doc.results)
      if (const Value* v = findfield(r, columns[k]); v && !v->isnull()) {
        // Only the first value that is not null is looked at, so a mixed column that starts with a
        // number is right-aligned throughout, words included.
        right[k] = std::holds_alternative<long long>(v->data);
        break;
      }
  // If all columns are empty, all are shown rather than none.
  if (std::find(filled.begin(), filled.end(), true) == filled.end())
    filled.assign(filled.size(), true);
  std::string out;
  for (size_t row = 0; row < rows; ++row) {
    std::string line;
    bool firstcell = true;
    for (size_t k = 0; k < columns.size(); ++k) {
      if (!filled[k]) continue;
      if (!firstcell) line += "  ";
      firstcell = false;
      const std::string cell = cellof(row, k);
      const std::string pad(widths[k] - width(cell), ' ');
      line += right[k] ? pad + cell : cell + pad;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Trimming took the padding of the last cell and also any blanks its own text ended with. A
    // result with only empty cells becomes an empty line.
    out += line + "\n";
  }
  return out;
}

}  // namespace plain

// A random value of any shape: numbers, text with UTF-8, quotes, control bytes and blanks at
// its ends, null, lists (of lists) and nested records.
Value randomvalue(std::mt19937& rng, int depth) {
  // Characters of several bytes are single pieces, so joining pieces at random still gives valid
  // UTF-8.
  const std::string pieces[] = {"a",  " ",    "\"",       "\\",           "\x01", "\t", "\n",
                                "\r", "\x7F", "\xC2\xBB", "\xE2\x94\x80", "word", ",",  "12345678"};
  // From depth 2 on only the first four cases can be drawn, which ends the recursion.
  switch (rng() % (depth > 1 ? 4 : 7)) {
    case 0:
      return static_cast<long long>(rng() % 100000) - (rng() % 4 == 0 ? 50000 : 0);
    case 1: {
      std::string s;
      for (unsigned n = rng() % 30; n > 0; --n) s += pieces[rng() % std::size(pieces)];
      return s;
    }
    case 2:
      return Value();
    case 3:
      return rng() % 2 == 0;
    case 4:
    case 5: {
      List l;
      for (unsigned n = rng() % 5; n > 0; --n) l.push_back(randomvalue(rng, depth + 1));
      return l;
    }
    default:
      // The name class lets the column port.class find something when this record is the value of
      // port.
      return Record{{"class", randomvalue(rng, depth + 1)}, {"x", randomvalue(rng, depth + 1)}};
  }
}

// The writers give what the plain ones above give, byte for byte, on random documents: columns
// of one type and mixed, columns missing from some results or from all, nested fields by dotted
// name, and no results at all.
TEST(ReportWriteTest, TheWritersAreThePlainOnes) {
  // The fixed seed gives the same documents on each run, so a failing round number can be
  // repeated.
  std::mt19937 rng(18);
  const std::vector<std::string> names = {"sector", "text", "path", "port", "port.class", "gone"};
  for (int round = 0; round < 400; ++round) {
    Document d = sample();
    // Takes the first 0 to 6 names. With 0 the columns stay empty and the writers' own choice of
    // columns is tested.
    const size_t ncolumns = rng() % (names.size() + 1);
    for (size_t k = 0; k < ncolumns; ++k) d.columns.push_back(names[k]);
    // A column keeps one kind of value in most documents, as a kind's results do.
    const bool mixed = rng() % 3 == 0;
    std::vector<Value> typical;
    for (size_t k = 0; k < names.size(); ++k) typical.push_back(randomvalue(rng, 0));
    for (unsigned n = rng() % 12; n > 0; --n) {
      Record r;
      // Stops before the last two names: port.class is only reached through port, and gone is in
      // no result.
      for (size_t k = 0; k + 2 < names.size(); ++k) {
        if (rng() % 6 == 0) continue;
        Value v = mixed ? randomvalue(rng, 0) : typical[k];
        // Numbers still vary from row to row in an unmixed column, so widths differ; other kinds
        // repeat the typical value.
        if (!mixed && std::holds_alternative<long long>(v.data))
          v = static_cast<long long>(rng() % 30000);
        if (names[k] == "port" && rng() % 2 == 0) v = Record{{"class", randomvalue(rng, 1)}};
        r.push_back(Field{names[k], std::move(v)});
      }
      d.results.push_back(std::move(r));
    }
    EXPECT_EQ(writetext(d), plain::writetext(d)) << round;
    EXPECT_EQ(writejson(d), plain::writejson(d)) << round;
  }
}

// A result written field by field is the record writejson writes: numbers at both ends of their
// range, empty lists, lists of one and long ones, whatever room is reserved beforehand.
TEST(ReportWriteTest, AnObjectWrittenFieldByFieldIsTheRecord) {
  constexpr int kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
  struct Case {
    long long number;
    std::vector<int> numbers;
    std::vector<std::pair<int, int>> pairs;
  };
  std::vector<Case> cases = {
      {0, {}, {}},
      {-7, {5}, {{1, 2}}},
      {kLow, {kLow, kHigh, 0, -1}, {{kLow, kHigh}, {kHigh, kLow}, {0, -30000}}},
      {30000, {1, 2, 30000, 29999, 10}, {{30000, 1}, {2, 30000}}},
  };
  // Lists that fill the object's buffer part way and whole, and longer ones, written in place.
  for (int length : {60, 150, 300}) {
    Case c{kHigh, {}, {}};
    // Alternates numbers near the low end, eleven characters with the sign, with five-digit ones,
    // so the length written per number keeps changing.
    for (int i = 0; i < length; ++i) {
      c.numbers.push_back(i % 2 ? kLow + i : 29000 + i);
      c.pairs.emplace_back(kLow + i, kHigh - i);
    }
    cases.push_back(c);
  }
  // The reserved room may change how memory is obtained but not a byte of the output.
  for (size_t room : {size_t{0}, size_t{1} << 16}) {
    Document plain = sample();
    plain.results.clear();
    for (const Case& c : cases) {
      List pairs;
      // A pair is a list of two in the record form, printed as [a, b].
      for (const auto& [a, b] : c.pairs) pairs.emplace_back(List{a, b});
      plain.results.push_back(
          Record{{"n", c.number}, {"list", numberlist(c.numbers)}, {"pairs", std::move(pairs)}});
    }
    // The callback appends result i to the string. Its fields must come in the same order and
    // under the same names as in the record above, and close() comes after the last one.
    const std::string direct = writejson(
        plain, cases.size(),
        [&cases](std::string& out, size_t i) {
          JsonObject o(out);
          o.number("n", cases[i].number);
          o.numbers("list", cases[i].numbers);
          o.pairs("pairs", cases[i].pairs);
          o.close();
        },
        room);
    EXPECT_EQ(direct, writejson(plain)) << room;
  }
}

}  // namespace
}  // namespace warpnav
