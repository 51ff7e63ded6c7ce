// The HTTP side of warpnav-web: the listening socket, the guards every request passes (the
// token, the Host, the method, the limits) and the routes over the game's answers.
#pragma once

#include <memory>
#include <string>

#include "web/game.h"

namespace warpnav {

struct ServeOptions {
  std::string host = "127.0.0.1";  // the address to listen on
  int port = 8765;                 // 0: any free port
  bool nextfree = true;            // when `port` is taken, the next free one above it
  std::string token;               // what every request must carry
  int maxstreams = 64;             // event streams at once; one more is refused (503)
  int threads = 96;                // requests served at once; more wait their turn
};

class WebServer {
 public:
  WebServer(WebGame& game, ServeOptions options);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;
  // Binds the socket: the port listened on, or 0 with `error` saying why not.
  int bind(std::string& error);
  // Serves until stop().
  void run();
  // Ends run() from another thread: the event streams end, the connections close.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The page's address with its token: http://HOST:PORT/?token=TOKEN.
std::string pageaddress(const std::string& host, int port, const std::string& token);

}  // namespace warpnav
