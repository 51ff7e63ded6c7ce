// The writers: JSON escaping, CSV quoting and text alignment over the result model.
#include "report/write.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace warpnav {
namespace {

// True for the bytes a JSON string writes escaped.
bool jsonescaped(unsigned char byte) {
  return byte == '"' || byte == '\\' || byte < 0x20 || byte == 0x7F;
}

void appendnumber(std::string& out, long long n) {
  char buf[24];
  out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
}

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
  struct Visit {
    std::string& out;
    void operator()(std::monostate) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    void operator()(long long n) { appendnumber(out, n); }
    void operator()(const std::string& s) { jsonstring(out, s); }
    void operator()(const List& l) {
      out += '[';
      for (size_t i = 0; i < l.size(); ++i) {
        if (i) out += ", ";
        jsonvalue(out, l[i]);
      }
      out += ']';
    }
    void operator()(const Record& r) { jsonrecord(out, r); }
    void operator()(const Numbers& l) {
      out += '[';
      for (size_t i = 0; i < l.size(); ++i) {
        if (i) out += ", ";
        appendnumber(out, l[i]);
      }
      out += ']';
    }
  };
  std::visit(Visit{out}, v.data);
}

// Appends a value as a cell shows it: the items of a list separated by `separator` (a list
// inside a list: by commas), a record as name=value pairs separated by blanks.
void appenditem(std::string& out, const Value& v, char separator) {
  if (const auto* b = std::get_if<bool>(&v.data)) {
    out += *b ? "true" : "false";
  } else if (const auto* n = std::get_if<long long>(&v.data)) {
    appendnumber(out, *n);
  } else if (const auto* s = std::get_if<std::string>(&v.data)) {
    out += *s;
  } else if (const auto* l = std::get_if<List>(&v.data)) {
    for (size_t i = 0; i < l->size(); ++i) {
      if (i) out += separator;
      appenditem(out, (*l)[i], ',');
    }
  } else if (const auto* r = std::get_if<Record>(&v.data)) {
    for (size_t i = 0; i < r->size(); ++i) {
      if (i) out += ' ';
      out += (*r)[i].name;
      out += '=';
      appenditem(out, (*r)[i].value, ',');
    }
  } else if (const auto* l = std::get_if<Numbers>(&v.data)) {
    for (size_t i = 0; i < l->size(); ++i) {
      if (i) out += separator;
      appendnumber(out, (*l)[i]);
    }
  }
}

void appendcell(std::string& out, const Value& v) {
  appenditem(out, v, ' ');
}

std::vector<std::string> columnsof(const Document& doc) {
  if (!doc.columns.empty() || doc.results.empty()) return doc.columns;
  std::vector<std::string> names;
  for (const Field& f : doc.results.front()) names.push_back(f.name);
  return names;
}

// The field `name` of `r`, looked for first at `hint` (the results of a kind have their fields in
// one order, so the place found in the first result is the place in every other).
const Value* lookup(const Record& r, const std::string& name, size_t& hint) {
  if (hint < r.size() && r[hint].name == name) return &r[hint].value;
  for (size_t k = 0; k < r.size(); ++k)
    if (r[k].name == name) {
      hint = k;
      return &r[k].value;
    }
  return findfield(r, name);
}

// Calls cell(row, column, text) for every cell of the table, the header's first (row 0), each
// cell's text made into one reused buffer: the cells are never all kept at once.
template <typename Cell>
void eachcell(const Document& doc, const std::vector<std::string>& columns, Cell&& cell) {
  for (size_t k = 0; k < columns.size(); ++k) cell(size_t{0}, k, columns[k]);
  std::vector<size_t> hints(columns.size(), 0);
  std::string text;
  for (size_t row = 0; row < doc.results.size(); ++row)
    for (size_t k = 0; k < columns.size(); ++k) {
      const Value* v = lookup(doc.results[row], columns[k], hints[k]);
      text.clear();
      if (v) appendcell(text, *v);
      cell(row + 1, k, text);
    }
}

bool isnumber(const Value* v) {
  return v && std::holds_alternative<long long>(v->data);
}

}  // namespace

