// Fuzz target: the import's journal reader on arbitrary bytes, and what it reads written back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "writer.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The text writejournal() makes of `entries`.
std::string journaltext(const std::vector<warpnav::JournalEntry>& entries) {
  std::string text = std::string(warpnav::kJournalHeader) + "\n";
  for (const warpnav::JournalEntry& e : entries) {
    text += "file " + e.path + "\nnew " + e.tmp + "\n";
    if (!e.bak.empty()) text += "old " + e.bak + "\n";
    if (e.renameold) text += "rename-old\n";
    text += "end\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<warpnav::JournalEntry> entries;
  if (!warpnav::readjournal(text, entries)) return 0;
  check(text.starts_with(warpnav::kJournalHeader) && (entries.empty() || text.ends_with("end\n")));
  for (const warpnav::JournalEntry& e : entries) {
    check(!e.path.empty() && !e.tmp.empty());
    for (const std::string* name : {&e.path, &e.tmp, &e.bak})
      check(name->find('\n') == std::string::npos);
  }
  // Written as the import writes it, it reads back the same.
  std::vector<warpnav::JournalEntry> again;
  check(warpnav::readjournal(journaltext(entries), again));
  check(again == entries);
  return 0;
}
