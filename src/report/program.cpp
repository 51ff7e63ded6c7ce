// The report program: its option table and parser, the help texts, the load and the writing.
#include "report/program.h"

#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "platform/console/backends.h"
#include "report/write.h"
#include "universe/codepage.h"
#include "universe/text.h"

namespace warpnav {
namespace {

// One option of the program itself, before or after the kind.
struct ProgramOption {
  char shortname;        // 0 when it has none
  const char* longname;  // without the leading "--"
  const char* value;     // the value's name; null for an option without one
  const char* help;
  // Takes the option's value; a bad value gives the error message.
  std::string (*take)(ReportRequest& r, std::string_view value);
};

std::string takenothing(ReportRequest&, std::string_view) {
  return {};
}

std::string takeformat(ReportRequest& r, std::string_view value) {
  if (value == "text")
    r.format = Format::text;
  else if (value == "json")
    r.format = Format::json;
  else if (value == "csv")
    r.format = Format::csv;
  else
    return "--format must be json, csv or text, not '" + std::string(value) + "'";
  return {};
}

std::string takesectors(ReportRequest& r, std::string_view value) {
  r.sectors = sectorsvalue(value);
  if (r.sectors) return {};
  return "--sectors needs a number of sectors from 1 to " + std::to_string(kMaxSectors) +
         ", not '" + std::string(value) + "'";
}

constexpr ProgramOption kOptions[] = {
    {'h', "help", nullptr, "show this text (after a KIND: the kind's options) and exit",
     takenothing},
    {'V', "version", nullptr, "show the version and exit", takenothing},
    {0, "format", "FORMAT", "json, csv or text (default text)", takeformat},
    {0, "sectors", "N", "the universe has N sectors, 1 to 30000 (default: as warpnav)",
     takesectors},
};

const ProgramOption* programoption(std::string_view name) {
  for (const auto& o : kOptions)
    if (name == o.longname) return &o;
  return nullptr;
}

const KindOption* kindoption(const Kind* kind, std::string_view name) {
  if (!kind) return nullptr;
  for (const auto& o : kind->options)
    if (name == o.name) return &o;
  return nullptr;
}

// True when some kind has an option `name` that takes a value.
bool anykindoption(std::string_view name) {
  for (const Kind& k : kinds())
    if (const KindOption* o = kindoption(&k, name); o && o->type != OptionType::flag) return true;
  return false;
}

ReportCommandLine usageerror(const Kind* kind, const std::string& message) {
  ReportCommandLine line;
  line.stop = true;
  line.status = 2;
  // The message may quote what was typed: its control bytes are shown escaped, never sent.
  line.err = "warpnav-report: " + printablename(message) + "\n" + reportusage(kind);
  line.message = printablename(message);
  return line;
}

// The kind option's value, typed, or the message naming the option.
std::string typedvalue(const KindOption& o, std::string_view value, int sectors, Value& out) {
  const std::string name = std::string("--") + o.name;
  switch (o.type) {
    case OptionType::sector: {
      const long n = wholenumber(value, 1, sectors);
      if (n < 0)
        return name + " needs a sector number from 1 to " + std::to_string(sectors) + ", not '" +
               std::string(value) + "'";
      out = n;
      return {};
    }
    case OptionType::number: {
      const long n = wholenumber(value, 0, 1000000000L);
      if (n < 0) return name + " needs a whole number, not '" + std::string(value) + "'";
      out = n;
      return {};
    }
    case OptionType::flag:
      out = true;
      return {};
    case OptionType::word:
      if (o.choices) {
        const std::string padded = std::string(" ") + o.choices + " ";
        if (value.empty() || value.find(' ') != value.npos ||
            padded.find(" " + std::string(value) + " ") == std::string::npos)
          return name + " must be one of " + o.choices + ", not '" + std::string(value) + "'";
      }
      out = std::string(value);
      return {};
  }
  return {};
}

std::string optionsynopsis(const Kind& kind) {
  std::string s;
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about the chained temporaries.
  for (const auto& o : kind.options) {
    s += o.required ? " --" : " [--";
    s += o.name;
    if (o.value) {
      s += ' ';
      s += o.value;
    }
    if (!o.required) s += ']';
  }
  return s;
}

std::string aligned(const std::vector<std::pair<std::string, std::string>>& rows) {
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  std::string s;
  for (const auto& [left, right] : rows)
    s += "  " + left + std::string(width - left.size() + 2, ' ') + right + "\n";
  return s;
}

// `text` with every line longer than 80 columns broken at blanks; the lines it goes on in are
// indented to where the line's text starts after its first gap of two blanks (a table row's
// second column, a usage's arguments), else by two more than the line itself.
std::string wrapped(const std::string& text) {
  constexpr size_t kWidth = 80;
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t lead = std::min(line.find_first_not_of(' '), line.size());
    size_t indent = lead + 2;
    if (const size_t gap = line.find("  ", lead); gap != std::string::npos) {
      const size_t next = line.find_first_not_of(' ', gap);
      if (next != std::string::npos && next < kWidth / 2) indent = next;
    }
    while (line.size() > kWidth) {
      size_t cut = line.rfind(' ', kWidth);
      if (cut == std::string::npos || cut <= indent) cut = line.find(' ', kWidth);
      if (cut == std::string::npos) break;
      out += line.substr(0, cut) + "\n";
      line = std::string(indent, ' ') + line.substr(line.find_first_not_of(' ', cut));
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace

std::string reportusage(const Kind* kind) {
  // The kind's part on a line of its own, so that the usage keeps within 80 columns.
  return wrapped(
      std::string("usage: warpnav-report [-h] [-V] [--format json|csv|text] [--sectors N]\n"
                  "         ") +
      (kind ? kind->name + optionsynopsis(*kind) : std::string("KIND [OPTIONS]")) + " [--] GAME");
}

namespace {

std::string helptext(const Kind* kind) {
  std::string s = reportusage(kind) + "\n";
  if (kind) {
    s += std::string(kind->name) + ": " + kind->about +
         (std::strcmp(kind->command, "new") == 0
              ? std::string(" (no command shows it).\n")
              : std::string(" (command ") + kind->command + ").\n");
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& o : kind->options)
      rows.emplace_back(std::string("--") + o.name + (o.value ? std::string(" ") + o.value : ""),
                        std::string(o.help) + (o.required ? " (required)" : ""));
    if (!rows.empty()) s += "\noptions:\n" + aligned(rows);
    std::string fields;
    for (const auto& c : kind->columns) fields += " " + c;
    if (!fields.empty()) s += "\neach result:" + fields + "\n";
    return s + "\nThe fields of every kind: man warpnav-report.\n";
  }
  // Broken by hand within 80 columns: wrapped() would indent a prose line's rest.
  s += "Loads GAME.prt, GAME.sct and GAME.not as warpnav does and writes one answer, as\n"
       "JSON, CSV or aligned text, on standard output. GAME may include a directory.\n"
       "\noptions:\n";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& o : kOptions) {
    std::string left = o.shortname ? std::string{'-', o.shortname} + ", " : std::string("    ");
    left += std::string("--") + o.longname + (o.value ? std::string(" ") + o.value : "");
    rows.emplace_back(left, o.help);
  }
  rows.emplace_back("--", "ends the options: the next argument is the kind or the game");
  s += aligned(rows) + "\nkinds:\n";
  rows.clear();
  for (const Kind& k : kinds()) rows.emplace_back(k.name, k.about);
  return s + aligned(rows) +
         "\n'warpnav-report KIND --help' lists a kind's options and fields.\n"
         "The whole story: man warpnav-report\n"
         "(in the source tree: man ./docs/warpnav-report.1).\n";
}

}  // namespace

std::string reporthelp(const Kind* kind) {
  return wrapped(helptext(kind));
}

ReportCommandLine parsereportline(int argc, const char* const* argv) {
  // First the kind: the first argument that is not an option, stepping over options' values, so
  // that the kind's options may come before it.
  const Kind* kind = nullptr;
  std::string kindname;
  {
    bool done = false;
    for (int i = 1; i < argc; ++i) {
      std::string_view arg = argv[i];
      if (!done && arg == "--") {
        done = true;
      } else if (!done && arg.starts_with("--")) {
        const std::string_view name = arg.substr(2, arg.find('=') - 2);
        const ProgramOption* p = programoption(name);
        if (arg.find('=') == arg.npos && ((p && p->value) || (!p && anykindoption(name)))) ++i;
      } else if (done || arg.size() <= 1 || arg[0] != '-') {
        kindname = std::string(arg);
        kind = findkind(arg);
        break;
      }
    }
  }

  ReportCommandLine line;
  ReportRequest& r = line.request;
  r.kind = kind;
  std::vector<std::pair<const KindOption*, std::string>> given;
  bool done = false, kindseen = false, gameseen = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto valueof = [&](std::string_view name, std::string& error) -> std::string_view {
      if (++i < argc) return argv[i];
      error = "option '--" + std::string(name) + "' needs a value";
      return {};
    };
    std::string error;
    bool help = false, version = false;
    if (!done && arg == "--") {
      done = true;
      continue;
    } else if (!done && arg.starts_with("--")) {
      const size_t equals = arg.find('=');
      const std::string_view name = arg.substr(2, equals == arg.npos ? arg.npos : equals - 2);
      if (const ProgramOption* p = programoption(name)) {
        if (!p->value && equals != arg.npos)
          return usageerror(kind, "option '--" + std::string(name) + "' takes no value");
        std::string_view value;
        if (p->value) value = equals != arg.npos ? arg.substr(equals + 1) : valueof(name, error);
        if (error.empty()) error = p->take(r, value);
        help = name == "help";
        version = name == "version";
      } else if (const KindOption* k = kindoption(kind, name)) {
        if (k->type == OptionType::flag) {
          if (equals != arg.npos)
            return usageerror(kind, "option '--" + std::string(name) + "' takes no value");
          given.emplace_back(k, std::string());
          continue;
        }
        const std::string_view value =
            equals != arg.npos ? arg.substr(equals + 1) : valueof(name, error);
        given.emplace_back(k, std::string(value));
      } else {
        return usageerror(kind, "unknown option '--" + std::string(name) + "'" +
                                    (kind ? std::string(" for ") + kind->name : std::string()));
      }
    } else if (!done && arg.size() > 1 && arg[0] == '-') {
      for (size_t k = 1; k < arg.size() && !help && !version; ++k) {
        if (arg[k] == 'h')
          help = true;
        else if (arg[k] == 'V')
          version = true;
        else
          return usageerror(kind, "unknown option '-" + std::string{arg[k]} + "'");
      }
    } else if (!kindseen) {
      kindseen = true;
      if (!kind) return usageerror(nullptr, "unknown kind '" + kindname + "'");
    } else if (!gameseen) {
      gameseen = true;
      r.game = std::string(arg);
    } else {
      return usageerror(kind, "unexpected argument '" + std::string(arg) + "' after the game");
    }
    if (!error.empty()) return usageerror(kind, error);
    if (help || version) {
      line.stop = true;
      line.out = help ? reporthelp(kind) : "warpnav-report " WARPNAV_VERSION "\n";
      return line;
    }
  }
  if (!kind) return usageerror(nullptr, "no KIND given");
  if (gameseen) {
    // The game typed as one of its files, and the size from the warp file's length without
    // --sectors, as warpnav takes them; the sector options are checked against that size.
    const GameChoice game = choosegame(r.game, r.sectors);
    r.game = game.files.name;
    r.sectors = game.sectors;
  } else if (r.sectors == 0) {
    r.sectors = kSectors;
  }
  for (const auto& [option, text] : given) {
    Value v;
    if (std::string error = typedvalue(*option, text, r.sectors, v); !error.empty())
      return usageerror(kind, error);
    // A repeated option: the last one counts.
    bool replaced = false;
    for (Field& f : r.query)
      if (f.name == option->name) {
        f.value = v;
        replaced = true;
      }
    if (!replaced) r.query.push_back(Field{option->name, std::move(v)});
  }
  for (const auto& o : kind->options)
    if (o.required && !optiongiven(r.query, o.name))
      return usageerror(kind, std::string(kind->name) + " needs --" + o.name);
  if (kind->check)
    if (std::string error = kind->check(r.query, r.sectors); !error.empty())
      return usageerror(kind, error);
  if (!gameseen) return usageerror(kind, "no GAME given");
  return line;
}

ReportCommandLine parsereportoptions(
    std::string_view kind, const std::vector<std::pair<std::string, std::string>>& options,
    const std::string& game, int sectors, Format format) {
  const Kind* k = findkind(kind);
  std::vector<std::string> args{"warpnav-report",
                                "--format",
                                format == Format::json  ? "json"
                                : format == Format::csv ? "csv"
                                                        : "text",
                                "--sectors",
                                std::to_string(sectors),
                                std::string(kind)};
  for (const auto& [name, value] : options) {
    // Only the kind's own options: "--help" or "--format" from a query are unknown ones here.
    const KindOption* o = kindoption(k, name);
    if (!o || name.empty())
      return usageerror(
          k, "unknown option '--" + name + "'" + (k ? std::string(" for ") + k->name : ""));
    // A flag is given as NAME= or NAME=1; any other value is the parser's "takes no value".
    const bool bare = o->type == OptionType::flag && (value.empty() || value == "1");
    args.push_back("--" + name + (bare ? "" : "=" + value));
  }
  args.push_back("--");
  args.push_back(game);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parsereportline(static_cast<int>(argv.size()), argv.data());
}

ReportAnswer answerreport(const ReportRequest& r) {
  ReportAnswer answer;
  const GameFiles files = gamefiles(r.game);
  Document doc;
  doc.game = gamebasename(r.game);
  doc.sectors = r.sectors;
  doc.kind = r.kind->name;
  doc.query = r.query;
  doc.columns = r.kind->columns;
  std::optional<TextTable> table;  // the text table of a kind that makes its own
  JsonWriter json;                 // the JSON writer of a kind that writes its own
  {
    // The universe goes once the answer is made, so that writing it reuses its memory.
    Universe universe;
    std::vector<SkippedLine> skipped;
    // Read as warpnav reads the game: under its lock, so that an import's write is never seen
    // half done, and with the same notices of a stuck or interrupted import.
    std::string notices;
    FilesStamp stamp;
    const LoadResult loaded = loadlocked(files, universe, r.sectors, {}, notices, stamp, 2000,
                                         r.kind->skippedlines ? &skipped : nullptr);
    std::fputs(notices.c_str(), stderr);
    if (!loaded.ok()) {
      answer.status = 1;
      answer.err = loaded.message;
      if (!answer.err.empty() && answer.err.back() != '\n') answer.err += '\n';
      answer.message = loaded.message;
      while (!answer.message.empty() && answer.message.back() == '\n') answer.message.pop_back();
      return answer;
    }
    ReportInput in{universe, files, r.query, skipped};
    if (r.kind->checkloaded)
      if (const std::string error = r.kind->checkloaded(in); !error.empty()) {
        answer.status = 2;
        answer.message = error;
        answer.err = "warpnav-report: " + error + "\n" + reportusage(r.kind);
        return answer;
      }
    if (r.format == Format::text && r.kind->text)
      table.emplace(r.kind->text(in, doc.columns));
    else if (r.format == Format::json && r.kind->json)
      json = r.kind->json(in);
    else
      doc.results = r.kind->run(in);
  }
  answer.out = r.format == Format::json  ? (json ? json(doc) : writejson(doc))
               : r.format == Format::csv ? writecsv(doc)
               : table                   ? table->finish()
                                         : writetext(doc);
  return answer;
}

int runreport(int argc, char** argv) {
  const ReportCommandLine line = parsereportline(argc, argv);
  if (line.stop) {
    if (!line.out.empty() && !writestdout(line.out)) outputlost(errno);
    std::fputs(line.err.c_str(), stderr);
    return line.status;
  }
  const ReportAnswer answer = answerreport(line.request);
  std::fputs(answer.err.c_str(), stderr);
  if (answer.status != 0) return answer.status;
  if (!writestdout(answer.out)) {
    std::fprintf(stderr, "warpnav-report: cannot write the report: %s\n",
                 std::strerror(errno ? errno : EIO));
    return 1;
  }
  return 0;
}

int reportprogram(int argc, char** argv) {
#ifdef __GLIBC__
  // One short run that allocates a few megabytes and ends: every block from the heap, none given
  // back, so that memory freed (the universe) is reused rather than mapped afresh page by page.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
  try {
    return runreport(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("warpnav-report: out of memory\n", stderr);
    return 1;
  }
}

}  // namespace warpnav
