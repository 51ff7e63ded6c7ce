// The page wait between screens of output, the marks `?` shows there, and the copy of the output
// window to the print file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace warpnav {

// Rows of the output window, the console window of every command that lists results: from row
// 12 to the screen's last (25, or a taller terminal's last row).
inline constexpr int kOutputTop = 12;
int outputbottom();
// The lines a listing's page holds: the output window's rows but the last (13 on 25 rows).
int pagelines();

// Selects the output window; the cursor goes to its top-left corner.
void outputwindow();
// Shows "[Press any key]", waits, prints on "P", restores the frame, and leaves the output
// window selected and cleared in colour 7. Returns the key, for a listing that can be left there.
// `?` there, while a listing's marks are set, shows them in the output window until a key and
// then the same page again, waiting anew.
KeyEvent pause();
// What `?` at a pause draws in the (cleared) output window: the marks of the command's listing.
// Empty: `?` is a key like any other. The caller keeps what it uses alive.
void setpagehelp(std::function<void()> draw);
// The output window's cells as (character, attribute) pairs, and putting them back.
std::vector<uint8_t> windowcells();
void putwindowcells(const std::vector<uint8_t>& cells);
// Appends the output window's rows but its last (12 to 24 on 25 rows) to the print file.
void print();
// The file that print() appends to (the game name followed by ".prn").
void setprintfile(std::string path);

}  // namespace warpnav
