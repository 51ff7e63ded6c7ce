// The three ways a report is written: one JSON document, CSV (RFC 4180) and aligned text.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/value.h"

namespace warpnav {

// One answer as it is written.
struct Document {
  std::string game;  // the game's name without its directory
  int sectors = 0;
  std::string kind;
  Record query;  // the kind's options as given, typed
  std::vector<Record> results;
  // The table columns of CSV and text: field names, dotted for a field of a nested record
  // ("port.class"); empty: the first result's fields.
  std::vector<std::string> columns;
};

// {"game": ..., "sectors": ..., "kind": ..., "query": {...}, "results": [...]}, one result a line.
std::string writejson(const Document& doc);
// The same document with `count` results, result i appended by result(out, i) as one JSON
// object: for kinds that write their results without records. `room`: the bytes to reserve, when
// the caller can tell about how long the document is.
std::string writejson(const Document& doc, size_t count,
                      const std::function<void(std::string& out, size_t i)>& result,
                      size_t room = 0);
// A kind's own JSON writer for its answer, made beforehand: the document of `doc` with the
// answer's results.
using JsonWriter = std::function<std::string(const Document& doc)>;
// One JSON object written field by field as writejson writes a record: names are plain words
// (never escaped), numbers and lists of numbers or of pairs of numbers. Close it with close().
class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { buf_[used_++] = '{'; }
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;
  ~JsonObject() { flush(); }
  void number(std::string_view field, long long n);
  void numbers(std::string_view field, std::span<const int> list);
  void pairs(std::string_view field, std::span<const std::pair<int, int>> list);
  void close();

 private:
  // Appends `"field": ` and what write(p) writes at p, at most `most` bytes, returning its end.
  // The object is made in a buffer of its own, appended to the document when it is full and when
  // the object is closed.
  template <typename Write>
  void field(std::string_view field, size_t most, Write&& write);
  void flush() {
    out_.append(buf_, used_);
    used_ = 0;
  }
  std::string& out_;
  bool first_ = true;
  size_t used_ = 0;
  char buf_[2048];
};
// A header line of the column names, then a line per result, lines ended by CR LF.
std::string writecsv(const Document& doc);
// The same as columns aligned with blanks (numbers to the right), lines ended by LF.
std::string writetext(const Document& doc);
// The table of the text writer, made cell by cell: the header from the column names, then each
// result's cells in the columns' order, each appended to cells() and ended by close(). For kinds
// that lay out their own cells; the text is what writetext makes of the same cells.
class TextTable {
 public:
  enum class CellKind { null, number, text };  // what the cell's value is
  TextTable(const std::vector<std::string>& columns, size_t rows);
  std::string& cells() { return cells_; }
  // Ends the cell appended since the last close. `ascii`: the caller knows it holds printable
  // ASCII only (a number, a fixed word), so it is not looked through.
  void close(CellKind kind, bool ascii = false);
  std::string finish();

 private:
  size_t columns_;
  size_t column_ = 0;  // the column of the next cell
  bool header_ = true;
  std::string cells_;           // every cell's text, one after the other
  std::vector<uint32_t> ends_;  // where each cell ends in cells_ (a table is under 4 GiB)
  std::vector<uint32_t> cellwidths_;
  std::vector<size_t> widths_;
  std::vector<bool> filled_, right_, decided_;
};

// Appends `s` as a JSON string, quoted, its quotes, backslashes and control bytes escaped.
void jsonstring(std::string& out, std::string_view s);

// One value as a table cell: null is empty, a list its items separated by blanks (an item that
// is itself a list: its items joined by commas).
std::string cellvalue(const Value& value);

}  // namespace warpnav
