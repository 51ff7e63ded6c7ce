// Command 12: the editor from EDITOR run on the note file, and the notes read again afterwards.
#include "shell/editnotes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/console.h"
#include "shell/commands.h"
#include "test_util.h"
#include "universe/notes.h"
#include "universe/text.h"

namespace warpnav {
namespace {

// Sets (or with nullopt unsets) an environment variable for one test and restores it after.
class EnvGuard {
 public:
  EnvGuard(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvGuard() {
    if (old_)
      ::setenv(name_.c_str(), old_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// An editor stand-in: logs its arguments as "[a][b]", logs any line it could read from standard
// input, and appends a note for sector 17 to its last argument.
void writeeditor(const test::TempDir& dir, const std::string& name) {
  std::string log = dir.file("args.log");
  dir.write(name,
            "#!/bin/sh\n"
            "for a; do printf '[%s]' \"$a\" >> '" +
                log +
                "'; last=$a; done\n"
                "printf '\\n' >> '" +
                log +
                "'\n"
                "if read line; then printf 'stdin:%s\\n' \"$line\" >> '" +
                log +
                "'; fi\n"
                "printf '17 added by the editor\\n' >> \"$last\"\n");
  ::chmod(dir.file(name).c_str(), 0755);
}

std::string slurp(const std::string& path) {
  std::string text;
  readfile(path, text);
  return text;
}

// A session on dir/game with a note file of one line, its notes loaded.
Session notesession(const test::TempDir& dir) {
  Session s;
  s.files = gamefiles(dir.file("game"));
  s.batch = true;
  dir.write("game.not", "5 before\n");
  s.universe.notes = readnotes(s.files.notes);
  return s;
}

TEST(EditNotesTest, EditorValueSplitIntoWords) {
  using V = std::vector<std::string>;
  EXPECT_EQ(editorcommand("vi"), V{"vi"});
  EXPECT_EQ(editorcommand("code --wait"), (V{"code", "--wait"}));
  EXPECT_EQ(editorcommand("  emacs   -nw\t-q  "), (V{"emacs", "-nw", "-q"}));
  EXPECT_EQ(editorcommand(""), V{});
  EXPECT_EQ(editorcommand("   "), V{});
  EXPECT_EQ(editorcommand(nullptr), V{});
  // Longer than the old 79-character field: taken whole.
  std::string longname = "/" + std::string(120, 'e');
  EXPECT_EQ(editorcommand(longname.c_str()), V{longname});
}

TEST(EditNotesTest, CommandRunsTheEditorAndRereadsTheNotes) {
  test::TempDir dir;
  writeeditor(dir, "ed.sh");
  EnvGuard editor("EDITOR", dir.file("ed.sh"));
  Session s = notesession(dir);
  HeadlessBackend& console = test::scripted("");

  EXPECT_EQ(process(12, s), 1);
  EXPECT_EQ(slurp(dir.file("game.not")), "5 before\n17 added by the editor\n");
  // The one argument is the note file; in batch mode the editor's standard input is empty.
  EXPECT_EQ(slurp(dir.file("args.log")), "[" + dir.file("game.not") + "]\n");
  ASSERT_EQ(s.universe.notes.size(), 2u);
  EXPECT_EQ(s.universe.notes[0].sector, 17);
  EXPECT_EQ(s.universe.notes[0].text, "added by the editor\n");
  EXPECT_EQ(s.universe.notes[1].text, "before\n");
  // No pause after command 12, and nothing reported.
  EXPECT_TRUE(console.pages.empty());
  EXPECT_EQ(console.reports, "");
  EXPECT_EQ(s.files.name, dir.file("game"));

  // Twice: the same file again.
  EXPECT_EQ(process(12, s), 1);
  EXPECT_EQ(s.universe.notes.size(), 3u);
  EXPECT_EQ(slurp(dir.file("game.not")),
            "5 before\n17 added by the editor\n17 added by the editor\n");
}

TEST(EditNotesTest, EditorWithArgumentsAndANameWithBlanks) {
  test::TempDir dir;
  writeeditor(dir, "ed.sh");
  EnvGuard editor("EDITOR", " " + dir.file("ed.sh") + "  --wait -x ");
  Session s;
  s.files = gamefiles(dir.file("my game"));
  s.batch = true;
  test::scripted("");
  editnotecommand(s);
  EXPECT_EQ(slurp(dir.file("args.log")), "[--wait][-x][" + dir.file("my game.not") + "]\n");
  ASSERT_EQ(s.universe.notes.size(), 1u);
  EXPECT_EQ(s.universe.notes[0].text, "added by the editor\n");
}

TEST(EditNotesTest, UnsetEditorDefaultsToEdlin) {
  test::TempDir dir;
  writeeditor(dir, "edlin");
  for (std::optional<std::string> value :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("  ")}) {
    SCOPED_TRACE(value ? "\"" + *value + "\"" : "unset");
    EnvGuard editor("EDITOR", value);
    EnvGuard path("PATH", dir.path);
    std::filesystem::remove(dir.file("args.log"));
    HeadlessBackend& console = test::scripted("");
    gotoxy(18, 11);
    editnotes(gamefiles(dir.file("game")), true);
    // Written at the cursor; the line feed goes down a row without a carriage return.
    EXPECT_EQ(test::row(11),
              std::string(17, ' ') + "EDITOR variable not set, defaulting to edlin.");
    EXPECT_EQ(wherex(), 18 + 45);
    EXPECT_EQ(wherey(), 12);
    EXPECT_EQ(slurp(dir.file("args.log")), "[" + dir.file("game.not") + "]\n");
    // The menu is drawn over the notice at once, so it is reported as well.
    EXPECT_EQ(console.reports, "EDITOR variable not set, defaulting to edlin.\n");
  }
}

TEST(EditNotesTest, EditorThatCannotStart) {
  struct Case {
    std::optional<std::string> editor;
    bool message;
  };
  test::TempDir dir;
  dir.write("notexec", "#!/bin/sh\n");
  ::chmod(dir.file("notexec").c_str(), 0644);
  const Case cases[] = {
      {std::nullopt, true},              // edlin is not along PATH
      {"no-such-editor --wait", false},  // nor is this
      {dir.file("missing"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor.value_or("unset"));
    EnvGuard editor("EDITOR", c.editor);
    EnvGuard path("PATH", dir.path);
    Session s = notesession(dir);
    HeadlessBackend& console = test::scripted("");
    EXPECT_EQ(process(12, s), 1);
    EXPECT_EQ(console.reports,
              std::string(c.message ? "EDITOR variable not set, defaulting to edlin.\n" : "") +
                  "Error loading editor: No such file or directory\n");
    EXPECT_EQ(test::row(1).find("EDITOR variable not set") != std::string::npos, c.message);
    // The notes are read again all the same, from the unchanged file.
    ASSERT_EQ(s.universe.notes.size(), 1u);
    EXPECT_EQ(s.universe.notes[0].text, "before\n");
    EXPECT_TRUE(console.pages.empty());
  }
  // A file that is there but cannot be run gives the system's text for that.
  EnvGuard editor("EDITOR", dir.file("notexec"));
  HeadlessBackend& console = test::scripted("");
  editnotes(gamefiles(dir.file("game")), true);
  EXPECT_EQ(console.reports, "Error loading editor: Permission denied\n");
}

TEST(EditNotesTest, BatchRunEditsTheNoteFileAndGoesOn) {
  test::TempDir dir;
  dir.write("game.prt", test::portfile({"2 5 1% 6 2% 7 3%"}));
  dir.write("game.sct", test::warpfile({"1 2", "2 1"}));
  dir.write("game.not", "1 first\n");
  writeeditor(dir, "ed.sh");
  // Command 12, the statistics again, command 12 once more, then the end. The editor reads
  // standard input: were it the keys, the program would lose the rest of its script.
  test::RunResult r = test::runwarpnav(dir.path, {"game"}, " 12\n99\n 12\n0\n",
                                       {"EDITOR=" + dir.file("ed.sh") + " --wait"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(slurp(dir.file("game.not")),
            "1 first\n17 added by the editor\n17 added by the editor\n");
  EXPECT_EQ(slurp(dir.file("args.log")), "[--wait][game.not]\n[--wait][game.not]\n");
  // The statistics upper-case the name on screen only: no file of that name was asked for.
  EXPECT_FALSE(std::filesystem::exists(dir.file("GAME.not")));
  // Pages only at the two statistics screens: command 12 has no pause.
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 12).rfind("Stats for game GAME as of ", 0), 0u)
      << pages[1];
}

TEST(EditNotesTest, BatchRunWithoutAnEditor) {
  test::TempDir dir;
  dir.write("game.prt", test::portfile({}));
  dir.write("game.sct", test::warpfile({"1 2", "2 1"}));
  test::RunResult r =
      test::runwarpnav(dir.path, {"game"}, " 12\n99\n 0\n", {"EDITOR=", "PATH=" + dir.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "EDITOR variable not set, defaulting to edlin.\n"
            "Error loading editor: No such file or directory\n");
  EXPECT_EQ(r.pages().size(), 2u);
}

}  // namespace
}  // namespace warpnav
