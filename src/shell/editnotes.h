// Command 12: the user's editor on the note file, and the notes read again afterwards.
#pragma once

#include <string>
#include <vector>

#include "shell/session.h"

namespace warpnav {

// The editor command from the value of EDITOR, split into words at blanks; empty when the value
// is unset, empty or all blanks.
std::vector<std::string> editorcommand(const char* value);

// The editor and its arguments, whether EDITOR gave none (the user is then told the choice), and
// whether neither EDITOR nor VISUAL did (the system's editor or vi, which need a terminal).
struct EditorChoice {
  std::vector<std::string> argv;
  bool defaulted = false;
  bool fallback = false;
};
// EDITOR's value (either may be null), else VISUAL's, else "editor" (the system's choice, where
// there is one on PATH), else "vi".
EditorChoice chooseeditor(const char* editor, const char* visual, bool editoronpath);
// The note file's name as the editor's argument: a name that begins with - or + gets "./" in
// front, so that it cannot be read as an option.
std::string editorargument(const std::string& path);

// Runs the editor (see chooseeditor; when EDITOR gave none, a message at the cursor names the
// choice) on the game's note file and waits, with the terminal handed over and taken back at once.
// With `nostdin` (batch mode) the editor reads /dev/null and writes its output to our standard
// error. With `noterminal` (batch mode, standard error no terminal either) an editor that neither
// EDITOR nor VISUAL named is not started, since it would wait for a terminal for ever: a message
// says to set EDITOR. A failure to start it is reported as "Error loading editor: ", the
// program's name and the system's text.
void editnotes(const GameFiles& files, bool nostdin = false, bool noterminal = false);
// Command 12 itself: editnotes, then the notes list released and read again from the same file.
void editnotecommand(Session& session);

}  // namespace warpnav
