// The result model of the reports: values that are null, bool, integer, string, a list of values
// (or of plain numbers) or a record of named fields, as JSON has them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace warpnav {

struct Value;
struct Field;
// A list of values: a path, a group of sectors, a pair [x, y].
using List = std::vector<Value>;
// Named fields in the order they are written.
using Record = std::vector<Field>;
// A list of numbers kept as plain ints, written as a List of those numbers is: a list of
// sectors costs 4 bytes a number, not a Value each.
using Numbers = std::vector<int>;

// Its constructors are defined after Field: the variant's need a complete Field (clang insists).
struct Value {
  std::variant<std::monostate, bool, long long, std::string, List, Record, Numbers> data;
  Value();
  Value(std::nullptr_t);
  Value(bool b);
  Value(int n);
  Value(long n);
  Value(long long n);
  Value(std::string s);
  Value(const char* s);
  Value(List l);
  Value(Record r);
  Value(Numbers n);
  bool isnull() const { return std::holds_alternative<std::monostate>(data); }
};

struct Field {
  std::string name;
  Value value;
};

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : data(b) {}
inline Value::Value(int n) : data(static_cast<long long>(n)) {}
inline Value::Value(long n) : data(static_cast<long long>(n)) {}
inline Value::Value(long long n) : data(n) {}
inline Value::Value(std::string s) : data(std::move(s)) {}
inline Value::Value(const char* s) : data(std::string(s)) {}
inline Value::Value(List l) : data(std::move(l)) {}
inline Value::Value(Record r) : data(std::move(r)) {}
inline Value::Value(Numbers n) : data(std::move(n)) {}

// A list of sector numbers (any container of integers that fit an int).
template <typename Container>
Value numberlist(const Container& numbers) {
  Numbers l;
  l.reserve(numbers.size());
  for (auto n : numbers) l.push_back(static_cast<int>(n));
  return l;
}
// Code page 437 text (the notes) as a UTF-8 string value.
Value cp437value(std::string_view text);
// The field `name` of `record` (a dotted path such as "port.class" looks into nested records), or
// null when there is none.
const Value* findfield(const Record& record, std::string_view name);

}  // namespace warpnav
