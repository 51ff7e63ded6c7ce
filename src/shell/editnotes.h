// Command 12: the user's editor on the note file, and the notes read again afterwards.
#pragma once

#include <string>
#include <vector>

#include "shell/session.h"

namespace warpnav {

// The editor command from the value of EDITOR, split into words at blanks; empty when the value
// is unset, empty or all blanks.
std::vector<std::string> editorcommand(const char* value);
// Runs the editor (EDITOR, or "edlin" with a message at the cursor) on the game's note file and
// waits, with the terminal handed over. With `nostdin` the editor reads /dev/null. A failure to
// start it is reported as "Error loading editor: " and the system's text.
void editnotes(const GameFiles& files, bool nostdin = false);
// Command 12 itself: editnotes, then the notes list released and read again from the same file.
void editnotecommand(Session& session);

}  // namespace warpnav
