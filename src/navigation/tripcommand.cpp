// Command 14: the trip's questions on the input line, their checks, and the trip in the output
// window, wrapped between sectors and paged like the other listings.
#include <cinttypes>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "navigation/trip.h"
#include "platform/console/console.h"
#include "ui/input.h"
#include "ui/pager.h"
#include "ui/pause.h"

namespace warpnav {
namespace {

// The sector lists may be long: as long a reply as the line reader takes.
constexpr size_t kListReply = kMaxReply + 1;
// How many other equally short trips the screen shows.
constexpr int kShownAlternatives = 3;

// Colours of the trip: the arrows as command 7 draws them, the stops and the destination, and
// the sectors where another course leaves the first one.
constexpr int kPlain = 7;
constexpr int kArrow = 2;
constexpr int kStop = 14;
constexpr int kLeaves = 11;

// Rows of the output window. A piece is never split: one that does not fit on the row starts the
// next. After every 13 rows the page pause; Esc or q there ends the listing.
class Rows {
 public:
  // Writes the pieces, each in its colour, as one unit.
  bool put(std::initializer_list<std::pair<std::string_view, int>> pieces) {
    int width = 0;
    for (const auto& p : pieces) width += static_cast<int>(p.first.size());
    if (column_ > 0 && column_ + width > kScreenWidth && !end()) return false;
    for (const auto& [text, colour] : pieces) {
      textcolor(colour);
      cputs(text);
    }
    textcolor(kPlain);
    column_ += width;
    return true;
  }
  // Writes the words of `text`, a blank between them.
  bool words(std::string_view text) {
    while (!text.empty()) {
      const size_t blank = text.find(' ');
      const std::string_view word = text.substr(0, blank);
      const std::string piece = column_ > 0 ? " " + std::string(word) : std::string(word);
      if (column_ > 0 && column_ + static_cast<int>(piece.size()) > kScreenWidth) {
        if (!end()) return false;
        if (!put({{word, kPlain}})) return false;
      } else if (!put({{piece, kPlain}})) {
        return false;
      }
      text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    return true;
  }
  // Ends the row; false when the user ended the listing at the page pause.
  bool end() {
    // A row of the window's whole width has taken the cursor to the next row already.
    if (column_ < kScreenWidth) cputs("\n\r");
    column_ = 0;
    return pageline(pager_) != Page::stop;
  }

 private:
  Pager pager_;
  int column_ = 0;
};

std::string number(long long n) {
  return std::to_string(n);
}

// A course in command 7's layout, each sector in its colour, the row ended.
template <typename Colour>
bool drawcourse(Rows& rows, const SectorPath& course, Colour colour) {
  for (size_t i = 0; i + 1 < course.size(); ++i)
    if (!rows.put({{number(course[i]), colour(i)}, {"\xAF", kArrow}})) return false;
  return rows.put({{number(course.back()), colour(course.size() - 1)}}) && rows.end();
}

bool drawtrip(const Trip& trip, const TripQuery& query) {
  Rows rows;
  if (!trip.found) {
    if (!rows.words("No course from " + number(query.from) + " to " + number(query.to)) ||
        !rows.end())
      return false;
    if (!query.via.empty())
      return rows.words("No course for the leg " + number(trip.legfrom) + " > " +
                        number(trip.legto)) &&
             rows.end();
    return true;
  }
  if (query.bestorder && query.via.size() >= 2) {
    std::string order;
    for (int s : trip.order) order += (order.empty() ? "" : " ") + number(s);
    std::string line;
    if (trip.given == kNoRoute) {
      line = "Best order: " + order + "; the order given has no course.";
    } else if (trip.given == trip.distance) {
      line = "The order given is the best one.";
    } else {
      const int saved = trip.given - trip.distance;
      line = "Best order: " + order + ", " + number(saved) + (saved == 1 ? " warp" : " warps") +
             " fewer than the order given.";
    }
    if (!rows.words(line) || !rows.end()) return false;
  }
  if (!rows.words("Distance:  " + number(trip.distance)) || !rows.end()) return false;
  std::vector<bool> stop(trip.path.size(), false);
  for (size_t e : trip.legends) stop[e] = true;
  if (!drawcourse(rows, trip.path, [&](size_t i) { return stop[i] ? kStop : kPlain; }))
    return false;
  std::string count = trip.count == kCountLimit ? "more than " + std::to_string(kCountLimit)
                                                : std::to_string(trip.count);
  count += trip.count == 1 ? " course of this length." : " courses of this length.";
  if (!rows.words(count) || !rows.end()) return false;
  for (const SectorPath& other : trip.alternatives)
    if (!drawcourse(rows, other, [&](size_t i) {
          return stop[i] ? kStop : other[i] != trip.path[i] ? kLeaves : kPlain;
        }))
      return false;
  return true;
}

// Selects the output window and clears it: a long list typed at a question runs on past the
// input line into the window's first rows.
void freshwindow() {
  outputwindow();
  clrscr();
}

// Says what is wrong in the output window; the command ends there, at the loop's pause.
void refuse(const std::string& message) {
  freshwindow();
  cputs(message);
  cputs("\n\r");
}

}  // namespace

void tripcommand(const Universe& universe) {
  const SectorTable& warps = universe.warps;
  const int sectors = sectorcount(warps);
  TripQuery query;
  query.alternatives = kShownAlternatives;
  std::string error;
  if (!parsesector(prompt("From: ", kReplyBuffer, HelpKey::number), query.from, error))
    return refuse(error);
  if (auto p = checkfrom(warps, query.from)) return refuse(p->message);
  if (!parsesector(prompt("To: ", kReplyBuffer, HelpKey::number), query.to, error))
    return refuse(error);
  if (auto p = checkto(sectors, query.to)) return refuse(p->message);
  if (!parsesectors(prompt("Through (blank for none): ", kListReply, HelpKey::number), query.via,
                    error))
    return refuse(error);
  if (auto p = checkvia(sectors, query.from, query.via)) return refuse(p->message);
  if (!parsesectors(prompt("Avoid (blank for none): ", kListReply, HelpKey::number), query.avoid,
                    error))
    return refuse(error);
  if (auto p = checkavoid(sectors, query)) return refuse(p->message);
  if (query.via.size() >= 2) {
    const std::string reply = prompt("Best order of the stops (y/N): ");
    query.bestorder = !reply.empty() && (reply[0] == 'y' || reply[0] == 'Y');
  }
  freshwindow();
  drawtrip(plantrip(warps, query, &reversewarps(universe)), query);
}

}  // namespace warpnav
