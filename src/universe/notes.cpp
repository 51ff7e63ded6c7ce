// Note lines: a sector number, a blank, the text with its line break.
#include "universe/notes.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "universe/codepage.h"
#include "universe/text.h"

namespace warpnav {

namespace {

// The notes of the file's bytes `text`, which become the list's block of texts: each note is
// where its text stands in it, so nothing is copied.
NoteList takenotes(std::string text) {
  makedostext(text);
  // A Linux editor writes UTF-8; the notes are code page 437 like every text on the screen.
  makecp437text(text);
  if (text.size() > UINT32_MAX) throw std::bad_alloc();
  size_t count = 0;
  std::string_view line;
  for (LineReader lines(text); lines.next(line);) ++count;
  NoteList notes;
  notes.entries.reserve(count);
  for (LineReader lines(text); lines.next(line);) {
    // The first blank ends the number, so a line that starts with a blank is a sector 0 note.
    const size_t blank = line.find(' ');
    // A line without a blank keeps all its words as the text, so nothing typed is lost.
    const std::string_view note = blank == std::string_view::npos ? line : line.substr(blank + 1);
    notes.entries.push_back(NoteList::Entry{static_cast<uint32_t>(note.data() - text.data()),
                                            static_cast<uint16_t>(note.size()),
                                            readdecimal(line.substr(0, blank))});
  }
  std::reverse(notes.entries.begin(), notes.entries.end());
  notes.texts = std::move(text);
  return notes;
}

}  // namespace

NoteList parsenotes(std::string_view raw) {
  return takenotes(std::string(raw));
}

NoteList readnotes(const std::string& universe) {
  // A device is no note file: /dev/zero would fill memory without end.
  DataFile file;
  opendata(universe, file);
  std::string raw;
  if (file.fd < 0 || !readall(file.fd, raw)) return {};
  return takenotes(std::move(raw));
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
