// The server's game: readings of the files under the game's lock, the layout carried from one
// reading to the next and kept in the cache, and the report kinds run on the files.
#include "web/game.h"

#include <cstdio>

#include "report/program.h"
#include "report/write.h"
#include "universe/changes.h"
#include "web/cache.h"
#include "web/universejson.h"

namespace warpnav {

WebGame::WebGame(GameFiles files, int sectors, std::string absolute, LayoutEffort effort)
    : files_(std::move(files)),
      sectors_(sectors),
      absolute_(std::move(absolute)),
      cachepath_(layoutcachepath(absolute_)),
      effort_(effort) {}

LoadResult WebGame::open() {
  std::string notices;
  const LoadResult r = loadlocked(files_, universe_, sectors_, {}, notices, stamp_);
  if (!notices.empty()) std::fputs(notices.c_str(), stderr);
  if (!r.ok()) return r;
  if (auto kept = readlayoutcache(cachepath_, absolute_, sectors_))
    layout_ = updatelayout(*kept, universe_, effort_);
  else {
    // Seconds at 30,000 sectors, once per game: said, so that the wait is not a mystery.
    if (sectors_ > 5000)
      std::fputs("warpnav-web: laying out the universe (once; kept for the next runs)\n", stderr);
    layout_ = layoutuniverse(universe_, effort_);
  }
  writelayoutcache(cachepath_, absolute_, layout_);
  publish(1);
  return r;
}

bool WebGame::follow(std::string& message) {
  message.clear();
  if (stampfiles(files_) == stamp_) return false;
  Universe fresh;
  std::string notices;
  FilesStamp stamp{};
  const LoadResult r = loadlocked(files_, fresh, sectors_, {}, notices, stamp);
  // A failed reading is tried again only once the files change again.
  stamp_ = stamp;
  message = notices;
  if (!r.ok()) {
    message +=
        "Files changed but cannot be read, so the old ones stay in use: " + messageline(r.message) +
        "\n";
    return false;
  }
  ChangedSectors named;
  const UniverseChanges changes = compareuniverses(universe_, fresh, &named);
  if (changes == UniverseChanges{}) return false;
  // The same line warpnav's reload shows, the sectors named.
  std::string line = changesmessage(changes, named);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const std::vector<int>& explored = named.explored;
  universe_ = std::move(fresh);
  Layout moved = updatelayout(layout_, universe_, effort_);
  const bool relaid = moved.linked != layout_.linked;
  layout_ = std::move(moved);
  if (relaid) writelayoutcache(cachepath_, absolute_, layout_);

  const long generation = this->generation() + 1;
  std::string data = "{\"generation\":" + std::to_string(generation) + ",\"changed\":";
  jsonstring(data, line);
  data += ",\"sectors\":[";
  for (size_t k = 0; k < explored.size(); ++k) data += (k ? "," : "") + std::to_string(explored[k]);
  data += "]}";
  {
    std::lock_guard lock(mutex_);
    changes_.emplace_back(generation, std::move(data));
    if (changes_.size() > 32) changes_.pop_front();
  }
  publish(generation);
  message += line + "\n";
  return true;
}

void WebGame::publish(long generation) {
  auto json = std::make_shared<const std::string>(
      universejson(gamebasename(files_.name), universe_, layout_, generation));
  {
    std::lock_guard lock(mutex_);
    json_ = std::move(json);
    generation_ = generation;
  }
  changed_.notify_all();
}

std::shared_ptr<const std::string> WebGame::universe() const {
  std::lock_guard lock(mutex_);
  return json_;
}

long WebGame::generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

std::vector<std::string> WebGame::changessince(long seen) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [generation, data] : changes_)
    if (generation > seen) out.push_back(data);
  return out;
}

long WebGame::wait(long seen, std::chrono::steady_clock::time_point until) const {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, until, [&] { return stop_ || generation_ != seen; });
  return generation_;
}

void WebGame::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
}

bool WebGame::stopping() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

WebAnswer WebGame::report(const std::string& kind,
                          const std::vector<std::pair<std::string, std::string>>& options) const {
  WebAnswer answer;
  auto error = [&](int status, const std::string& message) {
    answer.status = status;
    answer.body = "{\"error\":";
    jsonstring(answer.body, message);
    answer.body += "}\n";
    return answer;
  };
  if (!findkind(kind)) return error(404, "unknown kind '" + kind + "'");
  const ReportCommandLine line =
      parsereportoptions(kind, options, files_.name, sectors_, Format::json);
  if (line.stop) return error(400, line.message.empty() ? line.err : line.message);
  // The kind runs on the files as warpnav-report reads them: its own universe, so that what a
  // kind marks (the avoided sectors) never reaches another request.
  ReportAnswer r = answerreport(line.request);
  if (r.status == 2) return error(400, r.message);
  if (r.status != 0) return error(503, r.message);
  answer.body = std::move(r.out);
  return answer;
}

}  // namespace warpnav
