// warpnav-report's command line and run: the options, the load, one kind's answer written out.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/kinds.h"

namespace warpnav {

enum class Format { text, json, csv };

// What the report's command line asks for.
struct ReportRequest {
  Format format = Format::text;
  int sectors = 0;  // as --sectors gives it (0: not given), then the universe's size
  const Kind* kind = nullptr;
  Record query;  // the kind's options as given, typed
  std::string game;
};

// The outcome of reading the command line: run `request`, or stop with `status` after writing
// `out` to standard output and `err` to standard error (help, version, a usage error: status 2).
struct ReportCommandLine {
  ReportRequest request;
  bool stop = false;
  int status = 0;
  std::string out;
  std::string err;
  std::string message;  // a usage error's message alone, without the program's name and usage
};

// Reads argv[1..argc-1]: the global options and the kind's, before or after the kind, "--" to
// end them, then the game.
ReportCommandLine parsereportline(int argc, const char* const* argv);
// The usage line for `kind` (null: the general one), with its line feed.
std::string reportusage(const Kind* kind);
// The --help text of `kind` (null: the program's).
std::string reporthelp(const Kind* kind);
// The command line of `warpnav-report --format F --sectors SECTORS KIND --NAME=VALUE... GAME`
// made from a list of (name, value) pairs: a flag's value is "" or "1", a program option is
// refused as unknown. For a caller that is not a command line (the web server).
ReportCommandLine parsereportoptions(
    std::string_view kind, const std::vector<std::pair<std::string, std::string>>& options,
    const std::string& game, int sectors, Format format);

// What running a request gives: the exit status, standard output's text and standard error's.
struct ReportAnswer {
  int status = 0;
  std::string out;
  std::string err;
  std::string message;  // a failure's message alone (the load's, or the kind's usage error)
};
// Loads the game and makes the request's answer, as warpnav-report writes it.
ReportAnswer answerreport(const ReportRequest& request);
// Loads the game and writes the answer: the program's exit status.
int runreport(int argc, char** argv);
// runreport() as main calls it: running out of memory ends it with status 1 and a message.
int reportprogram(int argc, char** argv);

}  // namespace warpnav
