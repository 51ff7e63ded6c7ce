// The note editor: EDITOR split into program and arguments, run directly, the notes reread.
#include "shell/editnotes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/process.h"
#include "universe/notes.h"

namespace warpnav {

std::vector<std::string> editorcommand(const char* value) {
  std::vector<std::string> words;
  if (!value) return words;
  std::string word;
  for (const char* p = value; *p; ++p) {
    if (*p == ' ' || *p == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void editnotes(const GameFiles& files, bool nostdin) {
  std::vector<std::string> argv = editorcommand(std::getenv("EDITOR"));
  if (argv.empty()) {
    cprintf("EDITOR variable not set, defaulting to %s.\n", "edlin");
    // The menu comes back at once after this command, so the notice is also reported.
    backend().report("EDITOR variable not set, defaulting to edlin.\n");
    argv.push_back("edlin");
  }
  // One argument of its own, whatever blanks the game name holds: no shell ever sees it.
  argv.push_back(files.notes);
  int err = 0;
  int status = withterminalhandedover([&] {
    int rc = runprogram(argv, nostdin);
    err = errno;
    return rc;
  });
  if (status == -1)
    backend().report(std::string("Error loading editor: ") + std::strerror(err) + "\n");
}

void editnotecommand(Session& session) {
  editnotes(session.files, session.batch);
  freenotes(session.universe.notes);
  session.universe.notes = readnotes(session.files.notes);
}

}  // namespace warpnav
