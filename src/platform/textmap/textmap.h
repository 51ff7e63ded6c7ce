// A scene drawn in text cells: the grid's bounding box in blocks of cells as large as the screen
// allows, labels over Braille-dot (or ASCII) lines with arrowheads, and a view that pans.
#pragma once

#include <string>
#include <vector>

#include "platform/textmap/scene.h"

namespace warpnav {

// One text cell of the drawing.
struct TextCell {
  char32_t ch = U' ';
  int colour = 7;  // colour number 0-15 on the terminal's background
  bool dim = false, reverse = false;
  bool operator==(const TextCell&) const = default;
};

// What the terminal can show: Braille and arrows (else `- | / \` and `< ^ > v`), and colours
// (else the labels carry their kind in brackets).
struct TextMapStyle {
  bool unicode = true;
  bool colours = true;
};

// Which part of the map shows, kept from one drawing to the next: set by the first drawing
// (centred on the focus node), moved by pantextmap, kept in the map by every drawing.
struct TextMapView {
  bool placed = false;
  int left = 0, top = 0;                // map column and row at the area's top-left cell
  int blockwidth = 0, blockheight = 0;  // a grid cell's columns and rows as last drawn
};

enum class Pan { left, right, up, down };
// Moves the view one grid cell; the next drawing keeps it inside the map.
void pantextmap(TextMapView& view, Pan where);

// The drawing on a screen of `cols` x `rows`: row 0 the title, the last row `message` (the keys
// when it is empty), the map between; with `legend`, the scene's legend over the last rows.
// `cells` holds the rows one after another.
struct TextFrame {
  int cols = 0, rows = 0;
  std::vector<TextCell> cells;
  int blockwidth = 0, blockheight = 0;  // a grid cell's columns and rows
  int mapcols = 0, maprows = 0;         // the whole map's size; larger than the area: it pans
  // In the whole map's cells: where each node's label stands (its count included), and the cells
  // each edge's line passes, from one end to the other (empty for an edge not drawn).
  struct Label {
    int col = 0, row = 0, len = 0;
  };
  struct Cell {
    int col = 0, row = 0;
  };
  std::vector<Label> labels;
  std::vector<std::vector<Cell>> lines;
  const TextCell& at(int col, int row) const {
    return cells[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
  }
  std::u32string rowtext(int row) const;
};
TextFrame drawtextmap(const TextScene& scene, const TextMapStyle& style, int cols, int rows,
                      TextMapView& view, const std::u32string& message = {}, bool legend = false);

}  // namespace warpnav
