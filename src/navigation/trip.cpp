// Trips: the legs' breadth-first searches, the best order over subsets of the stops, the count of
// equally short courses by levels, the courses themselves in order, and the distance listing.
//
// Each leg's start gets one breadth-first search that labels every sector with its distance. The
// sectors on some shortest course of a leg (its cone) are then found backwards from the leg's end
// over the warps read backwards, level by level; the courses are counted forwards over the cone,
// and listed in order by walking the cone along the warp lists from the leg's start.
#include "navigation/trip.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "navigation/route.h"

namespace warpnav {
namespace {

// Distance labels: a sector not reached yet, and one no course may enter (an avoided sector, and
// entry 0, where warps to numbers outside the table are sent).
constexpr int16_t kUnseen = INT16_MAX;
constexpr int16_t kBlocked = -1;
// How far ahead in the queue a search asks for a sector's record.
constexpr size_t kAhead = 8;

std::string sectortext(const char* format, int a, int b = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

std::optional<TripProblem> outside(int sectors, TripField field, int sector) {
  if (sector >= 1 && sector <= sectors) return std::nullopt;
  return TripProblem{field, sectortext("Sector %d is not in the universe: it has sectors 1 to %d.",
                                       sector, sectors)};
}

// The labels every search starts from: every sector unseen, avoided ones and entry 0 blocked.
std::vector<int16_t> startlabels(const SectorTable& warps, std::span<const int> avoid) {
  const auto n = static_cast<size_t>(sectorcount(warps));
  std::vector<int16_t> labels(n + 1, kUnseen);
  labels[0] = kBlocked;
  for (int a : avoid)
    if (a >= 1 && static_cast<size_t>(a) <= n) labels[static_cast<size_t>(a)] = kBlocked;
  return labels;
}

// Breadth-first along the warp lists from `from`, which is labelled 0 whatever it was. With a
// `target` the search may stop once the target has its label: every sector nearer than the
// target has its label by then. `queue` must have room for every sector and one more; it ends
// holding the sectors reached, nearest first, and `levels` (when given) where each distance
// starts in it, with the number reached last.
void search(const SectorTable& warps, int from, int target, std::vector<int16_t>& dist,
            std::vector<int16_t>& queue, std::vector<size_t>* levels = nullptr) {
  const auto n = static_cast<unsigned>(sectorcount(warps));
  int16_t* const label = dist.data();
  int16_t* const q = queue.data();
  const std::optional<_warp>* const table = warps.data();
  label[from] = 0;
  q[0] = static_cast<int16_t>(from);
  size_t head = 0, tail = 1;
  for (int16_t next = 1; head < tail; ++next) {
    if (levels) levels->push_back(head);
    for (const size_t end = tail; head < end; ++head) {
      // Records are read in queue order, far apart in the table: ask for one a few ahead.
      if (head + kAhead < tail) __builtin_prefetch(&table[q[head + kAhead] - 1]);
      const std::optional<_warp>& slot = table[q[head] - 1];
      if (!slot) continue;  // unexplored: no warps out are known
      const int16_t* warp = slot->warp.data();
      for (int i = 0; i < kMaxWarps && warp[i] != 0; ++i) {
        // A number outside the table goes to the blocked entry 0. No branch on what was seen:
        // the sector is written to the queue and the tail moves on only past a new one.
        const auto w = static_cast<unsigned>(warp[i]);
        const unsigned v = w - 1 < n ? w : 0;
        q[tail] = static_cast<int16_t>(v);
        tail += label[v] > next;
        label[v] = std::min(label[v], next);
      }
      if (target && label[target] <= next) return;
    }
  }
  if (levels) levels->push_back(tail);
}

uint64_t satadd(uint64_t a, uint64_t b) {
  const uint64_t s = a + b;
  return s < a ? kCountLimit : s;
}

uint64_t satmul(uint64_t a, uint64_t b) {
  uint64_t p = 0;
  return __builtin_mul_overflow(a, b, &p) ? kCountLimit : p;
}

// Whether entry i of a warp list repeats an earlier one: a second warp to the same sector is the
// same course.
bool repeated(const int16_t* warp, int i) {
  for (int k = 0; k < i; ++k)
    if (warp[k] == warp[i]) return true;
  return false;
}

// The courses of one leg, found from its start's labels.
struct LegWork {
  const SectorTable& warps;
  const ReverseWarps& reverse;
  std::vector<uint32_t> mark;  // == stamp: in the current leg's cone
  std::vector<uint64_t> count;
  std::vector<int16_t> cone;   // the cone, level by level from the end
  std::vector<size_t> levels;  // where each level starts in `cone`, from the end
  uint32_t stamp = 0;
};

bool incone(const LegWork& work, int sector, const std::vector<int16_t>& dist, int level) {
  return sector >= 1 && sector <= sectorcount(work.warps) &&
         work.mark[static_cast<size_t>(sector)] == work.stamp &&
         dist[static_cast<size_t>(sector)] == level;
}

// Marks the cone of the leg from the labelled start to `to` at distance `d` and returns the
// number of its shortest courses.
uint64_t countleg(LegWork& work, const std::vector<int16_t>& dist, int to, int d) {
  ++work.stamp;
  work.cone.assign(1, static_cast<int16_t>(to));
  work.levels.assign(1, 0);
  work.mark[static_cast<size_t>(to)] = work.stamp;
  const std::vector<int>& start = work.reverse.start;
  const std::vector<int16_t>& from = work.reverse.from;
  for (int level = d; level >= 1; --level) {
    const size_t first = work.levels.back(), end = work.cone.size();
    work.levels.push_back(end);
    for (size_t k = first; k < end; ++k) {
      const auto v = static_cast<size_t>(work.cone[k]);
      for (int e = start[v]; e < start[v + 1]; ++e) {
        const auto u = static_cast<size_t>(from[static_cast<size_t>(e)]);
        if (dist[u] != level - 1 || work.mark[u] == work.stamp) continue;
        work.mark[u] = work.stamp;
        work.cone.push_back(static_cast<int16_t>(u));
      }
    }
  }
  // Level 0 is the start alone; every sector one level down that warps into a sector of the
  // cone is in the cone. A warp named twice in a list stands twice in the backward lists, side
  // by side, since these are built in table order.
  work.count[static_cast<size_t>(work.cone.back())] = 1;
  for (int level = 1; level <= d; ++level) {
    const size_t first = work.levels[static_cast<size_t>(d - level)];
    const size_t end = static_cast<size_t>(d - level) + 1 < work.levels.size()
                           ? work.levels[static_cast<size_t>(d - level) + 1]
                           : work.cone.size();
    for (size_t k = first; k < end; ++k) {
      const auto v = static_cast<size_t>(work.cone[k]);
      uint64_t c = 0;
      int previous = -1;
      for (int e = start[v]; e < start[v + 1]; ++e) {
        const int u = from[static_cast<size_t>(e)];
        if (u == previous || dist[static_cast<size_t>(u)] != level - 1) continue;
        previous = u;
        c = satadd(c, work.count[static_cast<size_t>(u)]);
      }
      work.count[v] = c;
    }
  }
  return work.count[static_cast<size_t>(to)];
}

// The first `most` courses of the leg whose cone countleg() marked last, in order: walking the
// cone from the start along each warp list, earliest entry first.
std::vector<SectorPath> legcourses(const LegWork& work, const std::vector<int16_t>& dist, int from,
                                   int d, size_t most) {
  std::vector<SectorPath> out;
  SectorPath course{static_cast<int16_t>(from)};
  std::vector<int> next{0};  // per level: the entry of the warp list to try next
  while (!next.empty() && out.size() < most) {
    const int level = static_cast<int>(course.size()) - 1;
    if (level == d) {
      out.push_back(course);
      course.pop_back();
      next.pop_back();
      continue;
    }
    const _warp* here = getsector(work.warps, course.back());
    bool down = false;
    while (here && next.back() < kMaxWarps && here->warp[static_cast<size_t>(next.back())] != 0) {
      const int i = next.back()++;
      const int16_t w = here->warp[static_cast<size_t>(i)];
      if (repeated(here->warp.data(), i) || !incone(work, w, dist, level + 1)) continue;
      course.push_back(w);
      next.push_back(0);
      down = true;
      break;
    }
    if (!down) {
      course.pop_back();
      next.pop_back();
    }
  }
  return out;
}

// The best order of the stops by their legs' distances (kInf: no course): `leg(i, j)` for i the
// start (0) or a stop (1 to k) and j a stop (1 to k) or the destination (k + 1). Fills `order`
// with stops 1 to k and returns the distance, or kInf.
constexpr int32_t kInf = 1 << 29;

template <typename Leg>
int32_t bestorder(size_t k, Leg leg, std::vector<int>& order) {
  constexpr size_t kWide = kMaxStops;
  // g[mask * k + last]: the shortest way on from stop `last` through every stop not in `mask` to
  // the destination, `mask` holding the stops visited (`last` among them).
  const size_t full = (size_t{1} << k) - 1;
  std::vector<int32_t> g((full + 1) * k);
  int32_t between[kWide][kWide];
  for (size_t i = 0; i < kWide; ++i)
    for (size_t j = 0; j < kWide; ++j)
      between[i][j] = i < k && j < k && i != j ? leg(i + 1, j + 1) : kInf;
  for (size_t last = 0; last < k; ++last) g[full * k + last] = leg(last + 1, k + 1);
  int32_t on[kWide];
  for (size_t mask = full - 1; mask >= 1; --mask) {
    for (size_t j = 0; j < kWide; ++j)
      on[j] = j < k && !(mask >> j & 1) ? g[(mask | size_t{1} << j) * k + j] : kInf;
    for (size_t last = 0; last < k; ++last) {
      if (!(mask >> last & 1)) continue;
      int32_t best = kInf;
      for (size_t j = 0; j < kWide; ++j) best = std::min(best, between[last][j] + on[j]);
      g[mask * k + last] = std::min(best, kInf);
    }
  }
  auto through = [&](size_t from, size_t mask, size_t j) {  // from: 0 the start, else a stop
    return leg(from, j + 1) + g[(mask | size_t{1} << j) * k + j];
  };
  int32_t total = kInf;
  for (size_t j = 0; j < k; ++j) total = std::min(total, through(0, 0, j));
  if (total >= kInf) return kInf;
  // Forwards: at each place the earliest stop that keeps the trip as short.
  order.clear();
  size_t at = 0, mask = 0;
  for (int32_t rest = total; order.size() < k;) {
    for (size_t j = 0; j < k; ++j) {
      if (mask >> j & 1 || through(at, mask, j) != rest) continue;
      rest -= leg(at, j + 1);
      order.push_back(static_cast<int>(j) + 1);
      mask |= size_t{1} << j;
      at = j + 1;
      break;
    }
  }
  return total;
}

}  // namespace

bool parsesectors(std::string_view text, std::vector<int>& sectors, std::string& error) {
  sectors.clear();
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == ',' || text[i] == '\t') {
      ++i;
      continue;
    }
    const size_t begin = i;
    while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '\t') ++i;
    const std::string_view piece = text.substr(begin, i - begin);
    long long value = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') {
        error = "Not a sector number: " + std::string(piece);
        return false;
      }
      value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    sectors.push_back(static_cast<int>(value));
  }
  return true;
}

