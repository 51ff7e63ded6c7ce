// Route searches and commands 4 and 6 on a dense universe, on one shaped like a player's record
// and on the example universe, against the literal depth-first search where it can finish; and
// findroute beside its floors on generated universes of up to 30000 sectors.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_util.h"
#include "navigation/home.h"
#include "navigation/route.h"
#include "navigation/traderoute.h"
#include "navigation/trip.h"
#include "platform/console/console.h"
#include "universe/notes.h"
#include "universe/portfile.h"
#include "universe/warpfile.h"

// The tests' oracle (the literal search) and their random universes.
#include "navigation/literal_route.h"
#include "navigation/random_universe.h"

namespace warpnav {
namespace {

// Ports in every other sector, each good bought or sold at random, and notes naming two "class 0"
// sectors and a "Stargate".
void addports(Universe& u, std::mt19937& rng) {
  const int n = sectorcount(u.warps);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  std::string prt;
  char field[32];
  for (int k = 1; k <= n; ++k) {
    std::snprintf(field, sizeof field, "%d", k);
    prt += field;
    if (k % 2) {
      prt += " 0\n";
      continue;
    }
    for (int good = 0; good < 3; ++good) {
      const bool buys = pick(0, 1);
      const int quantity = pick(100, 3000);
      std::snprintf(field, sizeof field, " %s%d %d%%", buys ? "-" : "", quantity, pick(30, 100));
      prt += field;
    }
    prt += '\n';
  }
  parseports(prt, u.ports, n);
  u.ports.root = balanced_tree(u.ports.root);
  u.notes = parsenotes("517 Stargate to 300\n212 class 0 port\n733 class 0 here\n");
}

// A dense universe: 1000 explored sectors with seven warps each. It starts as a random graph of
// two-way warps, seven per sector; then 100 sectors keep a single warp in (the others that led
// there lead elsewhere instead), so the home-sector finder has candidates.
Universe denseuniverse() {
  constexpr int n = kSectors, degree = kMaxWarps;
  std::mt19937 rng(2024);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  // Neighbours of a circulant graph (k +-1, 2, 3 and k + 500), mixed by random edge swaps.
  std::vector<std::set<int>> next(n + 1);
  for (int k = 1; k <= n; ++k)
    for (int d : {1, 2, 3, -1, -2, -3, n / 2}) next[k].insert((k - 1 + d + n) % n + 1);
  for (int swaps = 0; swaps < 50000; ++swaps) {
    const int a = pick(1, n), c = pick(1, n);
    const int b = *std::next(next[a].begin(), pick(0, degree - 1));
    const int d = *std::next(next[c].begin(), pick(0, degree - 1));
    if (a == c || a == d || b == c || b == d || next[a].count(d) || next[c].count(b)) continue;
    next[a].erase(b), next[b].erase(a), next[c].erase(d), next[d].erase(c);
    next[a].insert(d), next[d].insert(a), next[c].insert(b), next[b].insert(c);
  }
  std::vector<std::set<int>> in = next;  // two-way so far
  std::vector<bool> lonely(n + 1, false);
  for (int made = 0; made < 100;) {
    const int home = pick(2, n);
    if (lonely[home]) continue;
    bool ok = true;
    for (int x : in[home]) ok = ok && !lonely[x];
    if (!ok) continue;
    lonely[home] = true;
    ++made;
    const std::vector<int> senders(std::next(in[home].begin()), in[home].end());
    for (int x : senders) {
      int y;
      do y = pick(1, n);
      while (y == x || lonely[y] || next[x].count(y));
      next[x].erase(home), in[home].erase(x);
      next[x].insert(y), in[y].insert(x);
    }
  }

  Universe u;
  std::string sct;
  char field[32];
  for (int k = 1; k <= n; ++k) {
    std::snprintf(field, sizeof field, "%d", k);
    sct += field;
    for (int t : next[k]) {
      std::snprintf(field, sizeof field, " %d", t);
      sct += field;
    }
    sct += '\n';
  }
  parsewarps(sct, u.warps, n, "dense.sct");
  setupwarpsin(u.warps);
  addports(u, rng);
  return u;
}

// A universe shaped like a player's record of the game: 1000 sectors, about 800 explored, one to
// five warps each, nearly all of them two-way. It stands in for the example universe.
Universe recorduniverse() {
  std::mt19937 rng(1999);
  Universe u;
  u.warps = test::randomuniverse({"record", kSectors, kSectors, 0.8, 1, 5, 0.95}, rng);
  addports(u, rng);
  return u;
}

Universe& record() {
  static Universe u = recorduniverse();
  return u;
}

Universe& dense() {
  static Universe u = denseuniverse();
  return u;
}

// The example universe, when the examples are there.
Universe* example() {
  static std::unique_ptr<Universe> u = [] {
    const std::string base = WARPNAV_SOURCE_DIR "/examples/kesrun";
    std::unique_ptr<Universe> e;
    if (!std::filesystem::exists(base + ".sct")) return e;
    e = std::make_unique<Universe>();
    if (!loaduniverse(gamefiles(base), *e).ok()) return std::unique_ptr<Universe>();
    return e;
  }();
  return u.get();
}

// Start and target pairs between explored sectors, the same for every run.
std::vector<std::pair<int, int>> pairs(const SectorTable& warps, int count) {
  std::vector<int> explored;
  for (int s = 1; s <= sectorcount(warps); ++s)
    if (getsector(warps, s)) explored.push_back(s);
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> any(0, explored.size() - 1);
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < count; ++i) out.emplace_back(explored[any(rng)], explored[any(rng)]);
  return out;
}

// For each start, the explored sector farthest away within the range: the search must go through
// nearly everything it can reach first.
std::vector<std::pair<int, int>> farpairs(const SectorTable& warps, int count, int range) {
  std::vector<std::pair<int, int>> out;
  for (auto [from, unused] : pairs(warps, count)) {
    const std::vector<int16_t> d = distancesfrom(warps, getsector(warps, from), range);
    int far = from;
    for (int s = 1; s <= sectorcount(warps); ++s)
      if (getsector(warps, s) && d[s - 1] != kNoRoute && d[s - 1] >= d[far - 1]) far = s;
    out.emplace_back(from, far);
  }
  return out;
}

// For each start, an explored sector that no route reaches: the search must try everything it can
// reach within the range. None when every explored sector can be reached from everywhere.
std::vector<std::pair<int, int>> unreachablepairs(const SectorTable& warps, int count) {
  std::vector<std::pair<int, int>> out;
  for (auto [from, unused] : pairs(warps, count)) {
    const std::vector<int16_t> d = distancesfrom(warps, getsector(warps, from), kLongestRoute);
    for (int s = sectorcount(warps); s >= 1; --s)
      if (getsector(warps, s) && d[s - 1] == kNoRoute) {
        out.emplace_back(from, s);
        break;
      }
  }
  return out;
}

// The literal search gives up after this many calls (a few seconds), leaving the table unmarked.
constexpr long kLiteralBudget = 300'000'000;

void runsearches(benchmark::State& state, Universe* u, const std::vector<std::pair<int, int>>& todo,
                 bool literal) {
  const int range = static_cast<int>(state.range(0));
  _warplist route;
  size_t i = 0;
  for (auto _ : state) {
    const auto [from, to] = todo[i++ % todo.size()];
    const _warp* source = getsector(u->warps, from);
    int d = 0;
    if (!literal) {
      d = findroute(u->warps, route, source, to, range);
    } else {
      long budget = kLiteralBudget;
      try {
        d = test::literalroute(u->warps, route, source, to, range, &budget);
      } catch (const test::SearchTooLong&) {
        resetavoid(u->warps);
        state.SkipWithError("the literal search gave up after 300 million calls");
        break;
      }
    }
    benchmark::DoNotOptimize(d);
  }
}

enum class Pairs { random, farthest, unreachable };

struct Subject {
  const char* name;
  Universe* (*universe)();
  // Whether the universe has explored sectors that some starts cannot reach at all.
  bool unreachable;
};

Universe* densep() {
  return &dense();
}
Universe* recordp() {
  return &record();
}

const Subject kSubjects[] = {
    {"dense", densep, false},
    {"record", recordp, true},
    {"example", example, true},
};

// The literal search, timed at the ranges it finishes within about a second: every range for
// targets it can reach; for targets it cannot, each range costs about 2.5 times the one before
// (1.3 s at 16, hours at 25).
const std::vector<int64_t> kLiteralRanges = {2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25};
const std::vector<int64_t> kLiteralRangesUnreachable = {2, 4, 6, 8, 10, 12, 14, 16};

// findroute and the literal search for each universe, kind of pairs and range.
const bool kSearchesRegistered = [] {
  const char* const kinds[] = {"random", "farthest", "unreachable"};
  for (const Subject& subject : kSubjects) {
    for (Pairs kind : {Pairs::random, Pairs::farthest, Pairs::unreachable}) {
      for (bool literal : {false, true}) {
        if (kind == Pairs::unreachable && !subject.unreachable) continue;
        const std::string name = std::string(literal ? "literal/" : "findroute/") + subject.name +
                                 "/" + kinds[static_cast<int>(kind)];
        auto* b = benchmark::RegisterBenchmark(
            name.c_str(), [subject, kind, literal](benchmark::State& state) {
              Universe* u = subject.universe();
              if (!u) {
                state.SkipWithError("examples/kesrun.sct not found");
                return;
              }
              const auto todo = kind == Pairs::random     ? pairs(u->warps, 512)
                                : kind == Pairs::farthest ? farpairs(u->warps, 128, 25)
                                                          : unreachablepairs(u->warps, 128);
              if (todo.empty()) {
                state.SkipWithError("every explored sector can be reached");
                return;
              }
              runsearches(state, u, todo, literal);
            });
        b->Unit(benchmark::kMicrosecond);
        if (!literal)
          b->DenseRange(5, 25, 5);
        else
          for (int64_t r : kind == Pairs::unreachable ? kLiteralRangesUnreachable : kLiteralRanges)
            b->Arg(r);
      }
    }
  }
  return true;
}();

// The floor of a search through everything reachable: a breadth-first search over the same warps
// kept in one array, a byte per sector for "reached", no branch in the inner loop. Like findroute
// it expands only explored sectors and only down to the level whose sectors could still lead to
// the target within the range; it neither tests for the target nor keeps a way back.
struct CompactGraph {
  std::vector<int> start;  // warps of sector k: to[start[k]] to to[start[k + 1] - 1]
  std::vector<int16_t> to;
  std::vector<uint8_t> seen;
  std::vector<int16_t> queue;
};

CompactGraph compactgraph(const SectorTable& warps) {
  const int n = sectorcount(warps);
  CompactGraph g;
  g.start.assign(static_cast<size_t>(n) + 2, 0);
  for (int s = 1; s <= n; ++s) {
    g.start[static_cast<size_t>(s)] = static_cast<int>(g.to.size());
    if (const _warp* w = getsector(warps, s))
      for (int i = 0; i < countwarps(*w); ++i)
        if (w->warp[i] >= 1 && w->warp[i] <= n) g.to.push_back(w->warp[i]);
  }
  g.start[static_cast<size_t>(n) + 1] = static_cast<int>(g.to.size());
  g.seen.assign(static_cast<size_t>(n) + 1, 0);
  g.queue.assign(static_cast<size_t>(n) + 1, 0);
  return g;
}

// The sectors reached from `from` with routes of at most `maxrange` warps in mind.
int floorsearch(CompactGraph& g, int from, int maxrange) {
  const int limit = maxrange < 2 ? 1 : std::min(maxrange, kLongestRoute);
  int16_t* queue = g.queue.data();
  uint8_t* seen = g.seen.data();
  const int* start = g.start.data();
  const int16_t* to = g.to.data();
  size_t tail = 0;
  queue[tail++] = static_cast<int16_t>(from);
  seen[from] = 1;
  size_t head = 0;
  for (int level = 0; level + 2 <= limit && head < tail; ++level) {
    for (const size_t end = tail; head < end; ++head) {
      const int v = queue[head];
      for (int k = start[v]; k < start[v + 1]; ++k) {
        const int w = to[k];
        queue[tail] = static_cast<int16_t>(w);
        tail += seen[w] ^ 1;
        seen[w] = 1;
      }
    }
  }
  for (size_t i = 0; i < tail; ++i) seen[queue[i]] = 0;
  return static_cast<int>(tail);
}

// Generated universes of the sizes the commands are timed at (see commands_bench.cpp).
Universe* generated(int sectors) {
  static std::map<int, Universe> made;
  auto it = made.find(sectors);
  if (it == made.end()) {
    GeneratorOptions o;
    o.sectors = sectors;
    it = made.emplace(sectors, bench::loadfiles(bench::universefiles(o), sectors)).first;
  }
  return &it->second;
}

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Searches per timed batch: findroute runs a batch of rotating starts, then the floor the same
// batch, so that both meet the same load on the machine and neither evicts the other mid-batch.
constexpr size_t kBatch = 16;

// The middle value of `v` (which it reorders).
double median(std::vector<double>& v) {
  std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// findroute from rotating starts against `floor(from, to, range)` over the same starts. The row's
// time is one batch of findroute; the counters are per search, medians over the batches (the
// ratio the median of each batch's own), so that a burst of load elsewhere on the machine moves
// neither.
template <typename Floor>
void againstfloor(benchmark::State& state, Universe* u,
                  const std::vector<std::pair<int, int>>& todo, Floor floor) {
  const int range = static_cast<int>(state.range(0));
  _warplist route;
  size_t next = 0;
  std::vector<double> real, base, ratio;
  for (auto _ : state) {
    const size_t first = next;
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t k = 0; k < kBatch; ++k) {
      const auto [from, to] = todo[(first + k) % todo.size()];
      benchmark::DoNotOptimize(findroute(u->warps, route, getsector(u->warps, from), to, range));
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (size_t k = 0; k < kBatch; ++k) {
      const auto [from, to] = todo[(first + k) % todo.size()];
      benchmark::DoNotOptimize(floor(from, to, range));
    }
    const auto t2 = std::chrono::steady_clock::now();
    next = first + kBatch;
    real.push_back(seconds(t1 - t0));
    base.push_back(seconds(t2 - t1));
    ratio.push_back(real.back() / base.back());
    state.SetIterationTime(real.back());
  }
  state.counters["real_us"] = median(real) / kBatch * 1e6;
  state.counters["floor_us"] = median(base) / kBatch * 1e6;
  state.counters["ratio"] = median(ratio);
}

// Targets that are unexplored and that no warp list names, one per start: the table's own
// unexplored sectors first, then numbers beyond the table (what a typing slip gives).
std::vector<std::pair<int, int>> unlistedpairs(const SectorTable& warps, int count) {
  const int n = sectorcount(warps);
  std::vector<bool> named(static_cast<size_t>(n) + 1, false);
  for (const auto& slot : warps)
    if (slot)
      for (int i = 0; i < countwarps(*slot); ++i)
        if (slot->warp[i] >= 1 && slot->warp[i] <= n)
          named[static_cast<size_t>(slot->warp[i])] = true;
  std::vector<int> targets;
  for (int s = 1; s <= n; ++s)
    if (!getsector(warps, s) && !named[static_cast<size_t>(s)]) targets.push_back(s);
  if (targets.empty()) targets.push_back(std::min(n + 1, 32767));
  std::vector<std::pair<int, int>> out;
  size_t k = 0;
  for (auto [from, unused] : pairs(warps, count))
    out.emplace_back(from, targets[k++ % targets.size()]);
  return out;
}

const int kFloorSizes[] = {1000, 10000, 20000, 30000};

// findroute to targets no route reaches against the compact search, on the record and example
// universes and generated ones of 1000 to 30000 sectors; and to unexplored targets no warp names
// against the literal search, which gives up after one pass over the table.
const bool kFloorsRegistered = [] {
  auto add = [](const std::string& name, std::function<Universe*()> universe) {
    auto unreachable = [universe](benchmark::State& state) {
      Universe* u = universe();
      if (!u) {
        state.SkipWithError("examples/kesrun.sct not found");
        return;
      }
      const auto todo = unreachablepairs(u->warps, 128);
      if (todo.empty()) {
        state.SkipWithError("every explored sector can be reached");
        return;
      }
      CompactGraph g = compactgraph(u->warps);
      againstfloor(state, u, todo,
                   [&g](int from, int, int range) { return floorsearch(g, from, range); });
    };
    benchmark::RegisterBenchmark(("floor/" + name + "/unreachable").c_str(), unreachable)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Arg(20)
        ->Arg(25);
  };
  add("record", [] { return &record(); });
  add("example", [] { return example(); });
  for (int n : kFloorSizes) add("gen" + std::to_string(n), [n] { return generated(n); });
  for (int n : kFloorSizes) {
    auto unlisted = [n](benchmark::State& state) {
      Universe* u = generated(n);
      _warplist route;
      againstfloor(
          state, u, unlistedpairs(u->warps, 128), [u, &route](int from, int to, int range) {
            return test::literalroute(u->warps, route, getsector(u->warps, from), to, range);
          });
    };
    benchmark::RegisterBenchmark(("floor/gen" + std::to_string(n) + "/unlisted").c_str(), unlisted)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Arg(20);
  }
  return true;
}();

// A round trip on a generated universe from an explored sector through `stops` explored sectors
// it reaches and that reach it back, the same for every run.
TripQuery roundtrip(const SectorTable& warps, int stops) {
  const ReverseWarps back = reversewarps(warps);
  for (const auto& [from, unused] : pairs(warps, 64)) {
    const std::vector<int16_t> there = distancesfrom(warps, getsector(warps, from), kLongestRoute);
    const std::vector<int16_t> home = distancesto(warps, back, from, kLongestRoute);
    std::vector<int> both;
    for (int s = 1; s <= sectorcount(warps); ++s)
      if (s != from && getsector(warps, s) && there[s - 1] != kNoRoute && home[s - 1] != kNoRoute)
        both.push_back(s);
    if (static_cast<int>(both.size()) < stops) continue;
    std::mt19937 rng(14);
    std::shuffle(both.begin(), both.end(), rng);
    TripQuery q;
    q.from = q.to = from;
    q.via.assign(both.begin(), both.begin() + stops);
    q.bestorder = true;
    return q;
  }
  return {};
}

// Command 14's search: a round trip through 16 stops in the best order on 30000 sectors, whole;
// its legs (one search from the start and from each stop) against as many passes of the compact
// breadth-first search through everything reachable; and the distance listing against one pass.
const bool kTripsRegistered = [] {
  auto trip = [](benchmark::State& state) {
    Universe* u = generated(30000);
    const TripQuery q = roundtrip(u->warps, kMaxStops);
    if (q.via.empty()) {
      state.SkipWithError("no round trip through 16 stops");
      return;
    }
    uint64_t count = 0;
    int distance = 0;
    for (auto _ : state) {
      const Trip t = plantrip(u->warps, q, &reversewarps(*u));
      count = t.count;
      distance = t.distance;
      benchmark::DoNotOptimize(count);
    }
    state.counters["distance"] = distance;
    state.counters["count"] = static_cast<double>(count);
  };
  benchmark::RegisterBenchmark("trip/gen30000/best-order-16", trip)->Unit(benchmark::kMillisecond);

  auto legs = [](benchmark::State& state) {
    Universe* u = generated(30000);
    const TripQuery q = roundtrip(u->warps, kMaxStops);
    if (q.via.empty()) {
      state.SkipWithError("no round trip through 16 stops");
      return;
    }
    std::vector<int> starts{q.from};
    starts.insert(starts.end(), q.via.begin(), q.via.end());
    CompactGraph g = compactgraph(u->warps);
    bench::againstfloor(
        state,
        [&] {
          for (int s : starts) benchmark::DoNotOptimize(legdistances(u->warps, s, q.avoid).data());
        },
        [&] {
          for (int s : starts) benchmark::DoNotOptimize(floorsearch(g, s, kLongestRoute));
        });
  };
  benchmark::RegisterBenchmark("trip/gen30000/legs-17", legs)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();

  for (bool reverse : {false, true}) {
    auto listing = [reverse](benchmark::State& state) {
      Universe* u = generated(30000);
      const std::vector<std::pair<int, int>> starts = pairs(u->warps, 64);
      CompactGraph g = compactgraph(u->warps);
      size_t next = 0;
      size_t reached = 0;
      bench::againstfloor(
          state,
          [&] {
            // The universe's reversed warps, as warpnav-report's distances kind takes them.
            const auto r = distances(u->warps, starts[next % starts.size()].first, reverse, {},
                                     &reversewarps(*u));
            reached = r.size();
            benchmark::DoNotOptimize(r.data());
          },
          [&] {
            benchmark::DoNotOptimize(
                floorsearch(g, starts[next++ % starts.size()].first, kLongestRoute));
          });
      state.counters["reached"] = static_cast<double>(reached);
    };
    benchmark::RegisterBenchmark(
        reverse ? "distances/gen30000/reverse" : "distances/gen30000/forward", listing)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
  }
  return true;
}();

// A console that shows nothing and answers with a script, then with a blank for every pause.
class ScriptBackend : public ConsoleBackend {
 public:
  void present(const ScreenImage&, int, int) override {}
  bool waitkey(KeyEvent& key) override {
    key = KeyEvent{at < script.size() ? static_cast<unsigned char>(script[at++]) : ' ', 0};
    return true;
  }
  bool keywaiting() override { return true; }
  void waiting(WaitKind kind, const ScreenImage&) override { pauses += kind == WaitKind::pause; }
  std::string script;
  size_t at = 0;
  long pauses = 0;
};

ScriptBackend& scriptconsole() {
  static ScriptBackend* b = [] {
    auto owned = std::make_unique<ScriptBackend>();
    ScriptBackend* raw = owned.get();
    setbackend(std::move(owned));
    return raw;
  }();
  return *b;
}

// One whole run of a command: the questions answered, every page written, every pause passed.
template <typename Command>
void runcommand(benchmark::State& state, Universe* u, const std::string& answers, Command run) {
  if (!u) {
    state.SkipWithError("examples/kesrun.sct not found");
    return;
  }
  ScriptBackend& console = scriptconsole();
  console.pauses = 0;
  for (auto _ : state) {
    console.script = answers;
    console.at = 0;
    resetconsole();
    run(*u);
  }
  // Full pages of 13 lines that one run writes.
  state.counters["pages"] = static_cast<double>(console.pauses) / state.iterations();
}

// The starting sector of command 4: the first explored sector with a port.
std::string tradeanswers(const Universe& u) {
  for (int s = 1; s <= sectorcount(u.warps); ++s)
    if (getsector(u.warps, s) && getport(u.ports.root, s))
      return "0\r0\r" + std::to_string(s) + "\r";
  return "0\r0\r1\r";
}

// Command 4 with a starting sector and command 6 with a largest distance of 30, per universe.
const bool kCommandsRegistered = [] {
  for (const Subject& subject : kSubjects) {
    benchmark::RegisterBenchmark((std::string("command4/") + subject.name).c_str(),
                                 [subject](benchmark::State& state) {
                                   Universe* u = subject.universe();
                                   runcommand(state, u, u ? tradeanswers(*u) : "", [](Universe& v) {
                                     traderoute(v.warps, v.ports.root);
                                   });
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("command6/") + subject.name).c_str(),
                                 [subject](benchmark::State& state) {
                                   runcommand(state, subject.universe(), "30\r", [](Universe& v) {
                                     findbase(v.warps, v.ports.root, v.notes);
                                   });
                                 })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace warpnav
