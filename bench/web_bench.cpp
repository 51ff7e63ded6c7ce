// warpnav-web's work at 30,000 sectors: the first layout, the layout after one import's change,
// the universe's JSON made and served, each beside a floor in the same run.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "universe/load.h"
#include "web/game.h"
#include "web/http/server.h"
#include "web/layout/layout.h"
#include "web/universejson.h"

namespace warpnav::bench {
namespace {

constexpr int kSectors = 30000;

// The generated universe and the same before an import that explored 50 of its sectors and
// found the warps that lead to them.
struct Universes {
  Universe after, before;
  Universes() {
    GeneratorOptions o;
    o.sectors = kSectors;
    after = loadfiles(universefiles(o), kSectors);
    before.warps = after.warps;
    std::vector<int> forget;
    for (int s = 2; s <= kSectors && forget.size() < 50; s += 211)
      if (before.warps[static_cast<size_t>(s - 1)]) {
        before.warps[static_cast<size_t>(s - 1)].reset();
        forget.push_back(s);
      }
    // Every warp that leads to a forgotten sector goes too: the import is what found them.
    for (auto& slot : before.warps) {
      if (!slot) continue;
      std::array<int16_t, kMaxWarps> kept{};
      size_t n = 0;
      for (int16_t t : slot->warp)
        if (t != 0 && std::find(forget.begin(), forget.end(), t) == forget.end()) kept[n++] = t;
      slot->warp = kept;
    }
  }
};

const Universes& universes() {
  static const Universes u;
  return u;
}

// The floor of a layout: reading the files it is made from.
void readfiles() {
  GeneratorOptions o;
  o.sectors = kSectors;
  Universe u = loadfiles(universefiles(o), kSectors);
  benchmark::DoNotOptimize(u.warps.data());
}

void BM_WebLayoutFirst(benchmark::State& state) {
  const Universes& u = universes();
  againstfloor(
      state,
      [&] {
        Layout l = layoutuniverse(u.after);
        benchmark::DoNotOptimize(l.x.data());
      },
      readfiles);
}
BENCHMARK(BM_WebLayoutFirst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WebLayoutAfterImport(benchmark::State& state) {
  const Universes& u = universes();
  const Layout old = layoutuniverse(u.before);
  againstfloor(
      state,
      [&] {
        Layout l = updatelayout(old, u.after);
        benchmark::DoNotOptimize(l.x.data());
      },
      readfiles);
}
BENCHMARK(BM_WebLayoutAfterImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// /api/universe's document made, against writing the same bytes plainly into a fresh buffer.
void BM_WebUniverseJson(benchmark::State& state) {
  const Universes& u = universes();
  const Layout layout = layoutuniverse(u.after, {.schedule = 0.05, .updateiterations = 5});
  const std::string made = universejson("game", u.after, layout, 1);
  againstfloor(
      state,
      [&] {
        std::string json = universejson("game", u.after, layout, 1);
        benchmark::DoNotOptimize(json.data());
      },
      [&] {
        std::string copy(made.size(), '\0');
        std::memcpy(copy.data(), made.data(), made.size());
        benchmark::DoNotOptimize(copy.data());
      });
  state.counters["MB"] = static_cast<double>(made.size()) / 1e6;
}
BENCHMARK(BM_WebUniverseJson)->UseManualTime()->Unit(benchmark::kMillisecond);

// Connects to 127.0.0.1:port, sends `request` and reads until the other side closes: the bytes
// read.
size_t fetch(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  size_t got = 0;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    static char buf[1 << 16];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got;
}

// GET /api/universe from a server in the process, against the same bytes written plainly to a
// loopback connection by a listener of our own.
void BM_WebUniverseServed(benchmark::State& state) {
  GeneratorOptions o;
  o.sectors = kSectors;
  const std::string base = universefiles(o);
  // The layout cache goes with the benchmark's files, not to the user's.
  setenv("XDG_CACHE_HOME", (base + "-cache").c_str(), 1);
  WebGame game(gamefiles(base), kSectors, base, {.schedule = 0.05, .updateiterations = 5});
  if (!game.open().ok()) throw std::runtime_error("cannot read " + base);
  ServeOptions options;
  options.port = 0;
  options.token = std::string(32, 'a');
  WebServer server(game, options);
  std::string error;
  const int port = server.bind(error);
  std::thread serving([&] { server.run(); });
  const std::string request = "GET /api/universe?token=" + options.token +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n";

  // The floor's listener: each connection gets the document's bytes and is closed.
  const std::shared_ptr<const std::string> json = game.universe();
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener, 16);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
  const int plainport = ntohs(a.sin_port);
  std::atomic<bool> done{false};
  std::thread plain([&] {
    while (!done) {
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd < 0) break;
      char buf[4096];
      [[maybe_unused]] const ssize_t n = ::read(fd, buf, sizeof buf);
      for (size_t sent = 0; sent < json->size();) {
        const ssize_t k = ::send(fd, json->data() + sent, json->size() - sent, MSG_NOSIGNAL);
        if (k <= 0) break;
        sent += static_cast<size_t>(k);
      }
      ::close(fd);
    }
  });
  size_t bytes = 0;
  againstfloor(
      state, [&] { bytes = fetch(port, request); }, [&] { fetch(plainport, request); });
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  done = true;
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  plain.join();
  server.stop();
  serving.join();
}
BENCHMARK(BM_WebUniverseServed)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
