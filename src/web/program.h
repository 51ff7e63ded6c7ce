// warpnav-web's command line and run: the options, the game's first reading, the server.
#pragma once

#include <string>

namespace warpnav {

// What warpnav-web's command line asks for.
struct WebRequest {
  int port = 8765;
  bool portgiven = false;  // --port given: that port only (0: any free one)
  std::string host = "127.0.0.1";
  bool open = true;
  int sectors = 0;  // as --sectors gives it (0: not given)
  std::string game;
};

// The outcome of reading the command line: run `request`, or stop with `status` after writing
// `out` to standard output and `err` to standard error (help, version, a usage error: status 2).
struct WebCommandLine {
  WebRequest request;
  bool stop = false;
  int status = 0;
  std::string out;
  std::string err;
};

WebCommandLine parsewebline(int argc, const char* const* argv);
// The usage line, with its line feed, and the --help text.
std::string webusage();
std::string webhelp();
// True for an address only this machine reaches.
bool loopbackhost(const std::string& host);
// 32 hexadecimal digits from the system's random source ("" when it has none).
std::string newtoken();
// The program: parses, loads the game, serves until Ctrl-C or SIGTERM; its exit status.
int webprogram(int argc, char** argv);

}  // namespace warpnav
