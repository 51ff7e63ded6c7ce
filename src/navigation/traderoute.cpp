// Command 4: the pair tests good by good, the routes they find with their distances, the listing.
#include "navigation/traderoute.h"

#include <iterator>
#include <string>
#include <vector>

#include "navigation/route.h"
#include "platform/console/console.h"
#include "ui/input.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

constexpr int kTradeRange = 25;

struct Good {
  int16_t _port::*quantity;
  int16_t _port::*percent;
  int (*match)(const _port&, const _port&);
  // The entry when the left-hand port buys, and when the right-hand port buys.
  const char* toleft;
  const char* toright;
};

// In the order the tests run: each good first towards the left-hand port, then the other way.
// "\256" and "\257" are the code page 437 bytes of the arrows.
const Good kGoods[] = {
    {&_port::fuelore, &_port::fuelperc, fmatch, "%4d \256f\256 %-4d ", "%4d \257f\257 %-4d "},
    {&_port::organics, &_port::orgperc, omatch, "%4d \256o\256 %-4d ", "%4d \257o\257 %-4d "},
    {&_port::equipment, &_port::equiperc, ematch, "%4d \256e\256 %-4d ", "%4d \257e\257 %-4d "},
};

bool trades(const Good& good, const _port& buyer, const _port& seller, int volume, int perc) {
  return good.match(buyer, seller) && seller.*good.quantity >= volume &&
         -(buyer.*good.quantity) >= volume && buyer.*good.percent >= perc &&
         seller.*good.percent >= perc;
}

// Asks until the answer is valid. The first answer out of range says why in the output window,
// once; the window is empty again when the question is answered.
int16_t askuntil(const char* question, bool (*valid)(int, int), const std::string& why,
                 int sectors) {
  bool said = false;
  int16_t answer;
  while (!valid(answer = promptnumber(question, kMaxReply), sectors)) {
    if (said) continue;
    said = true;
    outputwindow();
    cputs(why);
    window(1, 1, kScreenWidth, screenheight());
  }
  if (said) {
    outputwindow();
    clrscr();
    window(1, 1, kScreenWidth, screenheight());
  }
  return answer;
}

// Distances from the starting sector. The first search may meet marks left from before the
// command, so it runs as a search of its own; it ends with every mark cleared, and from then on
// one table from the starting sector answers every pair with the figure a search would give.
struct StartDistances {
  SectorTable& path;
  int source;
  int searches = 0;
  std::vector<int16_t> table;

  int to(int target) {
    if (searches++ == 0) {
      _warplist route;
      const int d = findroute(path, route, getsector(path, source), target, kTradeRange);
      freeroute(route);
      resetavoid(path);
      return d;
    }
    if (table.empty()) table = distancesfrom(path, getsector(path, source), kTradeRange);
    return table[static_cast<size_t>(target - 1)];
  }
};

}  // namespace

int fmatch(const _port& one, const _port& two) {
  return one.fuelore < 0 && two.fuelore > 0;
}
int omatch(const _port& one, const _port& two) {
  return one.organics < 0 && two.organics > 0;
}
int ematch(const _port& one, const _port& two) {
  return one.equipment < 0 && two.equipment > 0;
}

std::vector<TradeRoute> findtraderoutes(SectorTable& path, const _port* ports, int perc, int volume,
                                        int source, std::vector<int>* oneway) {
  const int sectors = sectorcount(path);
  if (oneway) oneway->assign(1, 0);
  std::vector<char> used(static_cast<size_t>(sectors) + 1, 0);
  std::vector<TradeRoute> routes;
  StartDistances start{path, source, 0, {}};

  for (int p = 1; p <= sectors; ++p) {
    const _port* walked = getport(ports, p);
    if (!walked) continue;
    if (const _warp* here = getsector(path, p)) {
      for (int i = 0, n = countwarps(*here); i < n; ++i) {
        const int sector = here->warp[static_cast<size_t>(i)];
        const _port* other = getport(ports, sector);
        if (!other || sector < 0 || sector > sectors || used[static_cast<size_t>(sector)] ||
            !canwarp(getsector(path, sector), p))
          continue;
        TradeRoute route;
        int f1 = 0, f2 = 0;
        for (size_t g = 0; g < std::size(kGoods); ++g) {
          if (trades(kGoods[g], *other, *walked, volume, perc)) {
            route.goods[g] = Flow::toa;
            ++f1;
          } else if (trades(kGoods[g], *walked, *other, volume, perc)) {
            route.goods[g] = Flow::tob;
            ++f2;
          }
        }
        if (f1 == 0 || f2 == 0) {
          if (oneway) ++oneway->back();
          continue;
        }
        route.a = static_cast<int16_t>(sector);
        route.b = static_cast<int16_t>(p);
        route.aclass = portclass(*other);
        route.bclass = portclass(*walked);
        if (source != 0) {
          route.hasdistance = true;
          route.distance = start.to(sector);
        }
        routes.push_back(route);
        if (oneway) oneway->push_back(0);
      }
    }
    used[static_cast<size_t>(p)] = 1;
  }
  return routes;
}

void traderoute(SectorTable& path, const _port* ports) {
  const int sectors = sectorcount(path);
  Pager pager;
  const int perc = askuntil(
      "Minimum trade percentage: ", [](int a, int) { return a >= 0 && a <= 100; },
      "The percentage is a number from 0 to 100.", sectors);
  const int volume = askuntil(
      "Minimum trade volume: ", [](int a, int) { return a >= 0; },
      "The volume is a number from 0 up.", sectors);
  const int source = askuntil(
      "Starting sector [none]: ", [](int a, int n) { return a >= 0 && a <= n; },
      "The starting sector is 0 for none, or 1 to " + std::to_string(sectors) + ".", sectors);
  outputwindow();
  textcolor(7);
  // Only routes are drawn; each pair that trades one way only erases the cursor's line (the lines
  // below move up), so that nothing else is left on a route's line.
  std::vector<int> oneway;
  const std::vector<TradeRoute> routes =
      findtraderoutes(path, ports, perc, volume, source, &oneway);
  const auto erase = [](int pairs) {
    for (int i = 0; i < pairs; ++i) delline();
  };
  for (size_t r = 0; r < routes.size(); ++r) {
    const TradeRoute& route = routes[r];
    erase(oneway[r]);
    for (size_t g = 0; g < std::size(kGoods); ++g) {
      if (route.goods[g] == Flow::toa) cprintf(kGoods[g].toleft, route.a, route.b);
      if (route.goods[g] == Flow::tob) cprintf(kGoods[g].toright, route.a, route.b);
    }
    if (route.hasdistance) {
      if (route.distance == 0)
        cputs("You are already there!");
      else if (route.distance == kNoRoute)
        cputs("Cannot compute distance.");
      else
        cprintf("Distance: %d", route.distance);
    }
    // A full page ends at the pause, which clears the window; other lines end here.
    const Page page = pageline(pager);
    if (page == Page::stop) return;
    if (page == Page::same) cputs("\r\n");
  }
  erase(oneway.back());
  if (routes.empty()) cprintf("No trade routes of %d%% and %d.", perc, volume);
  cputs("\r\n");
}

}  // namespace warpnav
