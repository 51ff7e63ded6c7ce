// Note lines: a sector number, a blank, the text with its line break.
#include "universe/notes.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "universe/codepage.h"
#include "universe/skipped.h"
#include "universe/text.h"

namespace warpnav {

namespace {

// The notes of the file's bytes `text`, which become the list's block of texts: each note is
// where its text stands in it, so nothing is copied. With `skipped`, the lines that name no
// sector or one beyond the universe, and the pieces of longer lines, are added there.
NoteList takenotes(std::string text, std::vector<SkippedLine>* skipped,
                   const std::string& filename, int sectors) {
  makedostext(text);
  // A Linux editor writes UTF-8; the notes are code page 437 like every text on the screen.
  makecp437text(text);
  if (text.size() > UINT32_MAX) throw std::bad_alloc();
  size_t count = 0;
  std::string_view line;
  for (LineReader lines(text); lines.next(line);) ++count;
  NoteList notes;
  notes.entries.reserve(count);
  LineTally tally(skipped, filename);
  for (LineReader lines(text); lines.next(line);) {
    tally.take(line);
    // The first blank ends the number, so a line that starts with a blank is a sector 0 note.
    const size_t blank = line.find(' ');
    const int16_t sector = readdecimal(line.substr(0, blank));
    if (tally.on() && !blankline(line)) {
      const std::string kept = tally.continued() ? "the rest of a longer line, " : "";
      if (sector < 1)
        tally.skip(line, kept + "a note of no sector");
      else if (sector > sectors)
        tally.skip(line, kept + "a note of sector " + std::to_string(sector) +
                             ", beyond the universe");
      else if (tally.continued())
        tally.skip(line, kept + "a note of sector " + std::to_string(sector));
    }
    // A line without a blank keeps all its words as the text, so nothing typed is lost.
    const std::string_view note = blank == std::string_view::npos ? line : line.substr(blank + 1);
    notes.entries.push_back(NoteList::Entry{static_cast<uint32_t>(note.data() - text.data()),
                                            static_cast<uint16_t>(note.size()), sector});
  }
  std::reverse(notes.entries.begin(), notes.entries.end());
  notes.texts = std::move(text);
  return notes;
}

}  // namespace

NoteList parsenotes(std::string_view raw, std::vector<SkippedLine>* skipped,
                    const std::string& filename, int sectors) {
  return takenotes(std::string(raw), skipped, filename, sectors);
}

NoteList readnotes(const std::string& universe, std::vector<SkippedLine>* skipped, int sectors,
                   FileStamp* stamp) {
  // A device is no note file: /dev/zero would fill memory without end.
  DataFile file;
  opendata(universe, file);
  if (stamp) *stamp = file.stamp;
  std::string raw;
  if (file.fd < 0 || !readall(file, raw)) return {};
  return takenotes(std::move(raw), skipped, universe, sectors);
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
