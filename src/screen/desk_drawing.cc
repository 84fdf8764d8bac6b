// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/desk_drawing.h"

#include <array>
#include <string>

#include "core/console.h"
#include "core/key_assignments.h"
#include "screen/desk_tables.h"
#include "screen/screen_desk.h"
#include "station/builtin_tables.h"
#include "station/element_kinds.h"
#include "station/station.h"
#include "station/table_limits.h"
#include "station/tables.h"

namespace {

constexpr int kLeftPanelColumn = 1;
constexpr int kRightPanelColumn = 61;

void writeRepeated(Console& console, int code, int count) {
  for (int i = 0; i < count; ++i) console.writeChar(code);
}

/// Every cell placed on its own, so a symbol can cut into what was drawn before it.
void drawSymbol(Console& console, const Tables& tables, int number, int originRow,
                int originColumn) {
  const Symbol& symbol = tables.symbols[number];
  for (int r = 1; r <= symbol.height; ++r) {
    for (int c = 1; c <= symbol.width; ++c) {
      console.placeCursor(originRow + r, originColumn + c);
      console.writeChar(symbol.cell[r][c]);
      console.endLine();
    }
  }
}

void drawFrame(Console& console) {
  console.placeCursor(1, 1);
  console.writeChar(201);
  writeRepeated(console, 205, 78);
  console.writeChar(187);
  for (int row = 2; row <= 11; ++row) {
    console.placeCursor(row, 1);
    console.writeChar(186);
    writeRepeated(console, 32, 78);
    console.placeCursor(row, 80);
    console.writeChar(186);
  }
  // Not placed: the cursor waits after (11, 80), so the edge begins at (12, 1).
  console.writeChar(200);
  writeRepeated(console, 205, 78);
  console.writeChar(188);
}

void writeLine(Console& console, int row, int column, std::string_view text) {
  console.placeCursor(row, column);
  console.writeText(text);
  console.endLine();
}

void drawTracks(Console& console, const Tables& tables) {
  const auto draw = [&](int number, int originRow, int originColumn) {
    drawSymbol(console, tables, number, originRow, originColumn);
  };
  draw(symbol::kStationBuilding, 2, 4);
  for (int x = 0; x <= 30; x += 5) {
    for (int y = 0; y <= 6; y += 3) draw(symbol::kTrackPiece, 3 + y, 12 + x);
  }
  for (int y = 0; y <= 6; y += 3) draw(symbol::kTrackEnd, 3 + y, 10);
  for (int x = 35; x <= 60; x += 5) draw(symbol::kTrackPiece, 6, 12 + x);
  draw(symbol::kUpperCurve, 3, 47);
  draw(symbol::kLowerCurve, 8, 47);
}

void drawBuiltinDiagram(Console& console, const Tables& tables) {
  writeLine(console, 2, 4, " Bahnhof Lindenbrunn");
  writeLine(console, 5, 55, " Richtung Kronsdorf");
  drawTracks(console, tables);
}

void drawDiagram(Console& console, const Diagram& diagram) {
  for (int r = 0; r < kDiagramRows; ++r) {
    console.placeCursor(kDiagramTop + r, kDiagramLeft);
    for (uint8_t code : diagram[static_cast<size_t>(r)]) console.writeChar(code);
  }
}

/// " Schattenbahnhof 2/3 " in the top edge, from column 3.
void drawAreaTitle(Console& console, const Station& station, size_t area) {
  const std::string title = " " + station.areas[area].name + " " + std::to_string(area + 1) + "/" +
                            std::to_string(station.areas.size()) + " ";
  writeLine(console, 1, 3, title);
}

void drawElement(Console& console, const Tables& tables, int key) {
  const ElementEntry& element = tables.elements[static_cast<size_t>(key)];
  const ElementKind* kind = KindOfType(element.elementType);
  // A station may leave a digit key without an element.
  if (kind == nullptr || kind->look.symbol == 0) return;
  const ElementLook& look = kind->look;
  drawSymbol(console, tables, look.symbol, element.originRow, element.originColumn);
  console.placeCursor(element.originRow + look.digitRow, element.originColumn + look.digitColumn);
  console.writeChar(desk_keys::kDigitZero + key);
  if (look.digitLineEnd) console.endLine();
}

/// Picture rows 1 to 4, then the filler row 5 until the bottom edge, row 6.
void drawPanel(Console& console, const PanelPicture& picture, int firstColumn) {
  for (int row = 13; row <= 24; ++row) {
    const int pictureRow = row <= 16 ? row - 12 : row <= 23 ? 5 : 6;
    console.placeCursor(row, firstColumn);
    for (int c = 1; c <= kPanelColumns; ++c) console.writeChar(picture[pictureRow][c]);
  }
}

void drawDecoderPanel(Console& console, const Tables& tables) {
  drawPanel(console, tables.decoderPanel, kLeftPanelColumn);
  writeLine(console, 18, 4, "F1 :     F2 :");
  writeLine(console, 21, 4, "F3 :     F4 :");
}

}  // namespace