void jsonstring(std::string& out, std::string_view s) {
  out += '"';
  // Runs of bytes that need no escape are appended whole.
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if (!jsonescaped(byte)) continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += s[i];
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", byte);
      out += buf;
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

std::string cellvalue(const Value& value) {
  std::string s;
  appendcell(s, value);
  return s;
}

std::string writejson(const Document& doc) {
  return writejson(doc, doc.results.size(),
                   [&doc](std::string& out, size_t i) { jsonrecord(out, doc.results[i]); });
}

std::string writejson(const Document& doc, size_t count,
                      const std::function<void(std::string& out, size_t i)>& result, size_t room) {
  std::string out;
  out.reserve(room);
  out += "{\"game\": ";
  jsonstring(out, doc.game);
  out += ", \"sectors\": " + std::to_string(doc.sectors) + ", \"kind\": ";
  jsonstring(out, doc.kind);
  out += ", \"query\": ";
  jsonrecord(out, doc.query);
  out += ", \"results\": [";
  for (size_t i = 0; i < count; ++i) {
    out += i ? ",\n  " : "\n  ";
    result(out, i);
  }
  out += count == 0 ? "]}\n" : "\n]}\n";
  return out;
}

// Each field is made in place: in the object's buffer, or at the end of the document when it is
// longer than the buffer (room for its longest text first, then cut to what was written).
template <typename Write>
void JsonObject::field(std::string_view field, size_t most, Write&& write) {
  most += field.size() + 6;  // , "":
  auto put = [&](char* p) {
    if (!first_) {
      *p++ = ',';
      *p++ = ' ';
    }
    first_ = false;
    *p++ = '"';
    p = std::copy(field.begin(), field.end(), p);
    *p++ = '"';
    *p++ = ':';
    *p++ = ' ';
    return write(p);
  };
  if (used_ + most > sizeof buf_) flush();
  if (most <= sizeof buf_) {
    used_ = static_cast<size_t>(put(buf_ + used_) - buf_);
    return;
  }
  const size_t at = out_.size();
  out_.resize(at + most);
  out_.resize(static_cast<size_t>(put(out_.data() + at) - out_.data()));
}

void JsonObject::close() {
  if (used_ == sizeof buf_) flush();
  buf_[used_++] = '}';
  flush();
}

void JsonObject::number(std::string_view name, long long n) {
  field(name, 20, [n](char* p) { return std::to_chars(p, p + 20, n).ptr; });
}

void JsonObject::numbers(std::string_view name, std::span<const int> list) {
  // "[", "]", and ", " and at most 11 characters a number.
  field(name, 2 + list.size() * 13, [list](char* p) {
    *p++ = '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) {
        *p++ = ',';
        *p++ = ' ';
      }
      p = std::to_chars(p, p + 11, list[i]).ptr;
    }
    *p++ = ']';
    return p;
  });
}

void JsonObject::pairs(std::string_view name, std::span<const std::pair<int, int>> list) {
  // "[", "]", and ", [", ", ", "]" and two numbers a pair.
  field(name, 2 + list.size() * 28, [list](char* p) {
    *p++ = '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) {
        *p++ = ',';
        *p++ = ' ';
      }
      *p++ = '[';
      p = std::to_chars(p, p + 11, list[i].first).ptr;
      *p++ = ',';
      *p++ = ' ';
      p = std::to_chars(p, p + 11, list[i].second).ptr;
      *p++ = ']';
    }
    *p++ = ']';
    return p;
  });
}

std::string writecsv(const Document& doc) {
  const std::vector<std::string> columns = columnsof(doc);
  std::string out;
  // A field holds no control byte but the line breaks a quoted one may hold (RFC 4180): the
  // others show as blanks, as in the text format.
  auto control = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\r' && c != '\n') || byte == 0x7F;
  };
  eachcell(doc, columns, [&](size_t, size_t k, const std::string& cell) {
    if (k) out += ',';
    const bool quoted = cell.find_first_of(",\"\r\n") != std::string::npos;
    if (!quoted && std::none_of(cell.begin(), cell.end(), control)) {
      out += cell;
    } else {
      if (quoted) out += '"';
      for (char c : cell) {
        if (c == '"') out += '"';
        out += control(c) ? ' ' : c;
      }
      if (quoted) out += '"';
    }
    if (k + 1 == columns.size()) out += "\r\n";
  });
  return out;
}

TextTable::TextTable(const std::vector<std::string>& columns, size_t rows)
    : columns_(columns.size()),
      widths_(columns.size(), 0),
      filled_(columns.size(), rows == 0),
      right_(columns.size(), false),
      decided_(columns.size(), false) {
  ends_.reserve((rows + 1) * columns_);
  // Most cells are short: room for eight bytes each, which is only touched as it is used.
  cells_.reserve((rows + 1) * columns_ * 8);
  cellwidths_.reserve(ends_.capacity());
  for (const std::string& name : columns) {
    cells_ += name;
    close(CellKind::text);
  }
  header_ = false;
}

