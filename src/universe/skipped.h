// The lines a reader skips or reads only in part, as the quality report lists them: line
// numbers kept over a reader's pieces, and the comparison of a line with what was read of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "universe/load.h"
#include "universe/text.h"

namespace warpnav {

// Follows a reader through the pieces of one file. Off (no list given) it does nothing, so the
// normal load pays one test per piece.
class LineTally {
 public:
  LineTally(std::vector<SkippedLine>* out, std::string file) : out_(out), file_(std::move(file)) {}
  bool on() const { return out_ != nullptr; }
  // Called with every piece in order, before it is looked at.
  void take(std::string_view piece) {
    if (!out_) return;
    if (ended_) {
      ++line_;
      continued_ = false;
    } else {
      continued_ = started_;
    }
    started_ = true;
    ended_ = !piece.empty() && piece.back() == '\n';
  }
  // True when the piece taken last is not the start of its line (the line was longer than a
  // piece).
  bool continued() const { return continued_; }
  // Records the piece taken last as skipped or partly read.
  void skip(std::string_view piece, std::string reading);

 private:
  std::vector<SkippedLine>* out_;
  std::string file_;
  long line_ = 1;
  bool started_ = false, ended_ = false, continued_ = false;
};

// One word a reader expects: a number, with a "%" after it for a percentage.
struct LineWord {
  long value;
  bool percent = false;
};
// True when `line` says exactly `words` (blanks, tabs, CR and LF separate words): each word a
// number (leading zeros allowed; a "-" before it, alone or joined, makes it negative) with its
// "%" where one is expected. One pass, nothing copied: the readers call it for every line.
bool sameline(std::string_view line, const LineWord* words, size_t count);
// The words joined as a line would write them: "5 -61 5%".
std::string linetext(const LineWord* words, size_t count);
// True when the piece holds nothing but blanks and its line break.
bool blankline(std::string_view piece);

// The next piece of the warp or port file long enough to hold a sector's line (3 characters),
// telling `tally` of the shorter ones passed over; false at the end of the file.
inline bool nextsectorline(PieceReader& lines, LineTally& tally, std::string_view& line) {
  while (lines.next(line)) {
    tally.take(line);
    if (line.size() >= 3) return true;
    if (tally.on() && !blankline(line))
      tally.skip(line, tally.continued() ? "the end of a longer line, skipped"
                                         : "skipped: shorter than 3 characters");
  }
  return false;
}

}  // namespace warpnav
