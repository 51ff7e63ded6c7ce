// warpnav-report's command line and exit statuses: usage errors, help, version, load failures
// and write failures, run as the built program.
#include "report/program.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "report/screens.h"
#include "universe/gamelock.h"

namespace warpnav {
namespace {

using test::runreport;

class ReportProgramTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so files that one test adds to dir do not reach
  // the next. If the example cannot be written, the fatal check keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(test::writeexample(dir)); }
  test::TempDir dir;
};

struct UsageCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  std::vector<std::string> args;
  const char* message;  // what standard error's first line says
  const char* usage;    // the start of the usage line that follows
};

// Messages are compared as whole lines, so the range they name counts: 1001 is refused against the
// usual 1000, and 21 against 20 when --sectors lowers the limit. In the escape cases a typed
// control byte must come back as visible text: the single byte 0x1b as the four characters \x1B.
// Most cases check just the start of the usage, while a few spell out the kind's own options.
const UsageCase kUsageCases[] = {
    {"UnknownKind", {"nosuch", "kesrun"}, "unknown kind 'nosuch'", "usage: warpnav-report"},
    {"NoKind", {}, "no KIND given", "usage: warpnav-report"},
    {"NoGame", {"pockets"}, "no GAME given", "usage: warpnav-report"},
    {"UnknownOption",
     {"pockets", "--depth", "3", "kesrun"},
     "unknown option '--depth' for pockets",
     "usage: warpnav-report"},
    {"UnknownShortOption", {"-x", "pockets", "kesrun"}, "unknown option '-x'", "usage:"},
    {"UnknownFormat",
     {"--format", "xml", "stats", "kesrun"},
     "--format must be json, csv or text, not 'xml'",
     "usage:"},
    {"FormatWithoutValue",
     {"stats", "kesrun", "--format"},
     "option '--format' needs a value",
     "usage:"},
    {"SectorOutsideTheUniverse",
     {"sector", "--sector", "1001", "kesrun"},
     "--sector needs a sector number from 1 to 1000, not '1001'",
     "usage:"},
    {"SectorZero",
     {"sector", "--sector=0", "kesrun"},
     "--sector needs a sector number from 1 to 1000, not '0'",
     "usage:"},
    {"SectorWithinABiggerUniverse",
     {"--sectors", "20", "sector", "--sector", "21", "kesrun"},
     "--sector needs a sector number from 1 to 20, not '21'",
     "usage:"},
    {"TrailingJunk",
     {"course", "--from", "12x", "--to", "3", "kesrun"},
     "--from needs a sector number from 1 to 1000, not '12x'",
     "usage:"},
    {"SignedNumber",
     {"course", "--from", "+12", "--to", "3", "kesrun"},
     "--from needs a sector number from 1 to 1000, not '+12'",
     "usage:"},
    {"FromWithoutTo",
     {"course", "--from", "1", "kesrun"},
     "course needs --to",
     "usage: warpnav-report [-h] [-V] [--format json|csv|text] [--sectors N]\n"
     "         course --from A --to B [--] GAME"},
    {"MissingSector", {"sector", "kesrun"}, "sector needs --sector", "usage:"},
    {"BadSectors",
     {"--sectors", "30001", "stats", "kesrun"},
     "--sectors needs a number of sectors from 1 to 30000, not '30001'",
     "usage:"},
    {"BadClass",
     {"classes", "--class", "9", "kesrun"},
     "--class needs a class number from 1 to 8 or a pattern such as BBS, not '9'",
     "usage:"},
    {"ClassPatternTooLong",
     {"classes", "--class", "BBSS", "kesrun"},
     "--class needs a class number from 1 to 8 or a pattern such as BBS, not 'BBSS'",
     "usage:"},
    {"PercentAboveAHundred",
     {"routes", "--percent", "101", "--volume", "0", "kesrun"},
     "--percent needs a percentage from 0 to 100, not '101'",
     "usage: warpnav-report [-h] [-V] [--format json|csv|text] [--sectors N]\n"
     "         routes --percent P --volume V [--from S] [--] GAME"},
    {"RoutesWithoutVolume",
     {"routes", "--percent", "5", "kesrun"},
     "routes needs --volume",
     "usage:"},
    {"NegativeVolume",
     {"routes", "--percent", "5", "--volume=-1", "kesrun"},
     "--volume needs a whole number, not '-1'",
     "usage:"},
    {"RoutesFromOutside",
     {"routes", "--percent", "5", "--volume", "0", "--from", "1001", "kesrun"},
     "--from needs a sector number from 1 to 1000, not '1001'",
     "usage:"},
    {"HomesWithoutDistance", {"homes", "kesrun"}, "homes needs --distance", "usage:"},
    {"DistanceWithJunk",
     {"homes", "--distance", "5w", "kesrun"},
     "--distance needs a whole number, not '5w'",
     "usage:"},
    {"UnknownFeature",
     {"nearest", "--kind", "ports", "--from", "1", "--distance", "3", "kesrun"},
     "--kind must be one of port pocket unexplored, not 'ports'",
     "usage:"},
    {"NearestWithoutFrom",
     {"nearest", "--kind", "port", "--distance", "3", "kesrun"},
     "nearest needs --from",
     "usage:"},
    {"RobTakesNoOptions",
     {"rob", "--distance", "3", "kesrun"},
     "unknown option '--distance' for rob",
     "usage:"},
    {"ValueOnAFlag", {"--help=yes", "stats", "kesrun"}, "option '--help' takes no value", "usage:"},
    {"SecondGame",
     {"stats", "kesrun", "other"},
     "unexpected argument 'other' after the game",
     "usage:"},
    // Regression: what was typed reached the terminal raw, its escape sequences acted on.
    {"EscapesInAFormat",
     {"--format", "\x1b]0;x\a", "stats", "kesrun"},
     "--format must be json, csv or text, not '\\x1B]0;x\\x07'",
     "usage:"},
    {"EscapesInAKind", {"\x1b[2J", "kesrun"}, "unknown kind '\\x1B[2J'", "usage:"},
    {"EscapesInAnOption",
     {"stats", "--\x1b[2J", "kesrun"},
     "unknown option '--\\x1B[2J' for stats",
     "usage:"},
    {"EscapesInAShortOption", {"-\x9b", "stats", "kesrun"}, "unknown option '-\\x9B'", "usage:"},
    {"EscapesInAnArgument",
     {"stats", "kesrun", "\x1b[2J"},
     "unexpected argument '\\x1B[2J' after the game",
     "usage:"},
    {"EscapesInAValue",
     {"sector", "--sector", "1\x01", "kesrun"},
     "--sector needs a sector number from 1 to 1000, not '1\\x01'",
     "usage:"},
};

