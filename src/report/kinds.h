// The kinds of report: one table row each, naming the kind, its options and the function that
// answers it.
//
// Adding a kind: write one function `std::vector<Record> NAME(ReportInput& in)` (in a file of its
// own when it is large) and add one row to the table in kinds.cpp. The function receives the
// loaded universe, the game's files, the readers' skipped lines (when its row asks for them) and
// the parsed options (`query`: a record of the options given, by name without "--", sectors and
// numbers as integers, words as strings; every required option is there and every value has
// passed its check). It returns the results in order: records of named fields whose values are
// null, bool, integer, string, a list of values (a path; a list of pairs [x, y] as a list of
// two-item lists) or a nested record. It calls the command's own search or listing, never a copy
// of it. The row's options drive the parsing, `KIND --help` and the usage errors; its columns are
// the CSV and text table's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/value.h"
#include "report/write.h"
#include "universe/load.h"
#include "universe/universe.h"

namespace warpnav {

// What an option's value must be: a sector (1 to the universe's size), a whole number (0 and
// up), or one of the row's `choices` (a word); a flag takes no value and is true when given.
enum class OptionType { sector, number, word, flag };

// One option of a kind: "--name VALUE" or "--name=VALUE"; a flag is "--name" alone.
struct KindOption {
  const char* name;   // without the leading "--"
  const char* value;  // the value's name in the usage line and help: "S", "P"
  OptionType type;
  bool required;
  const char* help;
  const char* choices = nullptr;  // a word's allowed values, separated by blanks
};

// What a kind's function works on. The universe may be changed (avoid marks) but is not reloaded.
struct ReportInput {
  Universe& universe;
  const GameFiles& files;
  const Record& query;
  const std::vector<SkippedLine>& skipped;
};

struct Kind {
  const char* name;
  const char* command;  // the menu command it answers ("7"), or "new"
  const char* about;    // one line for the help texts
  std::vector<KindOption> options;
  std::vector<std::string> columns;  // the table's columns (dotted names reach nested records)
  std::vector<Record> (*run)(ReportInput& in);
  // Checks that go beyond one option (null: none): a message naming the option, or "".
  std::string (*check)(const Record& query, int sectors) = nullptr;
  // The kind looks at the readers' skipped lines (ReportInput::skipped is empty otherwise, and
  // the load does not compare the lines with their reading).
  bool skippedlines = false;
  // Checks that need the loaded universe, made before anything is written (null: none): a
  // message naming the option, or "". Like the others it ends the run with status 2.
  std::string (*checkloaded)(const ReportInput& in) = nullptr;
  // Makes the text table itself (null: writetext writes the records of `run`), for a kind with
  // many results: once finished, the same bytes writetext makes of those records, without
  // making them. It is finished after the universe has gone, so that it reuses its memory.
  TextTable (*text)(ReportInput& in, const std::vector<std::string>& columns) = nullptr;
  // Writes the JSON document itself (null: writejson writes the records of `run`): the same
  // bytes writejson makes of `doc` with those records, without making them. The answer is made
  // while the universe is loaded; the writer it returns runs after it has gone, so that the
  // document reuses its memory.
  JsonWriter (*json)(ReportInput& in) = nullptr;
};

// Every kind, in the order the help lists them.
const std::vector<Kind>& kinds();
// The kind named `name`, or null.
const Kind* findkind(std::string_view name);

// The integer option `name` of a query (0 when it is absent or not an integer).
long long optionnumber(const Record& query, std::string_view name);
// The word option `name` of a query ("" when absent).
std::string optionword(const Record& query, std::string_view name);
// True when the option `name` was given.
bool optiongiven(const Record& query, std::string_view name);

}  // namespace warpnav
