// warpnav-web end to end on loopback: the guards every request passes, the routes' answers
// against warpnav-report's, the event stream following the files, the limits, and a load of
// many clients at once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

#include "test_util.h"
#include "web/cache.h"

namespace warpnav {
namespace {

using Clock = std::chrono::steady_clock;

// One response: the status, the headers as sent and the body.
struct Reply {
  // Stays 0 unless the answer begins with a status line, so a connection that failed or gave
  // nothing cannot pass for an HTTP status.
  int status = 0;
  std::string head, body;
  // A plain, case-sensitive search for a piece of text: "Content-Type: text/html" also matches
  // when a charset follows it, but a header name written in other capitals does not.
  bool has(const std::string& header) const { return head.find(header) != std::string::npos; }
};

// Connects to 127.0.0.1:port; -1 when it cannot.
int connectto(int port) {
  // The caller owns the descriptor that comes back and must close it.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads from `fd` until it closes or `until` comes; appends to `out`. False on the time.
bool readuntilclosed(int fd, std::string& out, Clock::time_point until) {
  char buf[65536];
  while (true) {
    // The time left is worked out afresh on each turn from a fixed end, so a server that sends a
    // little at a time cannot stretch the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    // This also keeps a negative time from reaching poll, which would take it as a wait without
    // end.
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // Both a timeout and an interrupted call go round again; the check above then decides whether
    // the time is up.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read error counts as closed, just as the end of the stream does, and what came before it
    // stays in `out`.
    if (n <= 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

// Splits at the first blank line. Without one the search gives npos, so the whole text becomes the
// head and the body stays empty. The body is kept as it was sent, with no transfer coding undone.
Reply parse(const std::string& raw) {
  Reply r;
  const size_t end = raw.find("\r\n\r\n");
  r.head = raw.substr(0, end);
  if (end != std::string::npos) r.body = raw.substr(end + 4);
  // "HTTP/1.1 " is nine characters long, so atoi starts at the code and stops at the space after
  // it: "HTTP/1.1 404 Not Found" gives 404.
  if (raw.starts_with("HTTP/1.1 ")) r.status = std::atoi(raw.c_str() + 9);
  return r;
}

// Sends `request` as it is and reads the whole answer (status 0: none came).
Reply askserver(int port, const std::string& request, int seconds = 20) {
  // The end of the answer is known only by the server closing the connection, so a request should
  // ask for "Connection: close"; otherwise the read may last until `seconds` have passed.
  const int fd = connectto(port);
  if (fd < 0) return {};
  size_t sent = 0;
  while (sent < request.size()) {
    // send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a write to a
    // closed connection into an error return; without it SIGPIPE would end the whole test program.
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse before reading it all
    sent += static_cast<size_t>(n);
  }
  std::string raw;
  // The result is not looked at: when the time runs out, parse works on whatever has come so far.
  readuntilclosed(fd, raw, Clock::now() + std::chrono::seconds(seconds));
  ::close(fd);
  return parse(raw);
}

// warpnav-web running on a copy of the example universe, on a port of its own.
class Server {
 public:
  // Forks, runs the program in `dir` with its standard output on a pipe, and waits for the one
  // line that gives its address. Port and token come from that line, so requests can be made as
  // soon as the constructor returns. `extra` goes before the game's name on the command line.
  explicit Server(const test::TempDir& dir, const std::vector<std::string>& extra = {},
                  const std::string& assets = "") {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      // The child leaves with _exit, not exit, so that it neither runs the test program's exit
      // handlers nor flushes its copied output buffers a second time.
      if (::chdir(dir.path.c_str()) != 0) _exit(126);
      ::dup2(out[1], 1);
      // Errors go to a file, not a pipe, because nothing reads them while the server runs; the
      // tests print the file when the exit status is wrong.
      const int err = ::open(dir.file("web.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      ::close(out[0]);
      // The cache lies inside the test's folder, so a run leaves the user's own cache alone, while
      // a second Server on the same `dir` finds what the first one kept.
      setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
      // Unset explicitly, since a value inherited from the shell that runs the tests would
      // otherwise reach the server.
      if (assets.empty())
        unsetenv("WARPNAV_WEB_ASSETS");
      else
        setenv("WARPNAV_WEB_ASSETS", assets.c_str(), 1);
      // Port 0 lets the system pick a free port, so tests running side by side do not collide;
      // this is why the address has to be read back.
      std::vector<std::string> args{WARPNAV_WEB_PATH, "--no-open", "--port", "0"};
      args.insert(args.end(), extra.begin(), extra.end());
      args.push_back("kesrun");
      std::vector<char*> argv;
      // argv points into the strings of `args`, so `args` must be complete before this loop: a
      // later push_back could move the strings and leave the pointers dangling.
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(WARPNAV_WEB_PATH, argv.data());
      // Reached only when execv failed. The pipe then closes without a line, and the port check in
      // the parent reports it.
      _exit(127);
    }
    ::close(out[1]);
    std::string line;
    readline(out[0], line);
    // The read end stays open for as long as the server lives; with it closed, anything more the
    // server wrote to its standard output would raise SIGPIPE there.
    out_ = out[0];
    // The whole line must match, with a token of exactly 32 lower-case hex digits; otherwise the
    // port stays 0 and the token empty.
    static const std::regex address(R"(^http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})$)");
    std::smatch m;
    if (std::regex_match(line, m, address)) {
      port = std::stoi(m[1]);
      token = m[2];
    }
    // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor. A test goes on after this failure, with requests that get no answer.
    EXPECT_GT(port, 0) << "the address printed: '" << line << "'";
  }
  ~Server() {
    // A test that has already called stop() to check the exit status left pid_ at -1, so the
    // process is not signalled twice.
    if (pid_ > 0) stop();
    if (out_ >= 0) ::close(out_);
  }
  // Ends it with SIGTERM: its exit status.
  int stop() {
    ::kill(pid_, SIGTERM);
    const int status = test::reap(pid_);
    // Once reaped, the number may be given to another process, so it must not be used again.
    pid_ = -1;
    return status;
  }
  pid_t pid() const { return pid_; }

  // Builds a request that passes the Host check, which wants the port too. Each line in `headers`
  // must bring its own "\r\n"; the last "\r\n" here is the blank line that ends the head. No token
  // is added, so that tests can leave it out; withtoken() does that.
  std::string get(const std::string& target, const std::string& headers = "") const {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nConnection: close\r\n" + headers + "\r\n";
  }
  std::string withtoken(const std::string& path) const {
    // The token joins an existing query with "&" or starts one: "/api/report/course?from=1" gets
    // "&token=", while "/" gets "?token=".
    return path + (path.find('?') == std::string::npos ? "?" : "&") + "token=" + token;
  }
  Reply fetch(const std::string& path) const { return askserver(port, get(withtoken(path))); }

  int port = 0;
  std::string token;

 private:
  // Reads a byte at a time so that nothing after the line feed is taken from the pipe. When the
  // time is out or the pipe closes, `line` holds what came until then, possibly nothing.
  static void readline(int fd, std::string& line) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    char c;
    while (Clock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      // Waits in slices of 100 ms, so that the 60-second limit is checked even if nothing is ever
      // printed.
      if (::poll(&p, 1, 100) <= 0) continue;
      if (::read(fd, &c, 1) != 1 || c == '\n') return;
      line += c;
    }
  }
  pid_t pid_ = -1;
  int out_ = -1;
};

// The output of warpnav-report run in `dir` with `args`.
std::string report(const test::TempDir& dir, const std::vector<std::string>& args) {
  test::RunOptions o;
  o.program = WARPNAV_REPORT_PATH;
  // Only the standard output is returned and the exit status is dropped, so a caller must check
  // for itself that the report did not fail.
  return test::runwarpnav(dir.path, args, "", o).out;
}

// GoogleTest makes a new fixture for each test, so each one starts from a fresh folder and may
// change the game's files freely.
class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::writeexample(dir)); }
  test::TempDir dir;
};

// The requests are sent byte for byte as written, since a client library might tidy "/../" or
// "%2e" away before the server saw them. The guards are tried one at a time: a foreign Host is
// refused even with the right token, and a wrong token even with the right Host.
TEST_F(WebServerTest, EveryRequestPassesTheTokenTheHostAndTheMethod) {
  Server s(dir);
  const std::string host = "127.0.0.1:" + std::to_string(s.port);
  const std::string t = "token=" + s.token;
  struct Case {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"no token", s.get("/api/universe"), 403},
      {"a wrong token", s.get("/api/universe?token=" + std::string(32, '0')), 403},
      {"the token cut short", s.get("/api/universe?token=" + s.token.substr(0, 31)), 403},
      {"the token", s.get("/api/universe?" + t), 200},
      {"the token in the cookie",
       s.get("/api/universe", "Cookie: a=b; warpnav_token=" + s.token + "\r\n"), 200},
      {"a wrong cookie", s.get("/api/universe", "Cookie: warpnav_token=x\r\n"), 403},
      {"localhost",
       "GET /?" + t + " HTTP/1.1\r\nHost: localhost:" + std::to_string(s.port) +
           "\r\nConnection: close\r\n\r\n",
       200},
      {"a foreign Host",
       "GET /?" + t + " HTTP/1.1\r\nHost: evil.example:" + std::to_string(s.port) +
           "\r\nConnection: close\r\n\r\n",
       403},
      {"the Host without the port",
       "GET /?" + t + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 403},
      {"no Host", "GET /?" + t + " HTTP/1.0\r\n\r\n", 403},
      {"POST",
       "POST /api/universe?" + t + " HTTP/1.1\r\nHost: " + host +
           "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}",
       405},
      {"DELETE", "DELETE /?" + t + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n",
       405},
      {"HEAD",
       "HEAD /api/universe?" + t + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n",
       200},
      {"the page", s.get("/?" + t), 200},
      {"its script", s.get("/app.js?" + t), 200},
      {"a file it does not have", s.get("/secret.txt?" + t), 404},
      {"a path up", s.get("/../kesrun.sct?" + t), 404},
      {"a path up inside", s.get("/app.js/../../kesrun.sct?" + t), 404},
      {"an escaped path up", s.get("/%2e%2e/kesrun.sct?" + t), 404},
      {"an escaped slash", s.get("/..%2fkesrun.sct?" + t), 404},
      {"an escaped name", s.get("/app%2ejs?" + t), 404},
      {"a hidden name", s.get("/.git/config?" + t), 404},
      {"an unknown route", s.get("/api/nothing?" + t), 404},
  };
  for (const Case& c : cases) {
    const Reply r = askserver(s.port, c.request);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.head;
    // With no answer at all, the header checks below would only repeat the failure just reported.
    if (!r.status) continue;
    // Every answer, refusals too, carries the page's policy.
    EXPECT_TRUE(
        r.has("Content-Security-Policy: default-src 'none'; script-src 'self'; "
              "style-src 'self'; img-src 'self' data:; connect-src 'self'; base-uri "
              "'none'; form-action 'none'; frame-ancestors 'none'"))
        << c.what;
    EXPECT_TRUE(r.has("X-Content-Type-Options: nosniff")) << c.what;
    EXPECT_TRUE(r.has("Referrer-Policy: no-referrer")) << c.what;
    if (c.status == 403) {
      // A refusal must not carry any of the universe document along with its 403.
      EXPECT_EQ(r.body.find("\"nodes\""), std::string::npos) << c.what;
    }
  }
  // The page sets the cookie its own requests carry; the API is never kept.
  const Reply page = s.fetch("/");
  EXPECT_TRUE(page.has("Set-Cookie: warpnav_token=" + s.token + "; HttpOnly; SameSite=Strict"))
      << page.head;
  EXPECT_TRUE(page.has("Content-Type: text/html")) << page.head;
  EXPECT_TRUE(s.fetch("/api/universe").has("Cache-Control: no-store"));
  // A browser offers Brotli, which took seconds for a large universe: the API answers plainly.
  for (const char* path : {"/api/universe", "/api/report/stats"}) {
    const Reply r =
        askserver(s.port, s.get(s.withtoken(path), "Accept-Encoding: gzip, deflate, br\r\n"));
    EXPECT_EQ(r.status, 200) << path << r.head;
    EXPECT_FALSE(r.has("Content-Encoding")) << path << r.head;
  }
  // Exit status 0 after SIGTERM shows that the server handles the signal and ends in an orderly
  // way.
  EXPECT_EQ(s.stop(), 0) << test::slurp(dir.file("web.err"));
}

// Each query parameter stands for the option of the same name: "from=7" is "--from 7". A flag is
// given as "reverse=" or "reverse=1", both meaning a bare "--reverse"; "reverse=2" is refused, as
// the second table shows.
TEST_F(WebServerTest, AReportIsWarpnavReportsJsonAndItsErrorsItsMessages) {
  Server s(dir);
  struct Case {
    std::string query;
    std::vector<std::string> args;
  } same[] = {
      {"/api/report/course?from=1&to=500", {"course", "--from", "1", "--to", "500"}},
      {"/api/report/sector?sector=1", {"sector", "--sector", "1"}},
      {"/api/report/distances?from=7&reverse=", {"distances", "--from", "7", "--reverse"}},
      {"/api/report/distances?from=7&reverse=1", {"distances", "--from", "7", "--reverse"}},
      {"/api/report/bubbles", {"bubbles"}},
      {"/api/report/stats", {"stats"}},
  };
  for (const Case& c : same) {
    std::vector<std::string> args{"--format", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("kesrun");
    const std::string expected = report(dir, args);
    // Without this check, a report that failed would give an empty string to compare with, and an
    // empty answer from the server would match it.
    ASSERT_FALSE(expected.empty()) << c.query;
    const Reply r = s.fetch(c.query);
    EXPECT_EQ(r.status, 200) << c.query << "\n" << r.body;
    EXPECT_TRUE(r.has("Content-Type: application/json")) << c.query;
    // Compared byte for byte, so any difference in order, spacing or number format between the two
    // programs fails here.
    EXPECT_EQ(r.body, expected) << c.query;
  }
  struct Error {
    std::string query;
    int status;
    std::string body;
  } errors[] = {
      {"/api/report/nothing", 404, R"({"error":"unknown kind 'nothing'"})"},
      {"/api/report/course?from=1", 400, R"({"error":"course needs --to"})"},
      {"/api/report/course?from=x&to=2", 400,
       R"({"error":"--from needs a sector number from 1 to 1000, not 'x'"})"},
      {"/api/report/course?from=1&to=2&bogus=3", 400,
       R"({"error":"unknown option '--bogus' for course"})"},
      {"/api/report/course?from=1&to=2&help=", 400,
       R"({"error":"unknown option '--help' for course"})"},
      {"/api/report/distances?from=7&reverse=2", 400,
       R"({"error":"option '--reverse' takes no value"})"},
  };
  for (const Error& e : errors) {
    const Reply r = s.fetch(e.query);
    EXPECT_EQ(r.status, e.status) << e.query;
    // The table leaves out the line feed that ends each error body, so it is added here.
    EXPECT_EQ(r.body, e.body + "\n") << e.query;
  }
}

TEST_F(WebServerTest, TheUniverseIsEverySectorInOrderWithItsPortClassAndWarps) {
  // A small universe: 1 -> 2, 3; 2 -> 1; 3 unexplored; at 2 a port buying fuel ore and selling
  // the others (class 6).
  dir.write("kesrun.sct", test::warpfile({"1 2 3", "2 1"}, 5));
  // These files replace the example's before the server starts, so generation 1 is already the
  // small universe. The port line's negative first amount is the fuel ore bought, the positive
  // ones what is sold.
  dir.write("kesrun.prt", test::portfile({"2 -100 50% 200 50% 300 50%"}, 5));
  dir.write("kesrun.not", "");
  Server s(dir, {"--sectors", "5"});
  const Reply r = s.fetch("/api/universe");
  ASSERT_EQ(r.status, 200);
  EXPECT_TRUE(r.body.starts_with(R"({"game":"kesrun","sectors":5,"generation":1,"nodes":[)"))
      << r.body;
  // A node that does not fit this form is passed over by the iterator, and so shows up as an entry
  // missing from `seen`. Positions carry exactly four decimals.
  static const std::regex node(
      R"(\{"s":(\d+),"x":([01]\.\d{4}),"y":([01]\.\d{4}),"explored":(true|false),"class":(\d),"warps":\[([0-9,]*)\]\})");
  std::vector<std::string> seen;
  for (std::sregex_iterator it(r.body.begin(), r.body.end(), node), end; it != end; ++it) {
    const std::smatch& m = *it;
    // The pattern alone would let 1.9999 through, so the upper bound is checked apart.
    EXPECT_LE(std::stod(m[2]), 1.0);
    EXPECT_LE(std::stod(m[3]), 1.0);
    // Leaves the position out, since the layout decides it: sector 1 becomes "1 true 0 [2,3]".
    seen.push_back(m[1].str() + " " + m[4].str() + " " + m[5].str() + " [" + m[6].str() + "]");
  }
  const std::vector<std::string> expected{"1 true 0 [2,3]", "2 true 6 [1]", "3 false 0 []",
                                          "4 false 0 []", "5 false 0 []"};
  EXPECT_EQ(seen, expected) << r.body;
}

// Reads the event stream on `fd` until `text` has come (true) or the time is out.
bool streamuntil(int fd, std::string& got, const std::string& text, int seconds) {
  // Here a stream that closes is a failure, unlike in readuntilclosed. `got` carries over from
  // call to call and is searched whole, so text split between two reads is found, but text that
  // came earlier matches at once without reading.
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  char buf[4096];
  while (got.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
  return true;
}

TEST_F(WebServerTest, TheEventStreamTellsAChangeOfTheFilesAndTheUniverseFollows) {
  Server s(dir);
  const int fd = connectto(s.port);
  ASSERT_GE(fd, 0);
  const std::string request = s.get(s.withtoken("/api/events"));
  ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  std::string got;
  // The files are changed only after the hello, when the stream is known to be open and to stand
  // at generation 1.
  ASSERT_TRUE(streamuntil(fd, got, "event: hello\ndata: {\"generation\":1}\n\n", 20)) << got;
  EXPECT_NE(got.find("Content-Type: text/event-stream"), std::string::npos) << got;

  // The example's first unexplored sector: an import's write explores it with two warps.
  std::string sct = test::slurp(dir.file("kesrun.sct"));
  // Finds a line with a number and a lone 0, ended by LF or CR LF. The match may begin with the
  // line feed before the number, which is why the number's own position is taken below.
  static const std::regex unexplored(R"((^|\n)(\d+) 0\r?\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(sct, m, unexplored));
  const int sector = std::stoi(m[2]);
  const size_t at = static_cast<size_t>(m.position(2));
  // Replaces the number and the " 0" after it, two characters more than the number's length, and
  // leaves the line end alone: "17 0" becomes "17 1 2".
  sct.replace(at, m[2].length() + 2, std::to_string(sector) + " 1 2");
  dir.write("kesrun.sct.new", sct);
  // Written under another name and then renamed over the old file, so the server sees either the
  // old text or the whole new one, never half of it.
  ASSERT_EQ(std::rename(dir.file("kesrun.sct.new").c_str(), dir.file("kesrun.sct").c_str()), 0);
  // The hello's data ends in "1}", with no bracket, so "]}" and the blank line can only come from
  // a later event, and the wait cannot end on text already read.
  ASSERT_TRUE(streamuntil(fd, got, "]}\n\n", 20)) << got;
  // The line names the sector, as warpnav's reload does.
  const std::string name = std::to_string(sector);
  EXPECT_NE(
      got.find("event: universe\ndata: {\"generation\":2,\"changed\":\"Files changed: sector " +
               name + " newly explored\",\"sectors\":[" + name + "]}"),
      std::string::npos)
      << got;
  ::close(fd);
  const Reply u = s.fetch("/api/universe");
  EXPECT_NE(u.body.find("\"generation\":2"), std::string::npos);
  // The comma after the number keeps sector 17 from matching sector 170. The check below looks
  // only as far as the node's closing brace, so another node's "explored" cannot satisfy it.
  const size_t node = u.body.find("{\"s\":" + std::to_string(sector) + ",");
  ASSERT_NE(node, std::string::npos);
  EXPECT_NE(u.body.substr(node, u.body.find('}', node) - node).find("\"explored\":true"),
            std::string::npos);
  // The game's files are only read: nothing new beside them.
  for (const std::string& name : test::names(dir.path))
    EXPECT_TRUE(name.starts_with("kesrun.") || name == "web.err" || name == "cache") << name;
  EXPECT_EQ(s.stop(), 0) << test::slurp(dir.file("web.err"));
}

// With a folder given, it replaces the built-in page altogether: "/app.js", served in the first
// test, is 404 here because the folder has none. A subfolder itself and a name starting with a dot
// are 404 too, though both exist.
TEST_F(WebServerTest, ADevelopmentFolderOfThePageServesOnlyItsOwnFiles) {
  std::filesystem::create_directories(dir.file("page/sub"));
  dir.write("page/index.html", "<p>the page in development</p>\n");
  dir.write("page/app.css", "body {}\n");
  dir.write("page/sub/map.js", "1;\n");
  dir.write("page/.env", "secret\n");
  Server s(dir, {}, dir.file("page"));
  struct Case {
    std::string path;
    int status;
    std::string type;
  } cases[] = {
      {"/", 200, "text/html"},
      {"/app.css", 200, "text/css"},
      {"/sub/map.js", 200, "text/javascript"},
      {"/sub", 404, ""},
      {"/.env", 404, ""},
      {"/sub/../../kesrun.sct", 404, ""},
      {"/app.js", 404, ""},
  };
  for (const Case& c : cases) {
    const Reply r = s.fetch(c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    // An empty type marks the refusals, whose content type is not checked.
    if (!c.type.empty()) {
      EXPECT_TRUE(r.has("Content-Type: " + c.type)) << c.path << r.head;
    }
  }
  EXPECT_EQ(s.fetch("/").body, "<p>the page in development</p>\n");
}

// The sectors' positions of a universe document, in order.
std::vector<std::string> positions(const std::string& json) {
  // The numbers stay as text, so two documents compare exactly as printed, with no rounding in
  // between.
  static const std::regex xy(R"("x":([0-9.]+),"y":([0-9.]+))");
  std::vector<std::string> out;
  for (std::sregex_iterator it(json.begin(), json.end(), xy), end; it != end; ++it)
    out.push_back((*it)[1].str() + "," + (*it)[2].str());
  return out;
}

TEST_F(WebServerTest, TheLayoutIsKeptInTheCacheForTheNextRun) {
  std::vector<std::string> first;
  {
    // The inner scope ends the first server before its cache file is looked at and changed.
    Server s(dir);
    first = positions(s.fetch("/api/universe").body);
  }
  ASSERT_EQ(first.size(), 1000u);
  const auto kept = test::names(dir.file("cache/warpnav"));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept.begin()->starts_with("layout-")) << *kept.begin();
  // The next run takes the layout from the cache: one sector moved there shows where it was put.
  const std::string path = dir.file("cache/warpnav/" + *kept.begin());
  // The cache is bound to the game's full path and must be read under the same one the server
  // used. canonical() resolves symbolic links, which a temporary folder's path may contain.
  const std::string game = (std::filesystem::canonical(dir.path) / "kesrun").string();
  std::optional<Layout> layout = readlayoutcache(path, game, 1000);
  ASSERT_TRUE(layout);
  // The frame's left and top edges come out as 0.0000 in the document. If the next run worked the
  // layout out again instead of reading it, this sector would not stand in the corner.
  layout->x[0] = static_cast<float>(layout->left);
  layout->y[0] = static_cast<float>(layout->top);
  ASSERT_TRUE(writelayoutcache(path, game, *layout));
  first[0] = "0.0000,0.0000";
  Server again(dir);
  EXPECT_EQ(positions(again.fetch("/api/universe").body), first);
}

TEST_F(WebServerTest, OverlongRequestsAndTooManyStreamsAreRefused) {
  Server s(dir);
  // A request line of a megabyte, and a header line of one.
  const Reply line = askserver(s.port, s.get(s.withtoken("/?" + std::string(1 << 20, 'a'))));
  // The server may answer before it has read the whole megabyte, which is why askserver stops
  // sending on an error and still reads the reply.
  EXPECT_EQ(line.status, 414) << line.head;
  const Reply header =
      askserver(s.port, s.get(s.withtoken("/"), "X-Long: " + std::string(1 << 20, 'b') + "\r\n"));
  EXPECT_EQ(header.status, 400) << header.head;
  std::string many;
  // The 200 lines are under 2 KB together, so it is their number that is refused here, not their
  // length.
  for (int k = 0; k < 200; ++k) many += "X-" + std::to_string(k) + ": a\r\n";
  const Reply headers = askserver(s.port, s.get(s.withtoken("/"), many));
  EXPECT_EQ(headers.status, 431) << headers.head;
  // Sixty-four streams at once are served; the sixty-fifth is refused.
  std::vector<int> streams;
  // Each stream must receive its hello before the next one connects, so all 64 are known to be
  // held open when the next request is made.
  for (int k = 0; k < 64; ++k) {
    const int fd = connectto(s.port);
    ASSERT_GE(fd, 0);
    const std::string request = s.get(s.withtoken("/api/events"));
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string got;
    EXPECT_TRUE(streamuntil(fd, got, "event: hello", 20)) << k << ": " << got;
    streams.push_back(fd);
  }
  // A refused stream is answered and closed at once; one that was served would stay open and keep
  // fetch waiting for its full 20 seconds.
  EXPECT_EQ(s.fetch("/api/events").status, 503);
  EXPECT_EQ(s.fetch("/api/universe").status, 200) << "the other routes go on";
  for (int fd : streams) ::close(fd);
  EXPECT_EQ(s.stop(), 0) << test::slurp(dir.file("web.err"));
}

// Resident memory in KiB, from Linux's /proc. "VmRSS:" is six characters, and atol skips the
// blanks after it. Gives 0 when the file cannot be read or has no such line.
long rsskib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  return 0;
}

// Two hundred clients at once for ten seconds on loopback, each asking in turn for what is
// served and what is not: every answer the right one, the server alive and its memory flat.
TEST_F(WebServerTest, TwoHundredClientsAtOnceGetTheRightAnswerEachTime) {
  Server s(dir);
  struct Ask {
    std::string request;
    int status;
  };
  const std::vector<Ask> asks{
      {s.get(s.withtoken("/api/universe")), 200},
      {s.get(s.withtoken("/api/report/course?from=1&to=500")), 200},
      {s.get(s.withtoken("/")), 200},
      {s.get("/api/universe"), 403},
      {s.get(s.withtoken("/../kesrun.sct")), 404},
      {s.get(s.withtoken("/api/report/course?from=0&to=1")), 400},
  };
  // A first round, so that what the server allocates once is there before the measure.
  for (const Ask& a : asks) EXPECT_EQ(askserver(s.port, a.request).status, a.status);
  const long before = rsskib(s.pid());
  std::atomic<long> done{0}, wrong{0};
  const auto until = Clock::now() + std::chrono::seconds(10);
  std::vector<std::thread> clients;
  for (int c = 0; c < 200; ++c)
    clients.emplace_back([&, c] {
      // Each client starts at another place in the list, client 0 at the first request and client
      // 3 at the fourth, so different kinds of request overlap from the start. The time is checked
      // only between requests, so the last answers may come after the ten seconds.
      for (size_t k = static_cast<size_t>(c); Clock::now() < until; ++k) {
        const Ask& a = asks[k % asks.size()];
        const Reply r = askserver(s.port, a.request, 30);
        // `wrong` goes up only on a mismatch, since && stops before it otherwise. All mismatches
        // are counted, but only the first five are described, to keep the output readable.
        if (r.status != a.status && wrong++ < 5)
          ADD_FAILURE() << r.status << " instead of " << a.status << " for "
                        << a.request.substr(0, 60) << "\n"
                        << r.head;
        ++done;
      }
    });
  for (auto& t : clients) t.join();
  const long after = rsskib(s.pid());
  EXPECT_EQ(wrong.load(), 0) << "of " << done.load();
  // One answer per client on average is the least accepted, so the test cannot pass with hardly
  // anything asked.
  EXPECT_GE(done.load(), 200);
  // The sanitizer keeps freed memory aside on purpose: memory is measured without it.
  if (!test::kAddressSanitizer) {
    // Both figures are in KiB, so 64 * 1024 allows a growth of 64 MiB.
    EXPECT_LT(after, before + 64 * 1024) << before << " KiB before";
  }
  EXPECT_EQ(s.stop(), 0) << test::slurp(dir.file("web.err"));
}

// Mistakes on the command line end with 2, while a game that cannot be found ends with 1. The
// expected text need only occur somewhere in the error output, so the usage that follows it need
// not be repeated here.
TEST(WebProgramTest, UsageErrorsEndWithStatusTwoAndTheUsage) {
  test::TempDir dir;
  ASSERT_TRUE(test::writeexample(dir));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{}, 2, "warpnav-web: no GAME given\nusage: warpnav-web"},
      {{"--port", "70000", "kesrun"}, 2, "--port needs a port number from 0 to 65535"},
      {{"--port"}, 2, "option '--port' needs a value"},
      {{"--sectors", "0", "kesrun"}, 2, "--sectors needs a number of sectors"},
      {{"--bogus", "kesrun"}, 2, "unknown option '--bogus'"},
      {{"--no-open=1", "kesrun"}, 2, "option '--no-open' takes no value"},
      {{"kesrun", "more"}, 2, "unexpected argument 'more' after the game"},
      {{"--no-open", "--port", "0", "nosuchgame"}, 1, "nosuchgame"},
      // What was typed is quoted with its control bytes escaped, never sent to the terminal.
      {{"--\x1b[2J", "kesrun"}, 2, "unknown option '--\\x1B[2J'"},
      {{"--port", "\x1b]0;x\a", "kesrun"}, 2, "not '\\x1B]0;x\\x07'"},
  };
  for (const Case& c : cases) {
    test::RunOptions o;
    o.program = WARPNAV_WEB_PATH;
    const test::RunResult r = test::runwarpnav(dir.path, c.args, "", o);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // Errors must leave the standard output empty, since that is where the address is read from.
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.err;
  }
  test::RunOptions o;
  o.program = WARPNAV_WEB_PATH;
  // --help and -V are answered with no game given.
  const test::RunResult help = test::runwarpnav(dir.path, {"--help"}, "", o);
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--port P", "--host H", "--no-open", "--sectors N", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_EQ(test::runwarpnav(dir.path, {"-V"}, "", o).out,
            "warpnav-web " WARPNAV_TEST_VERSION "\n");
}

}  // namespace
}  // namespace warpnav
