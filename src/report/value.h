// The result model of the reports: values that are null, bool, integer, string, a list of values
// or a record of named fields, as JSON has them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace warpnav {

struct Value;
struct Field;
// A list of values: a path, a group of sectors, a pair [x, y].
using List = std::vector<Value>;
// Named fields in the order they are written.
using Record = std::vector<Field>;

struct Value {
  std::variant<std::monostate, bool, long long, std::string, List, Record> data;
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data(b) {}
  Value(int n) : data(static_cast<long long>(n)) {}
  Value(long n) : data(static_cast<long long>(n)) {}
  Value(long long n) : data(n) {}
  Value(std::string s) : data(std::move(s)) {}
  Value(const char* s) : data(std::string(s)) {}
  Value(List l) : data(std::move(l)) {}
  Value(Record r) : data(std::move(r)) {}
  bool isnull() const { return std::holds_alternative<std::monostate>(data); }
};

struct Field {
  std::string name;
  Value value;
};

// A list of sector numbers (any integer container).
template <typename Numbers>
Value numberlist(const Numbers& numbers) {
  List l;
  l.reserve(numbers.size());
  for (auto n : numbers) l.emplace_back(static_cast<long long>(n));
  return l;
}
// Code page 437 text (the notes) as a UTF-8 string value.
Value cp437value(std::string_view text);
// The field `name` of `record` (a dotted path such as "port.class" looks into nested records), or
// null when there is none.
const Value* findfield(const Record& record, std::string_view name);

}  // namespace warpnav