bool parsesector(std::string_view text, int& sector, std::string& error) {
  std::vector<int> sectors;
  if (!parsesectors(text, sectors, error)) return false;
  if (sectors.size() == 1) {
    sector = sectors[0];
    return true;
  }
  error = sectors.empty() ? "No sector given." : "One sector, not a list: " + std::string(text);
  return false;
}

std::optional<TripProblem> checkfrom(const SectorTable& warps, int from) {
  if (auto p = outside(sectorcount(warps), TripField::from, from)) return p;
  if (!getsector(warps, from))
    return TripProblem{TripField::from,
                       sectortext("Sector %d is unexplored: no warps out of it are known.", from)};
  return std::nullopt;
}

std::optional<TripProblem> checksectors(int sectors, TripField field, std::span<const int> list) {
  for (int s : list)
    if (auto p = outside(sectors, field, s)) return p;
  return std::nullopt;
}

std::optional<TripProblem> checkto(int sectors, int to) {
  return outside(sectors, TripField::to, to);
}

std::optional<TripProblem> checkvia(int sectors, int from, std::span<const int> via) {
  if (auto p = checksectors(sectors, TripField::via, via)) return p;
  if (via.size() > static_cast<size_t>(kMaxStops))
    return TripProblem{TripField::via, sectortext("Too many stops: %d (at most %d).",
                                                  static_cast<int>(via.size()), kMaxStops)};
  for (size_t i = 0; i < via.size(); ++i) {
    if (via[i] == from)
      return TripProblem{TripField::via, sectortext("Sector %d is the start.", via[i])};
    for (size_t j = 0; j < i; ++j)
      if (via[j] == via[i])
        return TripProblem{TripField::via, sectortext("Sector %d is a stop twice.", via[i])};
  }
  return std::nullopt;
}

