// warpnav-report's command line and run: the options, the load, one kind's answer written out.
#pragma once

#include <string>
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
};

// Reads argv[1..argc-1]: the global options and the kind's, before or after the kind, "--" to
// end them, then the game.
ReportCommandLine parsereportline(int argc, const char* const* argv);
// The usage line for `kind` (null: the general one), with its line feed.
std::string reportusage(const Kind* kind);
// The --help text of `kind` (null: the program's).
std::string reporthelp(const Kind* kind);
// Loads the game and writes the answer: the program's exit status.
int runreport(int argc, char** argv);
// runreport() as main calls it: running out of memory ends it with status 1 and a message.
int reportprogram(int argc, char** argv);

}  // namespace warpnav
