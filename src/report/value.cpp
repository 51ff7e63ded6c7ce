// The result model's helpers: code page 437 text as UTF-8, fields found by name.
#include "report/value.h"

#include "platform/cp437.h"

namespace warpnav {

Value cp437value(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    // Where plain char is signed, 0x82 would be -126 and pass the ASCII test below.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      s += c;
    else
      appendutf8(s, cp437touni(byte));
  }
  return s;
}

// Recurses one level per dot: "port.class" finds "port", then looks for "class" inside it. The
// first field matching the head decides; if it holds no record, the result is null.
const Value* findfield(const Record& record, std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view head = name.substr(0, dot);
  for (const Field& f : record) {
    if (f.name != head) continue;
    if (dot == std::string_view::npos) return &f.value;
    const auto* nested = std::get_if<Record>(&f.value.data);
    return nested ? findfield(*nested, name.substr(dot + 1)) : nullptr;
  }
  return nullptr;
}

}  // namespace warpnav
