// The menu screen image and menu(): the frame, the twelve entries and the command question.
#pragma once

#include <array>
#include <cstdint>

namespace warpnav {

// The menu screen: 2000 (character, attribute) cells row by row, then a 0 byte.
using MenuImage = std::array<uint8_t, 4001>;
// Built once from the command table, so the menu texts and the commands cannot drift apart.
const MenuImage& MENUSCREEN();

// Shows the menu screen (with the entry for command 0) and returns the next command number: 99
// on the first call (the statistics screen), afterwards the number typed at "Command: ". A reply
// without a number shows the help screen and asks again; so does Esc, without the help.
int menu();
// Makes the next menu() call the first again (a new run, as in tests).
void resetmenu();

}  // namespace warpnav
