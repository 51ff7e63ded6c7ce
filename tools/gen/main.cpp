// warpnav-gen: writes a generated universe as OUTBASE.sct, OUTBASE.prt and OUTBASE.not.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generate.h"
#include "universe/codepage.h"
#include "universe/portfile.h"
#include "universe/text.h"
#include "universe/warpfile.h"

namespace {

// The first line, up to its line feed, is also what fail prints, so it must stay a complete
// synopsis by itself. The ranges and defaults repeat those of GeneratorOptions and the checks in
// main: change them together.
constexpr std::string_view kUsage =
    "usage: warpnav-gen [options] OUTBASE\n"
    "Writes a generated universe to OUTBASE.sct, OUTBASE.prt and OUTBASE.not.\n"
    "\n"
    "  --seed S        random seed, 0 to 2^64-1 (default 1)\n"
    "  --sectors N     number of sectors, 1 to 30000 (default 1000)\n"
    "  --explored F    share of sectors explored, 0 to 1 (default 0.8)\n"
    "  --warps AVG     average warps per sector, 1 to 6 (default 3; 2.7 above 1000\n"
    "                  sectors)\n"
    "  --dense         every sector explored with exactly 7 warps\n"
    "  --oneway F      share of one-way warps, 0 to 1 (default 0.05)\n"
    "  --ports F       share of sectors with a port, 0 to 1 (default 0.33)\n"
    "  --dos           CR LF line ends and a Ctrl-Z at the end of each file\n"
    "  --force         replace a game's files that exist, keeping each as FILE~\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Without --force nothing is written when any of the three files exists.\n"
    "The whole story: man warpnav-gen\n"
    "(in the source tree: man ./docs/warpnav-gen.1).\n";

// WARPNAV_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
constexpr std::string_view kVersion = "warpnav-gen " WARPNAV_VERSION "\n";

// A usage error: the message and the usage line, status 2 (as in every program of the suite).
int fail(const std::string& message) {
  // The arguments named may hold any byte: shown escaped.
  const std::string shown = warpnav::printablename(message);
  // The + 1 keeps the line feed, which is why the format below has none between the usage line and
  // "Try".
  const std::string_view usage = kUsage.substr(0, kUsage.find('\n') + 1);
  // The usage piece does not end in a null byte where it is cut, so its length goes along as the
  // int that %.*s expects.
  std::fprintf(stderr, "warpnav-gen: %s\n%.*sTry 'warpnav-gen --help'.\n", shown.c_str(),
               static_cast<int>(usage.size()), usage.data());
  return 2;
}

// Takes the text only if the number fills it: "12x" stops at the x and fails, as do a leading
// space, a sign and an empty text. 2^64 is out of range and leaves value as it was.
bool parse_whole(std::string_view text, uint64_t& value) {
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// from_chars also reads "inf" and "nan", hence the isfinite test. A nan would slip through main's
// range check, because both f < lo and f > hi are false for it.
bool parse_whole(std::string_view text, double& value) {
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size() &&
         std::isfinite(value);
}

// "a, b and c" of the names given.
std::string namelist(const std::vector<std::string>& names) {
  std::string s;
  // The test for the first name comes before the one for the last, so a single name gets no " and
  // " in front.
  for (size_t i = 0; i < names.size(); ++i)
    s += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return s;
}

// lstat does not follow links, so a link whose target is gone still counts as existing and is not
// replaced without --force.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The line said once the files are written: their names and what the universe holds, counted
// by the readers warpnav loads it with.
std::string summary(const std::vector<std::string>& names, const warpnav::GeneratedUniverse& u,
                    int sectors) {
  warpnav::SectorTable table;
  warpnav::PortTree ports;
  warpnav::parsewarps(std::string_view(u.sct), table, sectors, names[0]);
  warpnav::parseports(std::string_view(u.prt), ports, sectors);
  const auto explored = std::count_if(table.begin(), table.end(), [](auto& s) { return s; });
  return "Wrote " + namelist(names) + ": " + std::to_string(sectors) +
         (sectors == 1 ? " sector, " : " sectors, ") + std::to_string(explored) + " explored, " +
         std::to_string(ports.records.size()) +
         (ports.records.size() == 1 ? " port.\n" : " ports.\n");
}

}  // namespace

// Works in stages whose order protects existing files: read the arguments, look at all three
// paths, copy the old files to FILE~, generate, write, and report last. Arguments are taken left
// to right, so a repeated option overrides the earlier one and --help acts as soon as it is
// reached. Status 2 is a usage error, 1 a failure with files or output.
int main(int argc, char** argv) {
  // A file size limit then shows as a failed write with its reason, not as a killed process.
  std::signal(SIGXFSZ, SIG_IGN);
  warpnav::GeneratorOptions options;
  std::string outbase;
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      if (warpnav::writeoutput(kUsage)) return 0;
      std::fprintf(stderr, "warpnav-gen: cannot write the help: %s\n", std::strerror(errno));
      return 1;
    }
    if (arg == "--version" || arg == "-V") {
      std::fwrite(kVersion.data(), 1, kVersion.size(), stdout);
      return 0;
    }
    if (arg == "--dense") {
      options.dense = true;
      continue;
    }
    if (arg == "--dos") {
      options.dos = true;
      continue;
    }
    if (arg == "--force") {
      force = true;
      continue;
    }
    // A lone "-" is taken as OUTBASE, while "-x" is refused as an option; a name that starts with
    // a dash can be given as "./-x".
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      if (arg.empty() || (arg.size() > 1 && arg[0] == '-'))
        return fail("unknown option '" + std::string(arg) + "'");
      // An empty argument was refused just above, so an empty outbase can only mean that none was
      // given yet.
      if (!outbase.empty()) return fail("more than one OUTBASE: '" + std::string(arg) + "'");
      outbase = arg;
      continue;
    }
    // Options with a value take it as the next argument or after "=".
    std::string_view name = arg, value;
    // Kept apart from value so that "--seed=" counts as given: its empty value is then refused
    // instead of the next argument being taken.
    bool has_value = false;
    if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    const bool numeric = name == "--seed" || name == "--sectors" || name == "--explored" ||
                         name == "--warps" || name == "--oneway" || name == "--ports";
    // Only forms with "=", such as "--dense=1", get this far; the bare ones were handled above.
    if (name == "--dense" || name == "--dos" || name == "--force" || name == "--help" ||
        name == "--version")
      return fail(std::string(name) + " takes no value");
    if (!numeric) return fail("unknown option '" + std::string(name) + "'");
    if (!has_value) {
      if (i + 1 >= argc) return fail(std::string(name) + " needs a value");
      // Moving i on keeps the value from being read again as OUTBASE. Whatever follows is taken,
      // so "--seed --dos" fails with "--dos" as a bad number.
      value = argv[++i];
    }
    const std::string shown = std::string(name) + " '" + std::string(value) + "'";
    if (name == "--seed") {
      if (!parse_whole(value, options.seed))
        return fail(shown + ": not a whole number from 0 to 2^64-1");
    } else if (name == "--sectors") {
      // Range-checked at 64 bits before the cast: 4294967297 cut to 32 bits would pass as 1.
      uint64_t n = 0;
      if (!parse_whole(value, n) || n < 1 || n > 30000)
        return fail(shown + ": must be a whole number from 1 to 30000");
      options.sectors = static_cast<int>(n);
    } else {
      double f = 0;
      const bool warps = name == "--warps";
      // With 1 as the lowest --warps, the 0 that lets the generator pick its average comes only
      // from leaving the option out.
      const double lo = warps ? 1.0 : 0.0, hi = warps ? 6.0 : 1.0;
      if (!parse_whole(value, f) || f < lo || f > hi)
        return fail(shown +
                    (warps ? ": must be a number from 1 to 6" : ": must be a number from 0 to 1"));
      (name == "--explored" ? options.explored
       : warps              ? options.warps
       : name == "--oneway" ? options.oneway
                            : options.ports) = f;
    }
  }
  if (outbase.empty()) return fail("missing OUTBASE");

  // A game's files are the player's record: never replaced unasked, and kept when asked.
  const std::string paths[] = {outbase + ".sct", outbase + ".prt", outbase + ".not"};
  // names and kept hold printable forms for messages, found the raw paths for file calls; names
  // follows the order of paths, and summary relies on names[0] being the .sct file.
  std::vector<std::string> names, found, kept;
  for (const std::string& path : paths) {
    names.push_back(warpnav::printablename(path));
    if (exists(path)) {
      found.push_back(path);
      kept.push_back(names.back() + "~");
    }
  }
  if (!found.empty() && !force) {
    std::fprintf(stderr,
                 "warpnav-gen: %s exists: warpnav-gen makes new games; --force replaces them, "
                 "keeping %s\n",
                 warpnav::printablename(found.front()).c_str(), namelist(kept).c_str());
    return 1;
  }
  // What cannot be replaced stops the run before anything is written.
  for (const std::string& path : found) {
    struct stat st {};
    // Unlike exists, stat follows links, so a link to a regular file passes. This loop is separate
    // so that an unfit third file is noticed before the first copy is made.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      std::fprintf(stderr, "warpnav-gen: %s is not a regular file; nothing written\n",
                   warpnav::printablename(path).c_str());
      return 1;
    }
  }
  for (const std::string& path : found) {
    std::string old;
    if (!warpnav::readfile(path, old)) {
      std::fprintf(stderr, "warpnav-gen: cannot read %s: %s; nothing replaced\n",
                   warpnav::printablename(path).c_str(), std::strerror(errno));
      return 1;
    }
    // An empty string means success. Stopping here leaves the game's own files untouched, though
    // some FILE~ may already be new.
    if (const std::string error = warpnav::replacefile(path + "~", old); !error.empty()) {
      std::fprintf(stderr, "warpnav-gen: %s\n", error.c_str());
      return 1;
    }
  }

  const warpnav::GeneratedUniverse universe = warpnav::generate(options);
  // Points into universe instead of copying the texts, so universe must outlive this array.
  const std::pair<const char*, const std::string*> files[] = {
      {".sct", &universe.sct}, {".prt", &universe.prt}, {".not", &universe.notes}};
  for (const auto& [ext, text] : files) {
    // Files go out one by one: if the second fails, the first is already the new one.
    if (const std::string error = warpnav::replacefile(outbase + ext, *text); !error.empty()) {
      std::fprintf(stderr, "warpnav-gen: %s\n", error.c_str());
      return 1;
    }
  }
  if (!warpnav::writeoutput(summary(names, universe, options.sectors))) {
    std::fprintf(stderr, "warpnav-gen: cannot write the summary: %s; the files were written\n",
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