void TextTable::close(CellKind kind, bool ascii) {
  const size_t k = column_;
  column_ = column_ + 1 == columns_ ? 0 : column_ + 1;
  const size_t start = ends_.empty() ? 0 : ends_.back();
  size_t w = 0, i = ascii ? cells_.size() : start;
  if (ascii) w = cells_.size() - start;
  // A cell is one line of the table: line breaks and other control bytes show as blanks. Its
  // width counts characters, not UTF-8 bytes. Eight bytes at a time while they are all
  // printable ASCII, each one character.
  for (; !ascii && i + 8 <= cells_.size(); i += 8) {
    uint64_t x;
    std::memcpy(&x, cells_.data() + i, 8);
    constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
    const uint64_t del = x ^ (0x7F * kOnes);
    if (((x | ((x - 0x20 * kOnes) & ~x) | ((del - kOnes) & ~del)) & kHigh) != 0) break;
    w += 8;
  }
  for (; i < cells_.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cells_[i]);
    w += (byte & 0xC0) != 0x80;
    if (byte < 0x20 || byte == 0x7F) cells_[i] = ' ';
  }
  if (cells_.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("text table");
  ends_.push_back(static_cast<uint32_t>(cells_.size()));
  cellwidths_.push_back(static_cast<uint32_t>(w));
  widths_[k] = std::max(widths_[k], w);
  if (header_) return;
  if (cells_.size() > start) filled_[k] = true;
  // Columns of numbers align right: those whose first value that is not null is a number.
  if (!decided_[k] && kind != CellKind::null) {
    decided_[k] = true;
    right_[k] = kind == CellKind::number;
  }
}

std::string TextTable::finish() {
  const size_t ncolumns = columns_;
  const size_t rows = ncolumns ? ends_.size() / ncolumns : 0;
  std::string out;
  // A column empty in every result says nothing to a reader: it is left out (not so in CSV,
  // whose columns a program counts on). Results all empty keep every column.
  if (std::find(filled_.begin(), filled_.end(), true) == filled_.end())
    filled_.assign(filled_.size(), true);
  size_t first = ncolumns, last = 0;
  for (size_t k = 0; k < ncolumns; ++k)
    if (filled_[k]) {
      first = std::min(first, k);
      last = k;
    }
  // The lines are written through a pointer into room for every cell, its padding and the line
  // ends, then cut to what was written (the blanks taken off the lines' ends).
  size_t room = cells_.size() + rows;
  for (size_t cell = 0, k = 0; cell < ends_.size(); ++cell, k = k + 1 == ncolumns ? 0 : k + 1)
    if (filled_[k])
      room += (k != first ? 2 : 0) + (right_[k] || k != last ? widths_[k] - cellwidths_[cell] : 0);
  out.resize(room);
  char* const base = out.data();
  char* at = base;
  char* linestart = base;
  size_t cell = 0, start = 0;
  for (size_t row = 0; row < rows; ++row)
    for (size_t k = 0; k < ncolumns; ++k, start = ends_[cell++]) {
      if (!filled_[k]) continue;
      if (k != first) {
        at[0] = at[1] = ' ';
        at += 2;
      }
      const size_t pad = widths_[k] - cellwidths_[cell];
      if (right_[k]) {
        std::memset(at, ' ', pad);
        at += pad;
      }
      std::memcpy(at, cells_.data() + start, ends_[cell] - start);
      at += ends_[cell] - start;
      // The last column's blanks would only be taken off again.
      if (!right_[k] && k != last) {
        std::memset(at, ' ', pad);
        at += pad;
      }
      if (k == last) {
        while (at > linestart && at[-1] == ' ') --at;
        *at++ = '\n';
        linestart = at;
      }
    }
  out.resize(static_cast<size_t>(at - base));
  return out;
}

std::string writetext(const Document& doc) {
  const std::vector<std::string> columns = columnsof(doc);
  TextTable table(columns, doc.results.size());
  std::vector<size_t> hints(columns.size(), 0);
  for (const Record& r : doc.results)
    for (size_t k = 0; k < columns.size(); ++k) {
      const Value* v = lookup(r, columns[k], hints[k]);
      if (v) appendcell(table.cells(), *v);
      if (!v || v->isnull())
        table.close(TextTable::CellKind::null, true);
      else if (isnumber(v))
        table.close(TextTable::CellKind::number, true);
      else
        table.close(TextTable::CellKind::text);
    }
  return table.finish();
}

}  // namespace warpnav
