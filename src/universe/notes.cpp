// Note lines: a sector number, a blank, the text with its line break.
#include "universe/notes.h"

#include <algorithm>

#include "universe/codepage.h"
#include "universe/skipped.h"
#include "universe/text.h"

namespace warpnav {

NoteList parsenotes(std::string_view raw, std::vector<SkippedLine>* skipped,
                    const std::string& filename, int sectors) {
  NoteList notes;
  // A Linux editor writes UTF-8; the notes are code page 437 like every text on the screen.
  const std::string text = cp437text(dostext(raw));
  LineReader lines(text);
  std::string_view line;
  LineTally tally(skipped, filename);
  while (lines.next(line)) {
    tally.take(line);
    _note note;
    // The first blank ends the number, so a line that starts with a blank is a sector 0 note.
    size_t blank = line.find(' ');
    note.sector = readdecimal(line.substr(0, blank));
    if (tally.on() && !blankline(line)) {
      const std::string kept = tally.continued() ? "the rest of a longer line, " : "";
      if (note.sector < 1)
        tally.skip(line, kept + "a note of no sector");
      else if (note.sector > sectors)
        tally.skip(line, kept + "a note of sector " + std::to_string(note.sector) +
                             ", beyond the universe");
      else if (tally.continued())
        tally.skip(line, kept + "a note of sector " + std::to_string(note.sector));
    }
    // A line without a blank keeps all its words as the text, so nothing typed is lost.
    note.text = std::string(blank == std::string_view::npos ? line : line.substr(blank + 1));
    notes.push_back(std::move(note));
  }
  std::reverse(notes.begin(), notes.end());
  return notes;
}

NoteList readnotes(const std::string& universe, std::vector<SkippedLine>* skipped, int sectors) {
  // A device is no note file: /dev/zero would fill memory without end.
  DataFile file;
  opendata(universe, file);
  std::string raw;
  if (file.fd < 0 || !readall(file.fd, raw)) return {};
  return parsenotes(raw, skipped, universe, sectors);
}

int xrefnote(const NoteList& notes, std::string_view find, int a1, int a2) {
  if (find.empty()) return 0;
  for (const auto& note : notes) {
    if (note.sector == a1 || note.sector == a2) continue;
    size_t at = note.text.find(find[0]);
    if (at == std::string::npos) continue;
    // Only the first occurrence is tried; a text that ends early with all pairs equal matches.
    bool differs = false;
    for (size_t i = 1; i < find.size() && at + i < note.text.size(); ++i)
      if (note.text[at + i] != find[i]) {
        differs = true;
        break;
      }
    if (!differs) return note.sector;
  }
  return 0;
}

}  // namespace warpnav
