// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/desk_drawing.h"

#include <array>
#include <string>

#include "core/console.h"
#include "core/key_assignments.h"
#include "screen/area_pictures.h"
#include "screen/screen_desk.h"
#include "station/driven_station.h"
#include "station/element_kinds.h"
#include "station/station.h"
#include "station/table_limits.h"
#include "station/tables.h"

namespace {

// Draws the desk on a Console in layers: the frame, the diagram inside it, the element symbols
// with their key digits, and the panels in rows 13 to 24. Later layers overwrite earlier ones, so
// the order of the calls decides what is seen. Without a station from a file, the built-in titles
// and tracks are drawn. Areas not shown are drawn on a separate console and kept as pictures for
// paging.
constexpr int kLeftPanelColumn = 1;
constexpr int kRightPanelColumn = 61;

void WriteRepeated(Console& console, int code, int count) {
  for (int i = 0; i < count; ++i) console.writeChar(code);
}

/// Every cell placed on its own, so a symbol can cut into what was drawn before it.
void DrawSymbol(Console& console, const SharedTables& tables, int number, int originRow,
                int originColumn) {
  const Symbol& symbol = tables.symbols[number];
  // Symbol cells count from 1, so the origin lies one row above and one column left of the symbol:
  // origin (3, 12) puts its first cell at (4, 13).
  for (int r = 1; r <= symbol.height; ++r) {
    for (int c = 1; c <= symbol.width; ++c) {
      console.placeCursor(originRow + r, originColumn + c);
      console.writeChar(symbol.cell[r][c]);
      console.endLine();
    }
  }
}

void DrawFrame(Console& console) {
  console.placeCursor(1, 1);
  console.writeChar(201);
  WriteRepeated(console, 205, 78);
  console.writeChar(187);
  for (int row = 2; row <= 11; ++row) {
    console.placeCursor(row, 1);
    console.writeChar(186);
    // The spaces wipe whatever stood inside the frame, so the frame must be drawn before its
    // contents.
    WriteRepeated(console, 32, 78);
    console.placeCursor(row, 80);
    console.writeChar(186);
  }
  // Not placed: the cursor waits after (11, 80), so the edge begins at (12, 1).
  console.writeChar(200);
  WriteRepeated(console, 205, 78);
  console.writeChar(188);
}

void WriteLine(Console& console, int row, int column, std::string_view text) {
  console.placeCursor(row, column);
  console.writeText(text);
  console.endLine();
}

void DrawTracks(Console& console, const SharedTables& tables) {
  const auto draw = [&](int number, int originRow, int originColumn) {
    DrawSymbol(console, tables, number, originRow, originColumn);
  };
  draw(symbol::kStationBuilding, 2, 4);
  // Seven origins across, columns 12 to 42, times three down, rows 3, 6 and 9, give 21 pieces.
  for (int x = 0; x <= 30; x += 5) {
    for (int y = 0; y <= 6; y += 3) draw(symbol::kTrackPiece, 3 + y, 12 + x);
  }
  for (int y = 0; y <= 6; y += 3) draw(symbol::kTrackEnd, 3 + y, 10);
  // Only the middle track runs on, with origins from column 47 to 72.
  for (int x = 35; x <= 60; x += 5) draw(symbol::kTrackPiece, 6, 12 + x);
  draw(symbol::kUpperCurve, 3, 47);
  draw(symbol::kLowerCurve, 8, 47);
}

void DrawBuiltinDiagram(Console& console, const SharedTables& tables) {
  WriteLine(console, 2, 4, " Bahnhof Lindenbrunn");
  WriteLine(console, 5, 55, " Richtung Kronsdorf");
  DrawTracks(console, tables);
}

void DrawDiagram(Console& console, const Diagram& diagram) {
  for (int r = 0; r < kDiagramRows; ++r) {
    // Placed anew for each row, so a row's start does not depend on where the one before left the
    // cursor.
    console.placeCursor(kDiagramTop + r, kDiagramLeft);
    for (uint8_t code : diagram[static_cast<size_t>(r)]) console.writeChar(code);
  }
}

/// " Schattenbahnhof 2/3 " in the top edge, from column 3.
void DrawAreaTitle(Console& console, const Station& station, size_t area) {
  // Areas count from 0 in the code and from 1 on the screen: index 1 of three gives "2/3".
  const std::string title = " " + station.areas[area].name + " " + std::to_string(area + 1) + "/" +
                            std::to_string(station.areas.size()) + " ";
  WriteLine(console, 1, 3, title);
}

void DrawElement(Console& console, const SharedTables& tables, const ElementTable& elements,
                 int key) {
  const ElementEntry& element = elements[static_cast<size_t>(key)];
  const ElementKind* kind = KindOfType(element.elementType);
  // A station may leave a digit key without an element.
  if (kind == nullptr || kind->look.symbol == 0) return;
  const ElementLook& look = kind->look;
  DrawSymbol(console, tables, look.symbol, element.originRow, element.originColumn);
  // The digit follows the symbol, which would otherwise overwrite it where the two share a cell.
  console.placeCursor(element.originRow + look.digitRow, element.originColumn + look.digitColumn);
  console.writeChar(desk_keys::kDigitZero + key);
  if (look.digitLineEnd) console.endLine();
}

/// Picture rows 1 to 4, then the filler row 5 until the bottom edge, row 6.
void DrawPanel(Console& console, const PanelPicture& picture, int firstColumn) {
  for (int row = 13; row <= 24; ++row) {
    // Row 13 takes picture row 1 and row 16 takes 4; rows 17 to 23 repeat row 5, and row 24 takes
    // 6.
    const int pictureRow = row <= 16 ? row - 12 : row <= 23 ? 5 : 6;
    console.placeCursor(row, firstColumn);
    for (int c = 1; c <= kPanelColumns; ++c) console.writeChar(picture[pictureRow][c]);
  }
}

void DrawDecoderPanel(Console& console, const SharedTables& tables) {
  DrawPanel(console, tables.decoderPanel, kLeftPanelColumn);
  // The labels are written over the panel's cells, so the panel has to be drawn first.
  WriteLine(console, 18, 4, "F1 :     F2 :");
  WriteLine(console, 21, 4, "F3 :     F4 :");
}

}  // namespace