std::optional<TripProblem> checkavoid(int sectors, const TripQuery& query) {
  if (auto p = checksectors(sectors, TripField::avoid, query.avoid)) return p;
  // The first stop (or else the destination) that is to be avoided, in the order of the trip.
  for (int s : query.via)
    if (std::find(query.avoid.begin(), query.avoid.end(), s) != query.avoid.end())
      return TripProblem{TripField::avoid, sectortext("Sector %d is to be avoided.", s)};
  if (std::find(query.avoid.begin(), query.avoid.end(), query.to) != query.avoid.end())
    return TripProblem{TripField::avoid, sectortext("Sector %d is to be avoided.", query.to)};
  return std::nullopt;
}

std::optional<TripProblem> checktrip(const SectorTable& warps, const TripQuery& query) {
  const int sectors = sectorcount(warps);
  if (auto p = checkfrom(warps, query.from)) return p;
  if (auto p = checkto(sectors, query.to)) return p;
  if (auto p = checkvia(sectors, query.from, query.via)) return p;
  return checkavoid(sectors, query);
}

std::vector<int16_t> legdistances(const SectorTable& warps, int from, std::span<const int> avoid) {
  std::vector<int16_t> dist = startlabels(warps, avoid);
  std::vector<int16_t> queue(dist.size() + 1);
  search(warps, from, 0, dist, queue);
  for (int16_t& d : dist)
    if (d == kUnseen) d = kBlocked;
  dist[0] = kBlocked;
  return dist;
}

