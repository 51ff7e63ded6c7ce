// Fuzz target: the note file reader and the note search on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "universe/notes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  warpnav::NoteList notes = warpnav::parsenotes(text);
  size_t total = 0;
  for (const auto& note : notes) {
    // A text is what follows the first blank of a piece of at most 79 characters.
    if (note.text.size() > 79) std::abort();
    size_t lf = note.text.find('\n');
    if (lf != std::string::npos && lf + 1 != note.text.size()) std::abort();
    total += note.text.size();
  }
  if (total > size) std::abort();
  for (std::string_view find : {"class 0", "Stargate", "Starport", "S"}) {
    int sector = warpnav::xrefnote(notes, find, 1, 2);
    if (sector == 1 || sector == 2) std::abort();
  }
  return 0;
}
