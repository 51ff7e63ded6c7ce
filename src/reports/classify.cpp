// Finding ports by class: reading the class from a reply and listing the sectors in order.
#include "reports/classify.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/console/console.h"
#include "ui/input.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/portclass.h"
#include "universe/text.h"

namespace warpnav {

int classofreply(std::string_view reply) {
  if (int number = readdecimal(reply)) return number;
  std::string upper;
  for (char c : reply) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t start = upper.find_first_of("BS");
  std::string_view pattern =
      start == std::string::npos ? std::string_view{} : std::string_view(upper).substr(start);
  int code = 0;
  for (size_t i = 0; i < 3; ++i)
    if (i < pattern.size() && pattern[i] == 'S') code += 4 >> i;
  return classofcode(code);
}

std::vector<int> portsofclass(const _port* world, int sectors, int wanted) {
  std::vector<int> found;
  for (int s = 1; s <= sectors; ++s) {
    const _port* port = getport(world, s);
    if (port && portclass(*port) == wanted) found.push_back(s);
  }
  return found;
}

bool classify(const _port* world, int sectors) {
  int wanted = classofreply(prompt("Port class to find:  ", kReplyBuffer, HelpKey::number));
  outputwindow();
  cprintf("Scan of class %d ports.\n\r", wanted);
  // Eight columns to an entry, ten to a row: the number right-aligned in four columns, or in as
  // many as the largest sector number has digits (five from 10,000 sectors on).
  const int width = std::max(4, static_cast<int>(std::to_string(sectors).size()));
  const std::vector<int> found = portsofclass(world, sectors, wanted);
  // Below the heading the window holds a page of rows of ten (13 on the 25-row screen), less the
  // last entry, whose wrap would scroll the heading away: a listing that fits is written whole. A
  // longer one pages by the page's rows, the heading being the first page's first, and pauses only
  // when another row follows.
  constexpr size_t kPerRow = 10;
  const int rows = pagelines();
  const bool paged = found.size() >= kPerRow * static_cast<size_t>(rows);
  Pager pager{rows};
  if (paged) pageline(pager);
  for (size_t i = 0; i < found.size(); ++i) {
    if (paged && i > 0 && i % kPerRow == 0 && pageline(pager) == Page::stop) return false;
    cprintf("%*d%*s", width, found[i], 8 - width, "");
  }
  return true;
}

}  // namespace warpnav
