// The note editor: EDITOR (or VISUAL, editor, vi) split into program and arguments, run directly
// on the note file, the notes reread.
#include "shell/editnotes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/console/console.h"
#include "platform/process/process.h"
#include "universe/codepage.h"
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

EditorChoice chooseeditor(const char* editor, const char* visual, bool editoronpath) {
  EditorChoice choice;
  choice.argv = editorcommand(editor);
  if (!choice.argv.empty()) return choice;
  choice.defaulted = true;
  choice.argv = editorcommand(visual);
  if (!choice.argv.empty()) return choice;
  choice.fallback = true;
  choice.argv = {editoronpath ? "editor" : "vi"};
  return choice;
}

std::string editorargument(const std::string& path) {
  // An editor reads a word that begins with - or + as an option (+cmd runs a command in vi).
  if (!path.empty() && (path[0] == '-' || path[0] == '+')) return "./" + path;
  return path;
}

void editnotes(const GameFiles& files, bool nostdin, bool noterminal) {
  EditorChoice choice =
      chooseeditor(std::getenv("EDITOR"), std::getenv("VISUAL"), onpath("editor"));
  std::vector<std::string>& argv = choice.argv;
  if (choice.defaulted) {
    std::string name;
    for (const std::string& word : argv) name += (name.empty() ? "" : " ") + word;
    if (choice.fallback && noterminal) {
      const std::string message = "EDITOR variable not set; without a terminal " + name +
                                  " is not started: set EDITOR to edit the notes.\n";
      cputs(message);
      backend().report(message);
      return;
    }
    cprintf("EDITOR variable not set, defaulting to %s.\n", name.c_str());
    // The menu comes back at once after this command, so the notice is also reported: the
    // terminal shows it under the screen after the editor, until the next key.
    backend().report("EDITOR variable not set, defaulting to " + name + ".\n");
  }
  // One argument of its own, whatever blanks the game name holds: no shell ever sees it.
  argv.push_back(editorargument(files.notes));
  int err = 0;
  // The design has no pause after this command: the menu comes back as the editor ends.
  int status = withterminalhandedover(Handback::now, [&] {
    int rc = runprogram(argv, nostdin);
    err = errno;
    return rc;
  });
  if (status == -1)
    backend().report("Error loading editor: " + printablename(argv[0]) + ": " + std::strerror(err) +
                     "\n");
}

void editnotecommand(Session& session) {
  editnotes(session.files, session.batch, session.noterminal);
  freenotes(session.universe.notes);
  session.universe.notes = readnotes(session.files.notes);
  // The notes just read are the note file as it is: following the files need not read it again.
  session.stamp[2] = stampfiles(session.files)[2];
}

}  // namespace warpnav
