// The writers: JSON escaping, CSV quoting and text alignment over the result model.
#include "report/write.h"

#include <algorithm>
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

std::string itemvalue(const Value& v, char separator);

std::string recordcell(const Record& r) {
  std::string s;
  for (const Field& f : r) {
    if (!s.empty()) s += ' ';
    s += f.name + "=" + itemvalue(f.value, ',');
  }
  return s;
}

std::string itemvalue(const Value& v, char separator) {
  if (v.isnull()) return {};
  if (const auto* b = std::get_if<bool>(&v.data)) return *b ? "true" : "false";
  if (const auto* n = std::get_if<long long>(&v.data)) return std::to_string(*n);
  if (const auto* s = std::get_if<std::string>(&v.data)) return *s;
  if (const auto* l = std::get_if<List>(&v.data)) {
    std::string s;
    for (size_t i = 0; i < l->size(); ++i) {
      if (i) s += separator;
      s += itemvalue((*l)[i], ',');
    }
    return s;
  }
  return recordcell(std::get<Record>(v.data));
}

std::vector<std::string> columnsof(const Document& doc) {
  if (!doc.columns.empty() || doc.results.empty()) return doc.columns;
  std::vector<std::string> names;
  for (const Field& f : doc.results.front()) names.push_back(f.name);
  return names;
}

// The cells of every result under `columns`, the header first.
std::vector<std::vector<std::string>> table(const Document& doc,
                                            const std::vector<std::string>& columns) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(doc.results.size() + 1);
  rows.push_back(columns);
  for (const Record& r : doc.results) {
    auto& row = rows.emplace_back();
    row.reserve(columns.size());
    for (const auto& name : columns) {
      const Value* v = findfield(r, name);
      row.push_back(v ? cellvalue(*v) : std::string());
    }
  }
  return rows;
}

bool isnumber(const Value* v) {
  return v && std::holds_alternative<long long>(v->data);
}

}  // namespace

std::string cellvalue(const Value& value) {
  return itemvalue(value, ' ');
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
  std::string out;
  for (const auto& row : table(doc, columnsof(doc))) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += ',';
      const std::string& cell = row[i];
      if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        out += cell;
        continue;
      }
      out += '"';
      for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}

std::string writetext(const Document& doc) {
  const std::vector<std::string> columns = columnsof(doc);
  auto rows = table(doc, columns);
  // A cell is one line of the table: line breaks and other control bytes show as blanks.
  for (auto& row : rows)
    for (auto& cell : row)
      for (char& c : cell)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  // Columns of numbers align right; a cell's width counts characters, not UTF-8 bytes.
  auto width = [](const std::string& s) {
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  };
  std::vector<size_t> widths(columns.size(), 0);
  std::vector<bool> right(columns.size(), false);
  for (size_t k = 0; k < columns.size(); ++k) {
    for (const auto& row : rows) widths[k] = std::max(widths[k], width(row[k]));
    for (const Record& r : doc.results)
      if (const Value* v = findfield(r, columns[k]); v && !v->isnull()) {
        right[k] = isnumber(v);
        break;
      }
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (size_t k = 0; k < row.size(); ++k) {
      if (k) line += "  ";
      const std::string pad(widths[k] - width(row[k]), ' ');
      line += right[k] ? pad + row[k] : row[k] + pad;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace warpnav
