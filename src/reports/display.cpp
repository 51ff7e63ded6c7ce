// The sector report: every text and colour in the order the report is read, top to bottom.
#include "reports/display.h"

#include <cstdlib>

#include "platform/console/console.h"
#include "ui/pause.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

void goodsrow(const char* label, int quantity, int percent) {
  textcolor(11);
  cprintf("%s", label);
  textcolor(2);
  cprintf("%s   ", quantity < 0 ? "Buying " : "Selling");
  textcolor(11);
  cprintf("%5d", std::abs(quantity));
  textcolor(2);
  cprintf("  %5d%%\r\n", percent);
}

void portblock(const _port& port) {
  textcolor(11);
  cprintf("**** Report for sector ");
  textcolor(15);
  cprintf("%d  ", port.sector);
  textcolor(7);
  cprintf("(class %d)\r\n\r\n", portclass(port));
  textcolor(2);
  cprintf(" Items     Status   Trading %% of max\n\r");
  textcolor(5);
  cprintf(" -----     ------   ------- --------\n\r");
  goodsrow("Fuel Ore   ", port.fuelore, port.fuelperc);
  goodsrow("Organics   ", port.organics, port.orgperc);
  goodsrow("Equipment  ", port.equipment, port.equiperc);
}

}  // namespace

void warpind(const SectorTable& list, int sector) {
  for (const auto& slot : list) {
    if (!slot) continue;
    for (int i = 0; i < kMaxWarps && slot->warp[i] != 0; ++i)
      if (slot->warp[i] == sector) cprintf("%7d", slot->sector);
  }
}

void shownote(int n, const NoteList& notes) {
  cprintf("\r\n");
  for (const auto& note : notes)
    if (note.sector == n) {
      // The text's bytes are its glyphs: a carriage return, backspace or NUL in a note must not
      // move the cursor or cut the note. Only its own line break ends the line.
      std::string_view text = note.text;
      const bool linebreak = text.ends_with('\n');
      if (linebreak) text.remove_suffix(1);
      cputs("*** Note: ");
      cputglyphs(text);
      cputs(linebreak ? "\n\r" : "\r");
    }
}

void display(int choice, const _port* world, const SectorTable& warps, const NoteList& notes) {
  outputwindow();
  clrscr();
  if (choice > sectorcount(warps) || choice < 1) {
    // No colour of its own: it shows in whatever the input line left.
    cprintf("Illegal sector number.");
    return;
  }
  const _port* port = getport(world, choice);
  const _warp* sector = getsector(warps, choice);
  if (port) portblock(*port);
  if (sector) {
    textcolor(11);
    cprintf("\r\nWarps out: ");
    for (int i = 0; i < kMaxWarps && sector->warp[i] != 0; ++i) {
      textcolor(getsector(warps, sector->warp[i]) ? 7 : 4);
      cprintf("%7d", sector->warp[i]);
    }
    cprintf("\r\n");
  } else {
    // Left in the colour before it: green after a port block, light grey otherwise.
    cprintf("You have not explored sector %d.\r\n", choice);
  }
  textcolor(11);
  cprintf("Warps in:  ");
  textcolor(7);
  warpind(warps, choice);
  cprintf("\r\n");
  shownote(choice, notes);
}

}  // namespace warpnav
