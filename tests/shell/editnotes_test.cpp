// Command 12: the editor from EDITOR run on the note file, and the notes read again afterwards.
#include "shell/editnotes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/console/console.h"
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

TEST(EditNotesTest, EditorChoiceGoesFromEditorToVisualToEditorToVi) {
  struct Case {
    const char* editor;
    const char* visual;
    bool editoronpath;
    std::vector<std::string> argv;
    bool defaulted;
  };
  const Case cases[] = {
      {"nano", "emacs", true, {"nano"}, false},
      {" code  --wait ", nullptr, false, {"code", "--wait"}, false},
      {nullptr, "emacs -nw", true, {"emacs", "-nw"}, true},
      {"  ", "emacs", false, {"emacs"}, true},
      {nullptr, nullptr, true, {"editor"}, true},
      {"", " ", true, {"editor"}, true},
      {nullptr, nullptr, false, {"vi"}, true},
      {"", "", false, {"vi"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.editor ? c.editor : "(unset)") + " / " +
                 (c.visual ? c.visual : "(unset)") + (c.editoronpath ? " / editor" : ""));
    EditorChoice choice = chooseeditor(c.editor, c.visual, c.editoronpath);
    EXPECT_EQ(choice.argv, c.argv);
    EXPECT_EQ(choice.defaulted, c.defaulted);
  }
}

// A stand-in for one editor name: logs "NAME[arg]..." to ran.log, so a test sees which ran.
void writenamed(const test::TempDir& dir, const std::string& name) {
  dir.write(name, "#!/bin/sh\nprintf '%s' '" + name + "' >> '" + dir.file("ran.log") +
                      "'\nfor a; do printf '[%s]' \"$a\" >> '" + dir.file("ran.log") +
                      "'; done\necho >> '" + dir.file("ran.log") + "'\n");
  ::chmod(dir.file(name).c_str(), 0755);
}

TEST(EditNotesTest, EditorFromTheEnvironmentOrTheSystemsDefault) {
  struct Case {
    std::optional<std::string> editor, visual;
    bool editoronpath;  // a program called "editor" in the directory on PATH
    std::string ran;    // NAME[args] as the stand-in logged it
    std::string message;
  };
  test::TempDir dir, with, without;
  for (const char* name : {"editor", "vi", "mine", "visual"}) writenamed(with, name);
  for (const char* name : {"vi", "mine", "visual"}) writenamed(without, name);
  const std::string note = "[" + dir.file("game.not") + "]\n";
  const std::string notice = "EDITOR variable not set, defaulting to ";
  const Case cases[] = {
      {"mine", "visual", true, "mine" + note, ""},
      {std::nullopt, "visual --flag", true, "visual[--flag]" + note, notice + "visual --flag.\n"},
      {"", "visual", false, "visual" + note, notice + "visual.\n"},
      {std::nullopt, std::nullopt, true, "editor" + note, notice + "editor.\n"},
      {"  ", "", true, "editor" + note, notice + "editor.\n"},
      {std::nullopt, std::nullopt, false, "vi" + note, notice + "vi.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ran);
    const test::TempDir& bin = c.editoronpath ? with : without;
    EnvGuard editor("EDITOR", c.editor);
    EnvGuard visual("VISUAL", c.visual);
    EnvGuard path("PATH", bin.path);
    std::filesystem::remove(bin.file("ran.log"));
    HeadlessBackend& console = test::scripted("");
    gotoxy(18, 11);
    editnotes(gamefiles(dir.file("game")), true);
    EXPECT_EQ(slurp(bin.file("ran.log")), c.ran);
    EXPECT_EQ(console.reports, c.message);
    if (!c.message.empty()) {
      // Written at the cursor; the line feed goes down a row without a carriage return.
      EXPECT_EQ(test::row(11), std::string(17, ' ') + c.message.substr(0, c.message.size() - 1));
      EXPECT_EQ(wherex(), 18 + static_cast<int>(c.message.size()) - 1);
      EXPECT_EQ(wherey(), 12);
    } else {
      EXPECT_EQ(test::row(11), "");
    }
  }
}

// A game name that begins with - or + must not reach the editor as an option (+cmd runs a
// command in vi).
TEST(EditNotesTest, NoteFileNameNeverReadsAsAnOption) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"+x.not", "./+x.not"},
      {"-x.not", "./-x.not"},
      {"+!rm -rf .not", "./+!rm -rf .not"},
      {"kesrun.not", "kesrun.not"},
      {"dir/-x.not", "dir/-x.not"},
      {"/tmp/+x.not", "/tmp/+x.not"},
      {"./-x.not", "./-x.not"},
      {"", ""},
  };
  for (const auto& [path, argument] : cases) EXPECT_EQ(editorargument(path), argument) << path;
}

