// The page wait and the print file: a page's rows (13 on 25) of 80 bytes, each ended by a line
// feed.
#include "ui/pause.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console/console.h"
#include "universe/codepage.h"

namespace warpnav {
namespace {

std::function<void()> pagehelp;

std::string& printfile() {
  static std::string path = "warpnav.prn";
  return path;
}

// The print file's byte for a cell's character. The file is code page 437, where the glyphs the
// screen draws for control bytes have no printable byte of their own: NUL shows as a blank and
// is written as one; any other control byte is written as "?", as the note reader writes a
// character code page 437 cannot print. So `cat` never meets a control byte.
char printbyte(uint8_t ch) {
  if (ch == 0xAE) return '<';
  if (ch == 0xAF) return '>';
  if (ch == 0) return ' ';
  if (ch < 0x20 || ch == 0x7F) return '?';
  return static_cast<char>(ch);
}

}  // namespace

void setprintfile(std::string path) {
  printfile() = std::move(path);
}

int outputbottom() {
  return screenheight();
}

int pagelines() {
  return outputbottom() - kOutputTop;
}

void outputwindow() {
  window(1, kOutputTop, kScreenWidth, outputbottom());
}

void print() {
  std::string bytes;
  for (int row = kOutputTop; row < outputbottom(); ++row) {
    for (int col = 1; col <= kScreenWidth; ++col) bytes += printbyte(cellat(col, row).ch);
    bytes += '\n';
  }
  std::FILE* f = std::fopen(printfile().c_str(), "ab");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int err = errno;
  if (f && std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    backend().report("Cannot print to " + printablename(printfile()) + ": " + std::strerror(err) +
                     "\n");
    backend().writefailed = true;
  } else {
    backend().report("Screen added to " + printablename(printfile()) + "\n");
  }
}

void setpagehelp(std::function<void()> draw) {
  pagehelp = std::move(draw);
}

std::vector<uint8_t> windowcells() {
  std::vector<uint8_t> cells;
  for (int row = kOutputTop; row <= outputbottom(); ++row)
    for (int col = 1; col <= kScreenWidth; ++col) {
      cells.push_back(cellat(col, row).ch);
      cells.push_back(cellat(col, row).attr);
    }
  return cells;
}

void putwindowcells(const std::vector<uint8_t>& cells) {
  if (cells.size() == static_cast<size_t>((outputbottom() - kOutputTop + 1) * kScreenWidth * 2))
    puttext(1, kOutputTop, kScreenWidth, outputbottom(), cells.data());
}

namespace {

// "[Press any key]" on the frame, the whole key (so that no scan code is left for the next
// question), the print file on P, and the frame as it was.
KeyEvent waitatpause() {
  window(1, 1, kScreenWidth, screenheight());
  gotoxy(55, 11);
  textcolor(143);
  cputs("[Press any key]");
  pausewait();
  const KeyEvent key = readkey();
  if (key.code == 'p' || key.code == 'P') print();
  gotoxy(55, 11);
  textcolor(7);
  cputs(std::string(15, '\xCD'));
  return key;
}

}  // namespace

KeyEvent pause() {
  KeyEvent key = waitatpause();
  while (key.code == '?' && pagehelp) {
    const std::vector<uint8_t> page = windowcells();
    outputwindow();
    clrscr();
    pagehelp();
    textcolor(7);
    waitatpause();
    putwindowcells(page);
    key = waitatpause();
  }
  outputwindow();
  clrscr();
  return key;
}

}  // namespace warpnav
