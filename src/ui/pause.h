// The page wait between screens of output, and the copy of the output window to the print file.
#pragma once

#include <string>

#include "platform/console/console.h"

namespace warpnav {

// Rows of the output window, the console window of every command that lists results.
inline constexpr int kOutputTop = 12;
inline constexpr int kOutputBottom = 25;

// Selects the output window (rows 12 to 25); the cursor goes to its top-left corner.
void outputwindow();
// Shows "[Press any key]", waits, prints on "P", restores the frame, and leaves the output
// window selected and cleared in colour 7. Returns the key, for a listing that can be left there.
KeyEvent pause();
// Appends rows 12 to 24 of the screen to the print file.
void print();
// The file that print() appends to (the game name followed by ".prn").
void setprintfile(std::string path);

}  // namespace warpnav
