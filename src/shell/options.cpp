// The option table and its parser: short options (-h, clusters such as -hV), long options with
// their value after a blank or '=', "--" to end them, and the help text made from the table.
#include "shell/options.h"

#include <algorithm>
#include <vector>

#include "universe/codepage.h"

namespace warpnav {
namespace {

// One option of the command line. An option with a value takes it from the rest of its
// argument (-sN, --name=N) or from the next argument.
struct OptionSpec {
  char shortname;        // 0 when it has none
  const char* longname;  // without the leading "--"
  const char* value;     // the value's name in the help text; null for an option without one
  const char* help;
  // Takes the option into `o`; "" (a missing value) or a bad value gives the error message.
  std::string (*take)(Options& o, std::string_view value);
};

std::string takehelp(Options& o, std::string_view) {
  o.help = true;
  return {};
}

std::string takeversion(Options& o, std::string_view) {
  o.version = true;
  return {};
}

std::string takesectors(Options& o, std::string_view value) {
  o.sectors = sectorsvalue(value);
  if (o.sectors) return {};
  std::string message =
      "--sectors needs a number of sectors from 1 to " + std::to_string(kMaxSectors);
  if (!value.empty()) message += ", not '" + std::string(value) + "'";
  return message;
}

std::string takemap(Options& o, std::string_view value) {
  if (parsepicturemode(value, o.map)) return {};
  return "--map must be auto, text, symbols, sixel, kitty or iterm, not '" + std::string(value) +
         "'";
}

std::string takenoreload(Options& o, std::string_view) {
  o.reload = false;
  return {};
}

constexpr OptionSpec kOptions[] = {
    {'h', "help", nullptr, "show this text and exit", takehelp},
    {'V', "version", nullptr, "show the version and exit", takeversion},
    {0, "sectors", "N", "the universe has N sectors, 1 to 30000 (default: see above)", takesectors},
    {0, "map", "MODE", "draw the map as auto, text, symbols, sixel, kitty or iterm", takemap},
    {0, "no-reload", nullptr, "keep the files as read at start-up, even when they change",
     takenoreload},
};

const OptionSpec* findlong(std::string_view name) {
  for (const auto& o : kOptions)
    if (name == o.longname) return &o;
  return nullptr;
}

const OptionSpec* findshort(char name) {
  for (const auto& o : kOptions)
    if (o.shortname && name == o.shortname) return &o;
  return nullptr;
}

// The left column of the option's help line: "-h, --help" or "    --sectors N".
std::string optioncolumn(const OptionSpec& o) {
  std::string s = o.shortname ? std::string{'-', o.shortname} + ", " : std::string("    ");
  s += std::string("--") + o.longname;
  if (o.value) s += std::string(" ") + o.value;
  return s;
}

// A usage error: status 2, as for every program of the suite (1 is a game that cannot be read).
CommandLine failed(CommandLine line, std::string message) {
  line.stop = true;
  line.status = 2;
  // The message may quote what was typed: its control bytes are shown escaped, never sent.
  line.err = "warpnav: " + printablename(message) + "\n" + usageline();
  return line;
}

}  // namespace

std::string usageline() {
  std::string s = "usage: warpnav";
  for (const auto& o : kOptions) {
    s += " [";
    s += o.shortname ? std::string{'-', o.shortname} : std::string("--") + o.longname;
    if (o.value) s += std::string(" ") + o.value;
    s += "]";
  }
  return s + " [--] [GAME]\n";
}

std::string helptext() {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& o : kOptions) rows.emplace_back(optioncolumn(o), o.help);
  rows.emplace_back("--", "ends the options: the next argument is the game name");
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  std::string s = usageline() +
                  "\n"
                  "Loads GAME.prt (ports), GAME.sct (warps) and GAME.not (notes) and answers\n"
                  "questions about the game's universe from a menu. GAME defaults to \"kesrun\"\n"
                  "and may include a directory; a file not found as named is looked for with\n"
                  "its extension, then its whole name, in upper case. With standard input not\n"
                  "a terminal, warpnav runs in batch mode: keys come from standard input and\n"
                  "each screen is written to standard output at every pause.\n"
                  "\n"
                  "The universe's size is --sectors N when given; else the warp file's length:\n"
                  "its lines hold sectors 1 to K in order, and what follows is not read (1000\n"
                  "when it holds none, or more than 30000). A warp beyond K is refused.\n"
                  "\n"
                  "options:\n";
  for (const auto& [column, help] : rows)
    s += "  " + column + std::string(width - column.size() + 2, ' ') + help + "\n";
  return s +
         "\n"
         "At the menu, ? (or h, F1, Enter alone) shows the help screen; Esc cancels a\n"
         "question's command. The commands, keys, files and exit statuses: man warpnav\n"
         "(in the source tree: man ./docs/warpnav.1).\n";
}

CommandLine parsecommandline(int argc, const char* const* argv, const char* mapdefault) {
  CommandLine line;
  Options& o = line.options;
  if (mapdefault && *mapdefault && !parsepicturemode(mapdefault, o.map))
    return failed(std::move(line),
                  "WARPNAV_MAP must be auto, text, symbols, sixel, kitty or iterm, not '" +
                      std::string(mapdefault) + "'");
  bool optionsdone = false, named = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The value of an option that takes one: the rest of this argument, else the next one.
    auto valueof = [&](std::string_view rest) -> std::string_view {
      if (!rest.empty()) return rest;
      return i + 1 < argc ? std::string_view(argv[++i]) : std::string_view{};
    };
    std::string error;
    if (!optionsdone && arg == "--") {
      optionsdone = true;
      continue;
    } else if (!optionsdone && arg.starts_with("--")) {
      const size_t equals = arg.find('=');
      std::string_view name =
          arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
      const OptionSpec* spec = findlong(name);
      if (!spec) return failed(std::move(line), "unknown option '--" + std::string(name) + "'");
      if (!spec->value && equals != std::string_view::npos)
        return failed(std::move(line), "option '--" + std::string(name) + "' takes no value");
      std::string_view value;
      if (spec->value)
        value = equals != std::string_view::npos ? arg.substr(equals + 1) : valueof({});
      error = spec->take(o, value);
    } else if (!optionsdone && arg.size() > 1 && arg[0] == '-') {
      // A cluster of short options; one that takes a value ends the cluster.
      for (size_t k = 1; k < arg.size() && error.empty() && !o.help && !o.version; ++k) {
        const OptionSpec* spec = findshort(arg[k]);
        if (!spec) return failed(std::move(line), "unknown option '-" + std::string{arg[k]} + "'");
        if (spec->value) {
          error = spec->take(o, valueof(arg.substr(k + 1)));
          break;
        }
        error = spec->take(o, {});
      }
    } else {
      // The first argument that is not an option names the game; further ones are ignored.
      if (!named) o.game = std::string(arg);
      named = true;
    }
    if (!error.empty()) return failed(std::move(line), error);
    if (o.help || o.version) {
      line.stop = true;
      line.out = o.help ? helptext() : "warpnav " WARPNAV_VERSION "\n";
      return line;
    }
  }
  return line;
}

}  // namespace warpnav
