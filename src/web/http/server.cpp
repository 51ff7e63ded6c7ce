// The server over cpp-httplib: one handler before the library's routing sees every request,
// refuses what is not served (wrong Host, no token, another method, a path outside the page and
// the API) and answers the rest; the event stream is the one long answer.
#include "web/http/server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "web/assets.h"

namespace warpnav {
namespace {

constexpr const char* kSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
constexpr auto kPing = std::chrono::seconds(15);
constexpr size_t kMaxHeaders = 64;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Compares without stopping at the first difference, so that the time taken tells nothing of
// how much of a guess was right.
bool sametoken(const std::string& given, const std::string& token) {
  if (given.size() != token.size()) return false;
  unsigned char diff = 0;
  for (size_t k = 0; k < token.size(); ++k) diff |= static_cast<unsigned char>(given[k] ^ token[k]);
  return diff == 0;
}

std::string cookievalue(const std::string& header, const std::string& name) {
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    std::string part = header.substr(at, end - at);
    const size_t first = part.find_first_not_of(' ');
    part = first == std::string::npos ? std::string() : part.substr(first);
    if (part.starts_with(name + "=")) return part.substr(name.size() + 1);
    at = end + 1;
  }
  return {};
}

void answer(httplib::Response& res, int status, const std::string& type, std::string body) {
  res.status = status;
  res.set_content(std::move(body), type);
}

void refuse(httplib::Response& res, int status, const char* why) {
  answer(res, status, "text/plain; charset=utf-8", std::string(why) + "\n");
}

}  // namespace

struct WebServer::Impl {
  WebGame& game;
  ServeOptions options;
  httplib::Server server;
  int port = 0;
  std::atomic<int> streams{0};
  std::vector<std::string> hosts;    // the Host headers accepted
  socket_t socket = INVALID_SOCKET;  // the listening socket, once bound

  Impl(WebGame& g, ServeOptions o) : game(g), options(std::move(o)) {}

  httplib::Server::HandlerResponse handle(const httplib::Request& req, httplib::Response& res);
  void api(const httplib::Request& req, httplib::Response& res);
  void events(const httplib::Request& req, httplib::Response& res);
};

httplib::Server::HandlerResponse WebServer::Impl::handle(const httplib::Request& req,
                                                         httplib::Response& res) {
  using Handled = httplib::Server::HandlerResponse;
  // The library refuses a request line over 8 KiB (414) and a header line over 8 KiB (400);
  // a request of very many short headers is refused here.
  if (req.headers.size() > kMaxHeaders) {
    refuse(res, 431, "too many header fields");
    return Handled::Handled;
  }
  // A page of another name that resolves to this address (DNS rebinding) carries its own Host.
  const std::string host = lower(req.get_header_value("Host"));
  if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) {
    refuse(res, 403, "forbidden: this server answers only at its own address");
    return Handled::Handled;
  }
  const std::string given = req.has_param("token")
                                ? req.get_param_value("token")
                                : cookievalue(req.get_header_value("Cookie"), "warpnav_token");
  if (!sametoken(given, options.token)) {
    refuse(res, 403, "forbidden: the address needs its token (?token=...)");
    return Handled::Handled;
  }
  if (req.method != "GET" && req.method != "HEAD") {
    res.set_header("Allow", "GET, HEAD");
    refuse(res, 405, "method not allowed");
    return Handled::Handled;
  }
  // The path as sent: an escaped character has no business in any name served here.
  const std::string rawpath = req.target.substr(0, req.target.find('?'));
  if (rawpath.find('%') != std::string::npos || req.path.find("..") != std::string::npos) {
    refuse(res, 404, "not found");
    return Handled::Handled;
  }
  if (req.path.starts_with("/api/")) {
    res.set_header("Cache-Control", "no-store");
    api(req, res);
    return Handled::Handled;
  }
  std::optional<Asset> file = findasset(req.path);
  if (!file) {
    refuse(res, 404, "not found");
    return Handled::Handled;
  }
  res.set_header("Cache-Control", "no-cache");
  // The page keeps the token in a cookie, so that its own requests need not carry it.
  if (req.path == "/" || req.path == "/index.html")
    res.set_header("Set-Cookie",
                   "warpnav_token=" + options.token + "; HttpOnly; SameSite=Strict; Path=/");
  answer(res, 200, file->type, std::move(file->body));
  return Handled::Handled;
}

void WebServer::Impl::api(const httplib::Request& req, httplib::Response& res) {
  if (req.path == "/api/universe") {
    const auto json = game.universe();
    // With its charset named the library leaves the answer uncompressed: on loopback the plain
    // bytes take milliseconds, where its Brotli took seconds for a large universe.
    answer(res, 200, "application/json; charset=utf-8", *json);
    return;
  }
  if (req.path == "/api/events") {
    events(req, res);
    return;
  }
  if (req.path.starts_with("/api/report/")) {
    std::vector<std::pair<std::string, std::string>> options;
    for (const auto& [name, value] : req.params)
      if (name != "token") options.emplace_back(name, value);
    WebAnswer a = game.report(req.path.substr(12), options);
    answer(res, a.status, a.type, std::move(a.body));
    return;
  }
  answer(res, 404, "application/json; charset=utf-8", "{\"error\":\"no such route\"}\n");
}

