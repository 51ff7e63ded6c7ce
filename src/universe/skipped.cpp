// Skipped lines: their text as the quality report shows it, and the word comparison of a line
// with the reader's reading of it.
#include "universe/skipped.h"

namespace warpnav {
namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The words of a line with a lone "-" joined to the next word ("-  61" is "-61").
std::vector<std::string> joinedwords(std::string_view line) {
  std::vector<std::string> out;
  bool minus = false;
  for (std::string_view w : linewords(line)) {
    if (w == "-") {
      minus = true;
      continue;
    }
    out.push_back((minus ? "-" : "") + std::string(w));
    minus = false;
  }
  if (minus) out.emplace_back("-");
  return out;
}

// A word without the leading zeros of its number: "0005" is "5", "-007" is "-7", "05%" is "5%".
std::string numberform(std::string_view w) {
  const size_t first = !w.empty() && w[0] == '-' ? 1 : 0;
  size_t k = first;
  while (k + 1 < w.size() && w[k] == '0' && w[k + 1] >= '0' && w[k + 1] <= '9') ++k;
  return std::string(w.substr(0, first)) + std::string(w.substr(k));
}

}  // namespace

void LineTally::skip(std::string_view piece, std::string reading) {
  if (!out_) return;
  std::string text;
  for (char c : piece) {
    if (c == '\n' || c == '\r') continue;
    if (text.size() == 80) break;
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  out_->push_back(SkippedLine{file_, line_, std::move(text), std::move(reading)});
}

std::vector<std::string_view> linewords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && blank(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && !blank(line[at])) ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

bool sameline(std::string_view line, std::string_view expected) {
  const auto a = joinedwords(line), b = joinedwords(expected);
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k] != b[k] && numberform(a[k]) != numberform(b[k])) return false;
  }
  return true;
}

bool blankline(std::string_view piece) {
  for (char c : piece)
    if (!blank(c)) return false;
  return true;
}

}  // namespace warpnav