void DrawDesk(ScreenDesk& desk) {
  const Station* file = desk.settings.station.get();
  const DrivenStation& station = desk.station;
  // One blank picture per area. The shown area's entry stays blank here; SwapAreaPicture fills it
  // when that area is hidden.
  desk.areaPictures.assign(station.areas.size(), AreaPicture{});
  // The hidden areas are drawn on a console of their own: the screen model only ever holds the
  // area shown.
  for (size_t area = 0; area < station.areas.size(); ++area) {
    if (area == station.shown) continue;
    Console picture;
    // The separate console takes the desk's present colours, so an area paged in later matches the
    // rest of the screen.
    picture.setColours(desk.console.foreground(), desk.console.background());
    DrawDesk(picture, station.tables, station.areas[area].elements, file, area);
    desk.areaPictures[area] = PictureOf(picture);
  }
  DrawDesk(desk.console, station.tables, station.shownArea().elements, file, station.shown);
}

void DrawDesk(Console& console, const SharedTables& tables, const ElementTable& elements,
              const Station* station, size_t area) {
  DrawFrame(console);
  if (station != nullptr) {
    DrawDiagram(console, station->areas.at(area).diagram);
    // The title overwrites part of the frame's top edge, so it comes after DrawFrame.
    // DrawAreaTitle indexes the areas unchecked; the at() call above has already thrown for a bad
    // index.
    if (station->areas.size() > 1) DrawAreaTitle(console, *station, area);
  } else {
    DrawBuiltinDiagram(console, tables);
  }
  // Elements come after the diagram, so their symbols and digits lie on top of it.
  for (int key = 0; key <= kLastDrawnElementKey; ++key) {
    DrawElement(console, tables, elements, key);
  }
}

void DrawLocomotivePanel(ScreenDesk& desk) {
  DrawPanel(desk.console, desk.station.tables.locomotivePanel, kRightPanelColumn);
}

void DrawDecoderPanel(ScreenDesk& desk) {
  DrawDecoderPanel(desk.console, desk.station.tables);
}

// Draws one area with both panels on a fresh console and returns it, leaving any ScreenDesk
// untouched. A null station gives the built-in desk; an area index out of range throws from at().
Console DrawnDesk(const Station* station, size_t area) {
  const DrivenStation driven = DrivenStationOf(station);
  Console console;
  console.clear();
  console.setColours(kDeskForeground, kDeskBackground);
  DrawDesk(console, driven.tables, driven.areas.at(area).elements, station, area);
  DrawPanel(console, driven.tables.locomotivePanel, kRightPanelColumn);
  DrawDecoderPanel(console, driven.tables);
  return console;
}