void WebServer::Impl::events(const httplib::Request& req, httplib::Response& res) {
  if (req.method == "HEAD") {
    answer(res, 200, "text/event-stream", "");
    return;
  }
  if (streams.fetch_add(1) >= options.maxstreams) {
    streams.fetch_sub(1);
    answer(res, 503, "application/json; charset=utf-8", "{\"error\":\"too many event streams\"}\n");
    return;
  }
  res.status = 200;
  // Each stream remembers the generation it told last; the provider runs on its connection's
  // thread until the client goes or the server stops.
  auto seen = std::make_shared<long>(-1);
  res.set_chunked_content_provider(
      "text/event-stream",
      [this, seen](size_t, httplib::DataSink& sink) {
        std::string out;
        if (*seen < 0) {
          *seen = game.generation();
          out = "event: hello\ndata: {\"generation\":" + std::to_string(*seen) + "}\n\n";
        } else {
          const long now = game.wait(*seen, std::chrono::steady_clock::now() + kPing);
          if (game.stopping()) {
            sink.done();
            return true;
          }
          if (now != *seen) {
            for (const std::string& data : game.changessince(*seen))
              out += "event: universe\ndata: " + data + "\n\n";
            *seen = now;
          } else {
            out = ": ping\n\n";
          }
        }
        // An empty piece would end the chunked answer.
        if (out.empty()) out = ": ping\n\n";
        return sink.write(out.data(), out.size());
      },
      [this](bool) { streams.fetch_sub(1); });
}

WebServer::WebServer(WebGame& game, ServeOptions options)
    : impl_(std::make_unique<Impl>(game, std::move(options))) {
  Impl& s = *impl_;
  const int threads = s.options.threads;
  // The library takes the queue it is given as a plain pointer and deletes it when it ends.
  s.server.new_task_queue = [threads] {
    return std::make_unique<httplib::ThreadPool>(static_cast<size_t>(threads)).release();
  };
  // Only SO_REUSEADDR: the library's default adds SO_REUSEPORT, which would let a second server
  // share a port in use instead of moving to the next one.
  s.server.set_socket_options([&s](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    s.socket = sock;
  });
  s.server.set_keep_alive_timeout(2);
  s.server.set_read_timeout(5);
  s.server.set_write_timeout(5);
  s.server.set_payload_max_length(8192);
  s.server.set_default_headers({
      {"Content-Security-Policy", kSecurityPolicy},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
  });
  s.server.set_pre_routing_handler(
      [&s](const httplib::Request& req, httplib::Response& res) { return s.handle(req, res); });
}

WebServer::~WebServer() = default;

int WebServer::bind(std::string& error) {
  Impl& s = *impl_;
  if (s.options.port == 0) {
    s.port = s.server.bind_to_any_port(s.options.host);
  } else {
    const int last = s.options.nextfree ? std::min(s.options.port + 99, 65535) : s.options.port;
    for (int p = s.options.port; p <= last && s.port <= 0; ++p)
      if (s.server.bind_to_port(s.options.host, p)) s.port = p;
  }
  if (s.port <= 0) {
    s.port = 0;
    error = s.options.port == 0 || !s.options.nextfree
                ? "cannot listen on " + s.options.host + " port " + std::to_string(s.options.port) +
                      " (in use, or not this machine's address)"
                : "cannot listen on " + s.options.host + " at any port from " +
                      std::to_string(s.options.port) + " to " +
                      std::to_string(std::min(s.options.port + 99, 65535));
    return 0;
  }
  // The library listens with a queue of 5 connections, too few for many clients at once: the
  // others would wait for their connection to be tried again. Listening again sets a longer one.
  if (s.socket != INVALID_SOCKET) ::listen(s.socket, 1024);
  const std::string at = ":" + std::to_string(s.port);
  const std::string host = lower(s.options.host);
  s.hosts = {"127.0.0.1" + at, "localhost" + at};
  if (host.find(':') != std::string::npos)
    s.hosts.push_back("[" + host + "]" + at);
  else
    s.hosts.push_back(host + at);
  return s.port;
}

void WebServer::run() {
  impl_->server.listen_after_bind();
}

void WebServer::stop() {
  impl_->game.stop();
  impl_->server.stop();
}

std::string pageaddress(const std::string& host, int port, const std::string& token) {
  const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return "http://" + shown + ":" + std::to_string(port) + "/?token=" + token;
}

}  // namespace warpnav
