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

// Builds help text as lines of coloured runs and prints them with textcolor and cputs. helplines
// and marklines just return lines, while showhelp and showmarks draw them. showhelp can be left
// early at a page pause, and its callers learn of that through pagestopped(), a state shared with
// the pager. So they clear it before the help, and again after it so that the command or menu
// underneath does not take the stop for its own. process() installs showquestionhelp for questions
// and showmarks for the pauses of a listing that has marks.
constexpr uint8_t kHeading = 11, kNumber = 12, kText = 3, kPlain = 7;

HelpLine heading(std::string text) {
  return {{kHeading, std::move(text)}};
}

HelpLine plain(std::string text) {
  return {{kPlain, std::move(text)}};
}

// A listing's mark, shown in the colour the listing gives it, and what it means.
HelpLine mark(const char* command, std::vector<HelpRun> sample, std::string meaning) {
  // The command text is passed in already padded to five columns, as in "  1  ", to match the "%3d
  // " of the command list in helplines.
  HelpLine line{{kNumber, command}};
  for (HelpRun& r : sample) line.push_back(std::move(r));
  line.push_back({kPlain, std::move(meaning)});
  return line;
}

}  // namespace

std::vector<HelpLine> marklines(int number) {
  // Stays empty for a command without marks. process() relies on that: it installs the page help
  // only when this list is not empty.
  std::vector<HelpLine> lines;
  // Puts two blanks before the sample and the meaning after it in plain colour. The meaning brings
  // its own leading blanks, so the gap is set at each call.
  auto add = [&](std::vector<HelpRun> runs, std::string meaning) {
    HelpLine line{{kPlain, "  "}};
    for (HelpRun& r : runs) line.push_back(std::move(r));
    line.push_back({kPlain, std::move(meaning)});
    lines.push_back(std::move(line));
  };
  auto note = [&](std::string text) { lines.push_back(plain("  " + std::move(text))); };
  switch (number) {
    case 2:
      // The class digit is a run of its own because its colour number is the class number: 6 is
      // drawn in colour 6.
      add({{kPlain, "2,"}, {6, "6"}, {kPlain, ":27"}},
          "   a pocket in sector 27 of depth 2 whose port is class 6");
      add({{kPlain, "1,-:35"}}, "   a pocket in sector 35 of depth 1 without a port");
      note("The depth: 1, and a step for each corridor sector (two warps out) beyond it.");
      note("The port's class in its colour; one warp in and one out make a pocket.");
      break;
    case 3:
      // The literal is split after \xAF because a hex escape takes in every hex digit that
      // follows: "\xAF1" would be read as one escape too large for a char. The f after \xAE or
      // \xAF in case 4 needs the same split.
      add({{kPlain, "10 "},
           {6,
            "\xAF"
            "1\xAF"},
           {kPlain, " 20"}},
          "   a warp from 10 to 20, and none from 20 back to 10");
      break;
    case 4:
      add({{kPlain,
            "20 \xAE"
            "f\xAE 10"}},
          "   sector 20 buys the fuel ore that sector 10 sells");
      add({{kPlain,
            "20 \xAF"
            "o\xAF 10"}},
          "   sector 10 buys the organics that sector 20 sells");
      note("f fuel ore, o organics, e equipment: the arrow points at the buyer. A line");
      note("holds every good the pair trades; Distance: N counts the warps to the pair");
      note("from the starting sector, when one was given.");
      break;
    case 6:
      add({{kPlain, "Sector   12 (1\xAE 2\xAF), 5 to Terra"}},
          "   one warp in, two out, 5 warps to Terra");
      add({{kPlain, ", 3 to 512"}, {kPlain, ", 4 to Starport"}},
          "   the warps to the sectors your notes name");
      add({{kPlain, ", class 6"}}, "   the class of its port");
      break;
    case 9:
      // The sample explains itself, so the meaning is empty and its run prints nothing.
      add({{kPlain, "Sector  328 contains a class 4 port,  1 warp away."}}, "");
      note("The nearest first, each with its warps from the starting sector.");
      add({{kPlain, "*** You are in a pocket. (12)"}}, "   the starting sector is one itself");
      break;
    case 10:
      add({{kPlain, "(12 40 41)"}},
          "   neighbouring ports, joined by warps, that all buy equipment");
      break;
    case 13:
      note("One row a bubble: its gate, sectors, deepest sector, depth, ports, backdoors,");
      note("one-way and unexplored exits; the row's colour:");
      add({{12, "gapped"}}, "  a backdoor leads in past the gate");
      add({{14, "unexplored exits"}}, "  warps out into sectors not explored");
      add({{10, "solid"}}, "  the gate guards every way in");
      add({{kPlain, "2,"}, {6, "6"}, {kPlain, ":27"}},
          "   sector 27 at depth 2 from the gate, a class 6 port");
      add({{kPlain, "14 > 13   12 > 50?"}},
          "   a warp from 14 into 13; ? after an unexplored sector");
      break;
    case 14:
      add({{kPlain, "2"}, {2, "\xAF"}, {kPlain, "81"}, {2, "\xAF"}, {14, "12"}},
          "   the course, arrows green, stops and destination yellow");
      add({{kPlain, "3 courses of this length."}}, "   as short with the stops in that order");
      add({{11, "893"}}, "   where another as short a course leaves the first one");
      break;
    default:
      // Returns before the heading is added, so an unknown number gives an empty list and not a
      // lone heading.
      return lines;
  }
  // Inserted last but placed first, once the switch has shown that there are marks to head.
  lines.insert(lines.begin(),
               heading("Command " + std::to_string(number) + "'s marks (any key: the page again)"));
  return lines;
}