// The fixture already derives from Test, so the parameter is added through WithParamInterface.
// TestWithParam would bring in a second Test base.
class ReportUsageTest : public ReportProgramTest,
                        public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ReportUsageTest, StatusTwoNothingOnStandardOutput) {
  const UsageCase& c = GetParam();
  const test::RunResult r = runreport(dir.path, c.args);
  EXPECT_EQ(r.status, 2);
  // A usage error must leave standard output empty, so that a program reading the report does not
  // take the message for data.
  EXPECT_EQ(r.out, "");
  const size_t eol = r.err.find('\n');
  // Fatal because the split below relies on it: npos + 1 wraps to 0, and the whole message would
  // then be taken for the usage.
  ASSERT_NE(eol, std::string::npos) << r.err;
  // The first line is compared in full, with the program's name put before the message from the
  // table. Extra words after the message would fail too.
  EXPECT_EQ(r.err.substr(0, eol), std::string("warpnav-report: ") + c.message);
  const std::string usage = r.err.substr(eol + 1);
  EXPECT_TRUE(usage.starts_with(c.usage)) << r.err;
  // The usage and nothing after it: its lines end with the game.
  EXPECT_TRUE(usage.ends_with(" [--] GAME\n")) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportUsageTest, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportProgramTest, OptionsBeforeOrAfterTheKindAndAfterTheGame) {
  // Four ways to ask for the same course, with values given both after a space and after an equals
  // sign. The last gives --from twice, 7 and then 1, and the expected path starts at 1: the later
  // value counts.
  const std::vector<std::vector<std::string>> spellings = {
      {"--format", "csv", "course", "--from", "1", "--to", "500", "kesrun"},
      {"--from=1", "course", "--to", "500", "kesrun", "--format=csv"},
      {"course", "kesrun", "--to", "500", "--from", "1", "--format", "csv"},
      {"--format", "csv", "course", "--from", "7", "--from", "1", "--to", "500", "--", "kesrun"},
  };
  for (const auto& args : spellings) {
    const test::RunResult r = runreport(dir.path, args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The distance counts warps, not sectors: the path names 8 sectors and the distance is 7. CSV
    // lines end in a carriage return and a newline, also after the last record.
    EXPECT_EQ(r.out, "distance,path\r\n7,1 328 998 450 147 160 353 500\r\n") << args[1];
  }
}

TEST_F(ReportProgramTest, DoubleDashEndsTheOptions) {
  // The game's name begins with a dash, so without the double dash before it the argument would be
  // read as an option.
  dir.write("-odd.sct", "1 0\n");
  dir.write("-odd.prt", "1 0\n");
  const test::RunResult r = runreport(dir.path, {"--sectors", "1", "stats", "--", "-odd"});
  EXPECT_EQ(r.status, 0) << r.err;
  // No --format was given, so this heading also shows that aligned text is the default.
  EXPECT_TRUE(r.out.starts_with("explored  ports")) << r.out;
}

TEST_F(ReportProgramTest, HelpOfTheProgramAndOfAKind) {
  test::RunResult r = runreport(dir.path, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.starts_with(reportusage(nullptr))) << r.out;
  // Looks for each name with two blanks before it, as in the help's list of kinds. Going through
  // kinds() covers a newly added kind without a change here.
  for (const Kind& k : kinds()) EXPECT_NE(r.out.find(std::string("  ") + k.name), r.out.npos);

  r = runreport(dir.path, {"course", "--help"});
  EXPECT_EQ(r.status, 0);
  // The program's output must equal what reporthelp returns for the kind, so the wording of the
  // help is kept in one place and the test fixes a single line of it below.
  EXPECT_EQ(r.out, reporthelp(findkind("course")));
  EXPECT_NE(r.out.find("--from A  the sector the course starts from (required)"), r.out.npos);
  // Help before the kind still describes the kind; it ends the reading before any error.
  r = runreport(dir.path, {"-h", "course", "--from", "x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, reporthelp(findkind("course")));

  r = runreport(dir.path, {"-V"});
  EXPECT_EQ(r.status, 0);
  // The version macro must be a string literal, since it is joined to its neighbours when the test
  // is compiled.
  EXPECT_EQ(r.out, "warpnav-report " WARPNAV_TEST_VERSION "\n");
}

// Regression: the program's help was 95 columns wide, and a kind's usage line likewise.
TEST_F(ReportProgramTest, EveryHelpKeepsWithinEightyColumns) {
  std::vector<std::vector<std::string>> asks = {{"--help"}};
  // The list is built from kinds(), so the help of a kind added later is measured as well.
  for (const Kind& k : kinds()) asks.push_back({k.name, "--help"});
  for (const auto& ask : asks) {
    SCOPED_TRACE(ask.front());
    const test::RunResult r = runreport(dir.path, ask);
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    // The size is in bytes and the newline is not counted, so a line of exactly 80 passes.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
  // Regression: the description broke as "as" / "  JSON," / "CSV": between words, no indent.
  const test::RunResult r = runreport(dir.path, {"--help"});
  EXPECT_NE(r.out.find("\nLoads GAME.prt, GAME.sct and GAME.not as warpnav does and writes one "
                       "answer, as\nJSON, CSV or aligned text, on standard output. GAME may "
                       "include a directory.\n"),
            std::string::npos)
      << r.out;
}

// As warpnav: a game typed as one of its files is the game, and without --sectors a warp file
// of more than 1000 lines gives the universe its size.
TEST_F(ReportProgramTest, TheGameAndItsSizeAsWarpnavTakesThem) {
  std::string warps, ports;
  // The warps form a ring: s % 1500 + 1 sends 1 to 2, 1499 to 1500, and 1500 back to 1. A course
  // between near sectors can then be told in advance: 1400, 1401, 1402.
  for (int s = 1; s <= 1500; ++s) {
    warps += std::to_string(s) + " " + std::to_string(s % 1500 + 1) + "\n";
    ports += std::to_string(s) + " 0\n";
  }
  dir.write("big.sct", warps);
  dir.write("big.prt", ports);
  for (const char* game : {"big", "big.sct", "big.prt"}) {
    SCOPED_TRACE(game);
    // Without --sectors, 1400 and 1402 are valid only if the size taken from the warp file is
    // known when the options' ranges are checked. Against the usual limit of 1000 they would be
    // usage errors.
    const test::RunResult r =
        runreport(dir.path, {"--format", "json", "course", "--from", "1400", "--to", "1402", game});
    EXPECT_EQ(r.status, 0) << r.err;
    // The report names the game without the extension, whichever of its files was typed.
    EXPECT_NE(r.out.find("\"game\": \"big\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"sectors\": 1500"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"path\": [1400, 1401, 1402]"), std::string::npos) << r.out;
  }
  // --sectors still decides when given: 1402 is then outside the universe.
  const test::RunResult r =
      runreport(dir.path, {"--sectors", "1400", "course", "--from", "1", "--to", "1402", "big"});
  // Status 2 marks a usage error. The files themselves are not at fault, so it is not the status 1
  // of a failed load.
  EXPECT_EQ(r.status, 2) << r.err;
}

TEST_F(ReportProgramTest, LoadFailuresAsWarpnavReportsThemWithStatusOne) {
  // Cut off after sector 2: a warp beyond it is refused.
  dir.write("short.sct", "1 2\n2 3\n");
  dir.write("short.prt", "1 0\n");
  // The lines jump from sector 1 to sector 3, so this warp file fails in another way than the
  // short one. The game called missing has no files at all.
  dir.write("bad.sct", "1 2\n3 1\n");
  dir.write("bad.prt", "1 0\n");
  for (const char* game : {"missing", "short", "bad"}) {
    SCOPED_TRACE(game);
    const test::RunResult report = runreport(dir.path, {"stats", game});
    // The same game goes to warpnav with no input, so its words can serve as the expected message
    // and need not be repeated here.
    const test::RunResult warpnav = test::runwarpnav(dir.path, {game}, "");
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.out, "");
    EXPECT_NE(warpnav.status, 0);
    // warpnav writes its progress words first, then the message.
    ASSERT_FALSE(report.err.empty());
    // warpnav writes the message on standard output and the report on standard error, so the two
    // streams are compared crosswise. Any text ends with an empty string, which is why the
    // report's error is first checked not to be empty.
    EXPECT_TRUE(warpnav.out.ends_with(report.err)) << warpnav.out << "\n" << report.err;
  }
}

TEST_F(ReportProgramTest, WriteFailureIsStatusOneWithAMessage) {
  test::RunOptions options;
  // The helper starts the program named here in place of warpnav, so the arguments that follow are
  // those of the report.
  options.program = WARPNAV_REPORT_PATH;
  options.closedstdout = true;
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. With the
  // signal ignored the write returns an error, and the program can give its message and status 1.
  options.ignoresigpipe = true;
  const test::RunResult r = test::runwarpnav(dir.path, {"pockets", "kesrun"}, "", options);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("warpnav-report: cannot write the report: ")) << r.err;
}

// Regression: the report read the files without GAME.lock, so that during imports it mixed the
// warp file of one write with the port file of another, and never told of an interrupted one.
TEST_F(ReportProgramTest, LoadsAsWarpnavDoesUnderTheLockWithItsNotices) {
  // The undisturbed run is the yardstick: the runs during and after the import must give the same
  // output.
  const test::RunResult plain = runreport(dir.path, {"stats", "kesrun"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  EXPECT_FALSE(pathexists(dir.file("kesrun.lock"))) << "a reader makes no lock file";

  GameLock import;
  std::string error;
  LockWait now;
  // The lock is expected to be free here, so there is no waiting: if something holds it, the test
  // fails at once instead of hanging.
  now.timeoutms = 0;
  ASSERT_EQ(lockgame(dir.file("kesrun"), LockKind::exclusive, now, true, import, error),
            LockResult::held);
  // Atomic because the report's thread sets it while this one reads it. The result in during is
  // plain data and may be read only after the join.
  std::atomic<bool> done{false};
  test::RunResult during;
  // The report runs in a thread of its own since it is expected to block, and this thread has to
  // stay free to release the lock.
  std::thread report([&] {
    during = runreport(dir.path, {"stats", "kesrun"});
    done = true;
  });
  // Gives a report that ignored the lock time to finish and set done. A shorter pause could let
  // such a run pass unnoticed.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Not a fatal check: leaving the test here would destroy a thread not yet joined, which ends the
  // whole test program.
  EXPECT_FALSE(done) << "the report waits while an import holds the lock";
  import = GameLock{};
  // The lock has to be given up before this join, because the report is waiting for it and the
  // join waits for the report.
  report.join();
  EXPECT_EQ(during.status, 0);
  EXPECT_EQ(during.out, plain.out);
  EXPECT_EQ(during.err, "");

  // The journal's presence is enough for the notice, since its content here means nothing. The
  // report still answers with status 0 and the usual output, and the notice goes to standard
  // error, apart from the data.
  dir.write("kesrun.journal", "whatever\n");
  const test::RunResult cut = runreport(dir.path, {"stats", "kesrun"});
  const test::RunResult warpnav = test::runwarpnav(dir.path, {"kesrun"}, "\n0\n");
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.out, plain.out);
  EXPECT_EQ(cut.err,
            "An import of kesrun was interrupted: the warp and port files may not match. Running "
            "warpnav-import kesrun finishes it.\n");
  // The notice must match warpnav's word for word, and here warpnav uses standard error too,
  // unlike for the load failures above.
  EXPECT_EQ(cut.err, warpnav.err);
}

}  // namespace
}  // namespace warpnav
