// The note file: reading it into the notes list, and searching the note texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "universe/load.h"
#include "universe/universe.h"

namespace warpnav {

// Reads the note file; a file that cannot be opened or read, or a device, gives no notes.
// Newest line first. With `skipped`, every line that names no sector or one above `sectors`, and
// every piece of a line longer than a note line, is added there.
// With `stamp`, the file's stamp as it was opened is put there.
NoteList readnotes(const std::string& universe, std::vector<SkippedLine>* skipped = nullptr,
                   int sectors = kSectors, FileStamp* stamp = nullptr);
// The reader's core over the file's bytes: UTF-8 text is turned into code page 437 first.
NoteList parsenotes(std::string_view raw, std::vector<SkippedLine>* skipped = nullptr,
                    const std::string& filename = {}, int sectors = kSectors);
// The sector of the first note (list order), not of a1 or a2, whose text matches `find`; or 0.
int xrefnote(const NoteList& notes, std::string_view find, int a1, int a2);

}  // namespace warpnav
