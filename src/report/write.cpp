// The writers: JSON escaping, CSV quoting and text alignment over the result model.
#include "report/write.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace warpnav {
namespace {

void jsonstring(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", byte);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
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
    void operator()(long long n) { out += std::to_string(n); }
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
  };
  std::visit(Visit{out}, v.data);
}

// Appends a value as a cell shows it: the items of a list separated by `separator` (a list
// inside a list: by commas), a record as name=value pairs separated by blanks.
void appenditem(std::string& out, const Value& v, char separator) {
  if (const auto* b = std::get_if<bool>(&v.data)) {
    out += *b ? "true" : "false";
  } else if (const auto* n = std::get_if<long long>(&v.data)) {
    char buf[24];
    out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, *n).ptr - buf));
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
      out += (*r)[i].name + "=";
      appenditem(out, (*r)[i].value, ',');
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

std::string cellvalue(const Value& value) {
  std::string s;
  appendcell(s, value);
  return s;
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
    out += i ? ",\n  " : "\n  ";
    jsonrecord(out, doc.results[i]);
  }
  out += doc.results.empty() ? "]}\n" : "\n]}\n";
  return out;
}

std::string writecsv(const Document& doc) {
  const std::vector<std::string> columns = columnsof(doc);
  std::string out;
  eachcell(doc, columns, [&](size_t, size_t k, const std::string& cell) {
    if (k) out += ',';
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
      out += cell;
    } else {
      out += '"';
      for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    if (k + 1 == columns.size()) out += "\r\n";
  });
  return out;
}

std::string writetext(const Document& doc) {
  const std::vector<std::string> columns = columnsof(doc);
  // A cell is one line of the table: line breaks and other control bytes show as blanks. Its
  // width counts characters, not UTF-8 bytes. The widths come from a first pass over the cells,
  // the text from a second.
  auto width = [](const std::string& s) {
    size_t w = 0;
    for (char c : s) w += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return w;
  };
  std::vector<size_t> widths(columns.size(), 0);
  std::vector<bool> filled(columns.size(), doc.results.empty());
  eachcell(doc, columns, [&](size_t row, size_t k, const std::string& cell) {
    widths[k] = std::max(widths[k], width(cell));
    if (row > 0 && !cell.empty()) filled[k] = true;
  });
  // Columns of numbers align right.
  std::vector<bool> right(columns.size(), false);
  for (size_t k = 0; k < columns.size(); ++k)
    for (const Record& r : doc.results)
      if (const Value* v = findfield(r, columns[k]); v && !v->isnull()) {
        right[k] = isnumber(v);
        break;
      }
  std::string out;
  size_t linewidth = 1;
  for (size_t w : widths) linewidth += w + 2;
  out.reserve((doc.results.size() + 1) * linewidth);
  // A column empty in every result says nothing to a reader: it is left out (not so in CSV,
  // whose columns a program counts on). Results all empty keep every column.
  if (std::find(filled.begin(), filled.end(), true) == filled.end())
    filled.assign(filled.size(), true);
  size_t first = columns.size(), last = 0;
  for (size_t k = 0; k < columns.size(); ++k)
    if (filled[k]) {
      first = std::min(first, k);
      last = k;
    }
  size_t linestart = 0;
  eachcell(doc, columns, [&](size_t, size_t k, const std::string& cell) {
    if (!filled[k]) return;
    if (k != first) out.append(2, ' ');
    const size_t pad = widths[k] - width(cell);
    if (right[k]) out.append(pad, ' ');
    const size_t at = out.size();
    out += cell;
    for (size_t i = at; i < out.size(); ++i)
      if (static_cast<unsigned char>(out[i]) < 0x20 || out[i] == 0x7F) out[i] = ' ';
    if (!right[k]) out.append(pad, ' ');
    if (k == last) {
      while (out.size() > linestart && out.back() == ' ') out.pop_back();
      out += '\n';
      linestart = out.size();
    }
  });
  return out;
}

}  // namespace warpnav