TEST(EditNotesTest, BatchRunHandsAPlusGameToTheEditorAsADotSlashName) {
  test::TempDir dir;
  dir.write("+x.prt", test::portfile({}));
  dir.write("+x.sct", test::warpfile({"1 2", "2 1"}));
  dir.write("+x.not", "17 before\n");
  writeeditor(dir, "ed.sh");
  // Sector 17's report after the edit: the note the editor added is read back from the same file.
  test::RunResult r = test::runwarpnav(dir.path, {"+x"}, " 12\n1\n17\n\n0\n",
                                       {"EDITOR=" + dir.file("ed.sh"), "VISUAL="});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(slurp(dir.file("args.log")), "[./+x.not]\n");
  EXPECT_EQ(slurp(dir.file("+x.not")), "17 before\n17 added by the editor\n");
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[1].find("*** Note: added by the editor"), std::string::npos) << pages[1];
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
      {std::nullopt, true},              // neither editor nor vi is along PATH
      {"no-such-editor --wait", false},  // nor is this
      {dir.file("missing"), false},
  };
  EnvGuard visual("VISUAL", std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor.value_or("unset"));
    EnvGuard editor("EDITOR", c.editor);
    EnvGuard path("PATH", dir.path);
    Session s = notesession(dir);
    HeadlessBackend& console = test::scripted("");
    EXPECT_EQ(process(12, s), 1);
    // The message names the program that did not start.
    const std::string program = !c.editor ? "vi" : editorcommand(c.editor->c_str())[0];
    EXPECT_EQ(console.reports,
              std::string(c.message ? "EDITOR variable not set, defaulting to vi.\n" : "") +
                  "Error loading editor: " + program + ": No such file or directory\n");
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
  EXPECT_EQ(console.reports,
            "Error loading editor: " + dir.file("notexec") + ": Permission denied\n");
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
  test::TempDir dir, bin;
  dir.write("game.prt", test::portfile({}));
  dir.write("game.sct", test::warpfile({"1 2", "2 1"}));
  test::RunResult r = test::runwarpnav(dir.path, {"game"}, " 12\n99\n 0\n",
                                       {"EDITOR=", "VISUAL=", "PATH=" + bin.path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "EDITOR variable not set; without a terminal vi is not started: set EDITOR to edit "
            "the notes.\n");
  EXPECT_EQ(r.pages().size(), 2u);
}

// Fault: without EDITOR and VISUAL, a batch run whose standard error is a pipe started the
// system's editor, which waited for a terminal for ever. Named editors still run.
TEST(EditNotesTest, BatchRunWithoutATerminalStartsNoDefaultEditor) {
  test::TempDir dir, bin;
  dir.write("game.prt", test::portfile({}));
  dir.write("game.sct", test::warpfile({"1 2", "2 1"}));
  for (const char* name : {"editor", "vi", "visual"}) writenamed(bin, name);
  const struct {
    const char* visual;
    std::string ran, err;
  } cases[] = {
      {"", "",
       "EDITOR variable not set; without a terminal editor is not started: set EDITOR to edit "
       "the notes.\n"},
      {"visual", "visual[game.not]\n", "EDITOR variable not set, defaulting to visual.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.visual);
    std::filesystem::remove(bin.file("ran.log"));
    test::RunResult r =
        test::runwarpnav(dir.path, {"game"}, " 12\n99\n 0\n",
                         {"EDITOR=", std::string("VISUAL=") + c.visual, "PATH=" + bin.path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(slurp(bin.file("ran.log")), c.ran);
    EXPECT_EQ(r.pages().size(), 2u);
  }
}

}  // namespace
}  // namespace warpnav