void showmarks(int number) {
  // There is no Pager here, so nothing stops for a key if the lines outgrow the window. The
  // longest list, command 13's, is eight lines with its heading.
  outputwindow();
  for (const HelpLine& line : marklines(number)) {
    for (const HelpRun& run : line) {
      textcolor(run.colour);
      cputs(run.text);
    }
    // Back to plain before the line ends, so that the last run's colour does not carry over to
    // whatever is printed next.
    textcolor(kPlain);
    cputs("\r\n");
  }
}

void showquestionhelp() {
  // A stop left over from an earlier listing would make the test below skip the pause after a help
  // read to its end.
  clearpagestop();
  showhelp();
  if (!pagestopped()) pause();
  // Without this, leaving the help early would look to process() like a listing the user ended,
  // and the command's own pause would be skipped.
  clearpagestop();
}

std::vector<HelpLine> helplines() {
  std::vector<HelpLine> lines;
  lines.push_back(heading("Help: Esc or q leaves it at once, any other key turns the page"));
  lines.push_back(heading("Commands: type the number and Enter (?, h or F1 shows this help)"));
  for (const Command& c : commandtable()) {
    // Three columns and two blanks make five characters for numbers up to 999 (99 gives " 99  ").
    // The buffer holds up to five digits with the final null, and snprintf cuts off anything
    // longer.
    char number[8];
    std::snprintf(number, sizeof number, "%3d  ", c.number);
    // Falls back from the help text to the menu label, then to an empty text, because either
    // pointer may be null and a std::string must not be built from null.
    const char* text = c.help ? c.help : c.label ? c.label : "";
    lines.push_back({{kNumber, number}, {kText, text}});
  }
  lines.push_back(heading("Keys"));
  lines.push_back(plain("  Esc cancels a question's command; Backspace erases; the keypad types."));
  lines.push_back(plain("  At [Press any key]: P adds the screen to the print file (GAME.prn);"));
  lines.push_back(plain("  between the pages of a listing Esc or q ends it. Ctrl-Z stops warpnav"));
  lines.push_back(plain("  (fg brings it back); at the map, P writes it as a PNG file."));
  // These samples are written out separately from those in marklines, so a change to a listing's
  // format has to be made in both places.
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
  // The outer loop goes by class and the inner one searches the codes, so the classes come out in
  // the order 1 to 8 whatever order classofcode gives them. An entry takes seven columns; eight of
  // them and the leading blank make 57, within the 80 allowed.
  for (int wanted = 1; wanted <= 8; ++wanted) {
    for (int code = 0; code < 8; ++code) {
      if (classofcode(code) != wanted) continue;
      std::string pattern = " ";
      // Bits 4, 2 and 1 stand for fuel ore, organics and equipment, in the heading's order; a set
      // bit means the port sells. Code 5 (binary 101) gives "SBS", code 3 gives "BSS".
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
  // A new Pager for each call, so the help counts its lines from the top and not from where an
  // interrupted listing had got to.
  Pager pager;
  for (const HelpLine& line : helplines()) {
    for (const HelpRun& run : line) {
      textcolor(run.colour);
      cputs(run.text);
    }
    textcolor(kPlain);
    cputs("\r\n");
    // Asked after each line, once its line feed is out. On a stop the remaining lines are not
    // drawn, and the caller leaves out its closing pause.
    if (pageline(pager) == Page::stop) return;
  }
}

}  // namespace warpnav
