// The sector report: every text and colour in the order the report is read, top to bottom.
#include "reports/display.h"

#include <cstdlib>

#include "platform/console.h"
#include "ui/pause.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

// Prints the report on one sector to the console. display checks the number, has sectorreport
// gather the port, warp record, incoming warps and notes, and then writes them from top to bottom,
// with portblock and goodsrow laying out the port. Text colour is console state that carries over
// from one piece to the next, so the order of the calls matters. warpind and shownote write the
// incoming warps and the notes on their own, straight from the tables.
void goodsrow(const char* label, int quantity, int percent) {
  textcolor(11);
  cprintf("%s", label);
  textcolor(2);
  cprintf("%s   ", quantity < 0 ? "Buying " : "Selling");
  textcolor(11);
  // The sign is already told by the word before it: -1200 shows as "Buying" and 1200, while 0
  // counts as selling.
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

std::vector<int> warpsinto(const SectorTable& list, int sector) {
  std::vector<int> from;
  for (const auto& slot : list) {
    if (!slot) continue;
    // A list ends at its first 0 or after kMaxWarps entries; the bound is tested first so that a
    // full list is not read past its end.
    for (int i = 0; i < kMaxWarps && slot->warp[i] != 0; ++i)
      if (slot->warp[i] == sector) from.push_back(slot->sector);
  }
  return from;
}

void warpind(const SectorTable& list, int sector) {
  for (int from : warpsinto(list, sector)) cprintf("%7d", from);
}

void shownote(int n, const NoteList& notes) {
  cprintf("\r\n");
  for (const auto& note : notes)
    if (note.sector == n) cprintf("*** Note: %s\r", note.text.c_str());
}

SectorReport sectorreport(int choice, const _port* world, const SectorTable& warps,
                          const NoteList& notes) {
  SectorReport r;
  r.sector = choice;
  r.port = getport(world, choice);
  r.record = getsector(warps, choice);
  r.incoming = warpsinto(warps, choice);
  // Only the addresses of the notes are kept, so the report must not outlive `notes`.
  for (const auto& note : notes)
    if (note.sector == choice) r.notes.push_back(&note);
  return r;
}

void display(int choice, const _port* world, const SectorTable& warps, const NoteList& notes) {
  outputwindow();
  clrscr();
  if (choice > sectorcount(warps) || choice < 1) {
    // No colour of its own: it shows in whatever the input line left.
    cprintf("Illegal sector number.");
    return;
  }
  const SectorReport r = sectorreport(choice, world, warps, notes);
  if (r.port) portblock(*r.port);
  if (r.record) {
    textcolor(11);
    cprintf("\r\nWarps out: ");
    for (int i = 0; i < kMaxWarps && r.record->warp[i] != 0; ++i) {
      // Grey for a target that has been explored, red for one without a record.
      textcolor(getsector(warps, r.record->warp[i]) ? 7 : 4);
      cprintf("%7d", r.record->warp[i]);
    }
    cprintf("\r\n");
  } else {
    // Left in the colour before it: green after a port block, light grey otherwise.
    cprintf("You have not explored sector %d.\r\n", choice);
  }
  // Set again because the two branches above leave different colours behind.
  textcolor(11);
  cprintf("Warps in:  ");
  textcolor(7);
  for (int from : r.incoming) cprintf("%7d", from);
  cprintf("\r\n\r\n");
  for (const _note* note : r.notes) cprintf("*** Note: %s\r", note->text.c_str());
}

}  // namespace warpnav