void drawDesk(ScreenDesk& desk) {
  const Station* station = desk.settings.station.get();
  desk.areas.assign(AreaCount(station), HiddenArea{});
  // The hidden areas are drawn on a console of their own: the screen model only ever holds the
  // area shown.
  for (size_t area = 1; area < desk.areas.size(); ++area) {
    Console picture;
    picture.setColours(desk.console.foreground(), desk.console.background());
    Tables tables = desk.tables;
    drawDesk(picture, tables, station, area);
    HiddenArea& hidden = desk.areas[area];
    hidden.elements = tables.elements;
    hidden.routes = tables.routes;
    for (int row = 1; row <= kAreaPictureRows; ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        hidden.picture[static_cast<size_t>((row - 1) * Console::kColumns + column - 1)] =
            picture.cell(row, column);
      }
    }
  }
  desk.shownArea = 0;
  desk.trace.area = desk.areas.size() > 1 ? 1 : 0;
  drawDesk(desk.console, desk.tables, station, 0);
}

void drawDesk(Console& console, Tables& tables, const Station* station, size_t area) {
  const StationRows rows = RowsOf(station, area);
  drawFrame(console);
  if (station != nullptr) {
    drawDiagram(console, station->areas.at(area).diagram);
    if (station->areas.size() > 1) drawAreaTitle(console, *station, area);
  } else {
    drawBuiltinDiagram(console, tables);
  }
  // The loaders fill only the entries the rows give: the keys another area uses stay empty.
  tables.elements = {};
  tables.routes = {};
  loadElementTable(tables, rows.elementPlacement);
  for (int key = 0; key <= kLastDrawnElementKey; ++key) drawElement(console, tables, key);
  if (station != nullptr) {
    loadStationRouteTable(tables, rows.routes);
  } else {
    loadRouteTable(tables, rows.routes);
  }
}

void drawLocomotivePanel(ScreenDesk& desk) {
  loadPanelPicture(desk, Panel::kLocomotive);
  drawPanel(desk.console, desk.tables.locomotivePanel, kRightPanelColumn);
}

void drawDecoderPanel(ScreenDesk& desk) {
  loadPanelPicture(desk, Panel::kDecoder);
  drawDecoderPanel(desk.console, desk.tables);
}

Console DrawnDesk(const Station* station, size_t area) {
  Console console;
  Tables tables;
  console.clear();
  console.setColours(kDeskForeground, kDeskBackground);
  loadSymbolTable(tables, builtin::kSymbolTable);
  drawDesk(console, tables, station, area);
  loadPanelPicture(tables, Panel::kLocomotive);
  drawPanel(console, tables.locomotivePanel, kRightPanelColumn);
  loadPanelPicture(tables, Panel::kDecoder);
  drawDecoderPanel(console, tables);
  return console;
}
