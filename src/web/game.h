// The game the server shows: the universe as last read, its layout and JSON, the reading of the
// files again when they change, and the generation that counts those readings.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "universe/load.h"
#include "universe/universe.h"
#include "web/layout/layout.h"

namespace warpnav {

// What a route answers: a status, a content type and the body.
struct WebAnswer {
  int status = 200;
  std::string type = "application/json; charset=utf-8";
  std::string body;
};

class WebGame {
 public:
  // `absolute`: the game's name as an absolute path, the layout cache's key.
  WebGame(GameFiles files, int sectors, std::string absolute, LayoutEffort effort = {});
  // The first reading of the files and the layout (from the cache when it has one).
  LoadResult open();
  // Reads the files again when their stamps changed since the last reading. True when a new
  // generation is out (the universe differs); a failed reading keeps the old one and says so
  // in `message`.
  bool follow(std::string& message);
  // The universe's JSON document of the current generation.
  std::shared_ptr<const std::string> universe() const;
  long generation() const;
  // The data of the `universe` events after generation `seen`, oldest first: the last 32 at most
  // (a stream that missed more hears of the last ones).
  std::vector<std::string> changessince(long seen) const;
  // Waits until the generation passes `seen`, the time comes, or the server stops; returns the
  // generation then.
  long wait(long seen, std::chrono::steady_clock::time_point until) const;
  void stop();
  bool stopping() const;

  // The answer of /api/report/KIND with the query's options, as warpnav-report's JSON.
  WebAnswer report(const std::string& kind,
                   const std::vector<std::pair<std::string, std::string>>& options) const;

  const GameFiles& files() const { return files_; }
  int sectors() const { return sectors_; }

 private:
  void publish(long generation);
  GameFiles files_;
  int sectors_;
  std::string absolute_, cachepath_;
  LayoutEffort effort_;
  // Only the follower changes these; the routes read the published JSON.
  Universe universe_;
  Layout layout_;
  FilesStamp stamp_{};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::shared_ptr<const std::string> json_;
  std::deque<std::pair<long, std::string>> changes_;  // generation, event data
  long generation_ = 0;
  bool stop_ = false;
};

}  // namespace warpnav
