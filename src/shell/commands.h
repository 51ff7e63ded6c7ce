// The command table: menu numbers, their menu texts and what they run, and process().
#pragma once

#include <span>

#include "shell/session.h"

namespace warpnav {

struct Command {
  int number;
  // The text on the menu screen; null for commands that have no entry there.
  const char* label;
  // What runs; null for a command that does nothing yet.
  void (*run)(Session& session);
  // Whether the command loop waits for a key after it.
  bool pause;
  // Its line on the help screen; null shows the menu text.
  const char* help = nullptr;
};

// Every command, 0 to 12, those beyond the frame (13 and 14) and the internal 99, in menu order.
std::span<const Command> commandtable();
// Runs command `choice`; returns 0 after command 0 (the program ends) and 1 otherwise. After any
// other number: the pause (unless the command has none, the user ended its listing at a page
// pause, or cancelled the command with Esc at one of its questions) and every avoid mark cleared.
int process(int choice, Session& session);

// Command 11: the user's batch file (see findbatchfile) with the parameters typed; a batch file
// that is missing or not executable is reported instead.
void runbatchfile(Session& session);

}  // namespace warpnav