Trip plantrip(const SectorTable& warps, const TripQuery& query, const ReverseWarps* back) {
  const size_t k = query.via.size();
  const bool best = query.bestorder && k >= 2;
  // Places of the trip: 0 the start, 1 to k the stops as given, k + 1 the destination.
  auto place = [&](size_t i) { return i == 0 ? query.from : i <= k ? query.via[i - 1] : query.to; };

  // One search from the start and from each stop. In the order given each is needed only up to
  // its leg's end; the best order needs every distance between them.
  const std::vector<int16_t> labels = startlabels(warps, query.avoid);
  std::vector<std::vector<int16_t>> dist(k + 1, labels);
  std::vector<int16_t> queue(labels.size() + 1);
  for (size_t i = 0; i <= k; ++i) search(warps, place(i), best ? 0 : place(i + 1), dist[i], queue);
  auto leg = [&](size_t i, size_t j) -> int32_t {
    const int16_t d = dist[i][static_cast<size_t>(place(j))];
    return d < 0 || d == kUnseen ? kInf : d;
  };

  Trip trip;
  std::vector<int> order(k);  // places of the stops as visited
  for (size_t i = 0; i < k; ++i) order[i] = static_cast<int>(i) + 1;
  int32_t given = 0;
  for (size_t i = 0; i <= k && given < kInf; ++i)
    given += leg(i, i + 1) >= kInf ? kInf : leg(i, i + 1);
  given = std::min(given, kInf);
  int32_t total = given;
  if (best) {
    trip.given = given >= kInf ? kNoRoute : given;
    std::vector<int> better;
    total = bestorder(k, leg, better);
    if (total < kInf) order = better;
  }
  for (int o : order) trip.order.push_back(place(static_cast<size_t>(o)));
  if (total >= kInf) {
    // No order has a course: the first leg of the order given that has none.
    for (size_t i = 0; i <= k; ++i)
      if (leg(i, i + 1) >= kInf) {
        trip.legfrom = place(i);
        trip.legto = place(i + 1);
        break;
      }
    trip.order.clear();
    return trip;
  }

  trip.found = true;
  trip.distance = total;
  ReverseWarps made;
  if (!back) made = reversewarps(warps);
  LegWork work{warps,
               back ? *back : made,
               std::vector<uint32_t>(labels.size(), 0),
               std::vector<uint64_t>(labels.size(), 0),
               {},
               {},
               0};
  // The first trips take the last leg's courses first: a leg needs only as many of its own as
  // the first `most` trips go through, given how many trips the legs after it make. So the legs
  // are worked from the last one back.
  const size_t most = static_cast<size_t>(std::max(query.alternatives, 0)) + 1;
  std::vector<size_t> places{0};  // of the trip in the order found
  for (int o : order) places.push_back(static_cast<size_t>(o));
  places.push_back(k + 1);
  std::vector<std::vector<SectorPath>> legs(k + 1);
  trip.count = 1;  // of the legs worked so far
  for (size_t l = k + 1; l-- > 0;) {
    const size_t from = places[l], to = places[l + 1];
    const int d = leg(from, to);
    const uint64_t count = countleg(work, dist[from], place(to), d);
    const size_t need =
        trip.count >= most ? 1 : (most + static_cast<size_t>(trip.count) - 1) / trip.count;
    legs[l] = legcourses(work, dist[from], place(from), d, need);
    trip.count = satmul(trip.count, count);
  }
  // Trips in order: the legs' courses counted like the digits of a number, the last leg fastest.
  std::vector<size_t> digit(legs.size(), 0);
  for (size_t made = 0; made < most; ++made) {
    SectorPath course{static_cast<int16_t>(query.from)};
    std::vector<size_t> ends;
    for (size_t l = 0; l < legs.size(); ++l) {
      const SectorPath& c = legs[l][digit[l]];
      course.insert(course.end(), c.begin() + 1, c.end());
      ends.push_back(course.size() - 1);
    }
    if (made == 0) {
      trip.path = std::move(course);
      trip.legends = std::move(ends);
    } else {
      trip.alternatives.push_back(std::move(course));
    }
    size_t l = legs.size();
    while (l > 0 && ++digit[l - 1] == legs[l - 1].size()) digit[--l] = 0;
    if (l == 0) break;  // every trip made
  }
  return trip;
}

