// The help screen: its lines built from the command table and the port classes, drawn paged.
#include "shell/help.h"

#include <cstdio>

#include "platform/console/console.h"
#include "shell/commands.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

constexpr uint8_t kHeading = 11, kNumber = 12, kText = 3, kPlain = 7;

HelpLine heading(std::string text) {
  return {{kHeading, std::move(text)}};
}

HelpLine plain(std::string text) {
  return {{kPlain, std::move(text)}};
}

// A listing's mark, shown in the colour the listing gives it, and what it means.
HelpLine mark(const char* command, std::vector<HelpRun> sample, std::string meaning) {
  HelpLine line{{kNumber, command}};
  for (HelpRun& r : sample) line.push_back(std::move(r));
  line.push_back({kPlain, std::move(meaning)});
  return line;
}

}  // namespace

std::vector<HelpLine> helplines() {
  std::vector<HelpLine> lines;
  lines.push_back(heading("Help: Esc or q leaves it at once, any other key turns the page"));
  lines.push_back(heading("Commands: type the number and Enter (?, h or F1 shows this help)"));
  for (const Command& c : commandtable()) {
    char number[8];
    std::snprintf(number, sizeof number, "%3d  ", c.number);
    const char* text = c.help ? c.help : c.label ? c.label : "";
    lines.push_back({{kNumber, number}, {kText, text}});
  }
  lines.push_back(heading("Keys"));
  lines.push_back(plain("  Esc cancels a question's command; Backspace erases; the keypad types."));
  lines.push_back(plain("  At [Press any key]: P adds the screen to the print file (GAME.prn);"));
  lines.push_back(plain("  between the pages of a listing Esc or q ends it. Ctrl-Z stops warpnav"));
  lines.push_back(plain("  (fg brings it back); at the map, P writes it as a PNG file."));
  lines.push_back(heading("Reading the listings"));
  lines.push_back(mark("  1  ", {{kPlain, "Warps out: "}, {4, "123"}},
                       "  a red warp leads to an unexplored sector"));
  lines.push_back(
      mark("  2  ", {{kPlain, "2,6:27"}}, "  pocket 27: depth 2, a class 6 port (- for none)"));
  lines.push_back(mark("  3  ",
                       {{kPlain, "10 "},
                        {6,
                         "\xAF"
                         "1\xAF"},
                        {kPlain, " 20"}},
                       "  a one-way warp from 10 to 20"));
  lines.push_back(mark("  4  ",
                       {{kPlain,
                         "10 \xAF"
                         "f\xAF 20  30 \xAE"
                         "o\xAE 40"}},
                       "  fuel ore goes from 10 to 20, organics from 40 to 30"));
  lines.push_back(
      plain("     (f fuel ore, o organics, e equipment: the arrow points to the buyer)"));
  lines.push_back(mark("  6  ", {{kPlain, "Sector 12 (1\xAE 2\xAF)"}},
                       "  one warp into sector 12, two out of it"));
  lines.push_back(heading("Port classes: fuel ore, organics, equipment; B buys, S sells"));
  // Each class in its own colour, as the listings and the map show it, with its pattern.
  HelpLine classes{{kPlain, " "}};
  for (int wanted = 1; wanted <= 8; ++wanted) {
    for (int code = 0; code < 8; ++code) {
      if (classofcode(code) != wanted) continue;
      std::string pattern = " ";
      for (int bit : {4, 2, 1}) pattern += (code & bit) ? 'S' : 'B';
      classes.push_back({kPlain, "  "});
      classes.push_back({static_cast<uint8_t>(wanted), std::to_string(wanted)});
      classes.push_back({kPlain, pattern});
    }
  }
  lines.push_back(std::move(classes));
  return lines;
}

void showhelp() {
  outputwindow();
  clrscr();
  Pager pager;
  for (const HelpLine& line : helplines()) {
    for (const HelpRun& run : line) {
      textcolor(run.colour);
      cputs(run.text);
    }
    textcolor(kPlain);
    cputs("\r\n");
    if (pageline(pager) == Page::stop) return;
  }
}

}  // namespace warpnav
