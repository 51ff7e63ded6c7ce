// The lines a reader skips or reads only in part, as the quality report lists them: line
// numbers kept over a reader's pieces, and the comparison of a line with what was read of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "universe/load.h"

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

// The blank-separated words of a line (blanks, tabs, CR and LF separate).
std::vector<std::string_view> linewords(std::string_view line);
// True when `line` says what `expected` says word for word, digits compared as numbers (leading
// zeros allowed), a lone "-" joined to the word after it.
bool sameline(std::string_view line, std::string_view expected);
// True when the piece holds nothing but blanks and its line break.
bool blankline(std::string_view piece);

}  // namespace warpnav