std::vector<Reached> distances(const SectorTable& warps, int from, bool reverse,
                               std::span<const int> avoid, const ReverseWarps* given) {
  std::vector<int16_t> dist = startlabels(warps, avoid);
  std::vector<int16_t> queue(dist.size() + 1);
  std::vector<size_t> levels;  // where each distance starts among the sectors reached
  if (!reverse) {
    search(warps, from, 0, dist, queue, &levels);
  } else {
    ReverseWarps made;
    if (!given) made = reversewarps(warps);
    const ReverseWarps& back = given ? *given : made;
    // A byte per sector for "reached" keeps the search's hot table small; the distances are
    // the levels of the queue, written into `dist` afterwards.
    std::vector<uint8_t> seen(dist.size());
    for (size_t s = 0; s < dist.size(); ++s) seen[s] = dist[s] != kUnseen;
    uint8_t* const reached = seen.data();
    int16_t* const q = queue.data();
    const int* const start = back.start.data();
    const int16_t* const in = back.from.data();
    reached[from] = 1;
    q[0] = static_cast<int16_t>(from);
    size_t head = 0, tail = 1;
    while (head < tail) {
      levels.push_back(head);
      for (const size_t end = tail; head < end; ++head) {
        const auto v = static_cast<size_t>(q[head]);
        for (int e = start[v], stop = start[v + 1]; e < stop; ++e) {
          const auto u = static_cast<size_t>(in[e]);
          q[tail] = static_cast<int16_t>(u);
          tail += reached[u] ^ 1;
          reached[u] = 1;
        }
      }
    }
    levels.push_back(tail);
    for (size_t d = 0; d + 1 < levels.size(); ++d)
      for (size_t k = levels[d]; k < levels[d + 1]; ++k)
        dist[static_cast<size_t>(q[k])] = static_cast<int16_t>(d);
  }
  // In sector order into the places of their distances: nearest first, then by number.
  std::vector<Reached> out(levels.back());
  for (size_t s = 1; s < dist.size(); ++s) {
    const int16_t d = dist[s];
    if (d < 0 || d == kUnseen) continue;
    out[levels[static_cast<size_t>(d)]++] = Reached{static_cast<int16_t>(s), d};
  }
  return out;
}

}  // namespace warpnav
