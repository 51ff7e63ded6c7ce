// The menu screen: banner rows 1-3, the double frame in rows 4-11 with the entries and input field.
#include "shell/menu.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "shell/commands.h"
#include "shell/help.h"
#include "ui/input.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/text.h"

namespace warpnav {
namespace {

bool firsttime = true;

void put(MenuImage& image, int col, int row, uint8_t ch, uint8_t attr) {
  size_t at = static_cast<size_t>(((row - 1) * 80 + (col - 1)) * 2);
  image[at] = ch;
  image[at + 1] = attr;
}

void puts(MenuImage& image, int col, int row, std::string_view text, uint8_t attr) {
  for (char c : text) put(image, col++, row, static_cast<uint8_t>(c), attr);
}

void centred(MenuImage& image, int row, std::string_view text, uint8_t attr) {
  puts(image, 1 + (80 - static_cast<int>(text.size())) / 2, row, text, attr);
}

// Row 2 names every command beyond the frame's twelve and the help ("13 Label   14 Label   ?
// Help"), in the frame's colours, so that they show on 24 rows too; without any command beyond
// the frame it keeps the program's description.
void creditline(MenuImage& image) {
  std::string text;
  std::vector<std::pair<size_t, uint8_t>> colours;  // where each run of one colour starts
  auto entry = [&](const std::string& key, const char* label) {
    if (!text.empty()) text += "   ";
    colours.emplace_back(text.size(), 12);
    text += key;
    colours.emplace_back(text.size(), 3);
    text += ' ';
    text += label;
  };
  for (const Command& c : commandtable())
    if (c.number >= 13 && c.number != 99 && c.label) entry(std::to_string(c.number), c.label);
  if (!text.empty()) entry("?", "Help");
  if (text.empty()) {
    centred(image, 2, "Reports, courses, trade routes and maps of the game's universe", 11);
    return;
  }
  int col = 1 + (80 - static_cast<int>(text.size())) / 2;
  uint8_t attr = 3;
  for (size_t i = 0, run = 0; i < text.size(); ++i) {
    if (run < colours.size() && colours[run].first == i) attr = colours[run++].second;
    put(image, col + static_cast<int>(i), 2, static_cast<uint8_t>(text[i]), attr);
  }
}

MenuImage build() {
  MenuImage image{};
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) put(image, col, row, ' ', 7);

  centred(image, 1,
          "\xDC\xDF\xDC  w a r p n a v  \xDC\xDF\xDC\xDF\xDC\xDF\xDC\xDF\xDC  sector navigator  "
          "\xDC\xDF\xDC",
          9);
  creditline(image);
  centred(image, 3, "from your own warp, port and note files", 15);

  put(image, 1, 4, 0xC9, 7);
  for (int col = 2; col <= 79; ++col) put(image, col, 4, 0xCD, 7);
  put(image, 80, 4, 0xBB, 7);
  for (int row = 5; row <= 10; ++row) {
    put(image, 1, row, 0xBA, 7);
    put(image, 80, row, 0xBA, 7);
  }
  for (const Command& c : commandtable()) {
    if (c.number < 1 || c.number > 12 || !c.label) continue;
    bool left = c.number <= 6;
    int row = 5 + (c.number - 1) % 6;
    char digits[4];
    int n = std::snprintf(digits, sizeof digits, "%d", c.number);
    int last = left ? 7 : 42;
    puts(image, last - n + 1, row, std::string_view(digits, static_cast<size_t>(n)), 12);
    puts(image, left ? 10 : 45, row, c.label, 3);
  }
  put(image, 1, 11, 0xC8, 7);
  for (int col = 2; col <= 4; ++col) put(image, col, 11, 0xCD, 7);
  put(image, 5, 11, 0xB5, 7);
  for (int col = 6; col <= 50; ++col) put(image, col, 11, 0xFA, 7);
  put(image, 51, 11, 0xC6, 7);
  for (int col = 52; col <= 79; ++col) put(image, col, 11, 0xCD, 7);
  put(image, 80, 11, 0xBC, 7);
  image[4000] = 0;
  return image;
}

}  // namespace

const MenuImage& MENUSCREEN() {
  static const MenuImage image = build();
  return image;
}

void resetmenu() {
  firsttime = true;
}

namespace {

// The menu screen with the entry for command 0 on the frame's top line.
void drawmenu() {
  // A taller terminal lends its rows to the output window; the height holds until the next menu.
  setscreenheight(backend().screenrows());
  puttext(1, 1, kScreenWidth, kScreenHeight, MENUSCREEN().data());
  gotoxy(6, 4);
  textcolor(12);
  cputs(" 0  ");
  textcolor(3);
  cputs("Exit ");
  textcolor(7);
}

// The frame's bottom row, the input field's, as the menu image has it: whatever was written over
// it while the help screen was up goes.
void drawframerow() {
  constexpr int kRow = 11;
  puttext(1, kRow, kScreenWidth, kRow, MENUSCREEN().data() + (kRow - 1) * kScreenWidth * 2);
}

// A reply names a command when a digit follows its leading blanks and sign: the blanks the
// number reading skips (space, tab, line feed, vertical tab, form feed, carriage return).
bool hasnumber(std::string_view reply) {
  size_t i = reply.find_first_not_of(" \t\n\v\f\r");
  if (i != std::string_view::npos && (reply[i] == '+' || reply[i] == '-')) ++i;
  return i < reply.size() && reply[i] >= '0' && reply[i] <= '9';
}

}  // namespace

int menu() {
  drawmenu();
  if (firsttime) {
    firsttime = false;
    return 99;
  }
  for (;;) {
    std::string reply;
    // F1 shows the help and comes back with what was typed, as at every question.
    setquestionhelp(showquestionhelp);
    try {
      reply = prompt("Command: ", kReplyBuffer);
    } catch (const Cancelled&) {
      drawmenu();  // Esc here only clears the line and asks again
      continue;
    }
    if (hasnumber(reply)) return readdecimal(reply);
    // No command number at all (?, h, a stray letter, Enter alone): the help screen, then the
    // question again.
    clearpagestop();
    showhelp();
    if (!pagestopped()) pause();
    clearpagestop();
    window(1, 1, kScreenWidth, screenheight());
    drawframerow();
  }
}

}  // namespace warpnav
