#include "screen/desk_drawing.h"

#include <array>

#include "core/console.h"
#include "core/desk.h"
#include "screen/table_limits.h"
#include "screen/tables.h"

namespace {

namespace symbol {
constexpr int kStationBuilding = 1;
constexpr int kTurnoutDown = 2;
constexpr int kTurnoutUp = 3;
constexpr int kSignal = 4;
constexpr int kThreeWay = 5;
constexpr int kRouteKey = 6;
constexpr int kTrackPiece = 7;
constexpr int kUpperCurve = 8;
constexpr int kLowerCurve = 9;
constexpr int kTrackEnd = 10;
}  // namespace symbol

// How an element of each type is drawn: its symbol and where its key digit goes, relative to
// the symbol's origin. The route key's digit sits in the gap of its track, every other digit in
// the symbol's bottom-left cell.
struct ElementLook {
  int symbol;
  int digitRow;
  int digitColumn;
  bool digitLineEnd;
};

constexpr ElementLook kBottomLeftDigit(int symbolNumber) {
  return {symbolNumber, 3, 1, false};
}

constexpr std::array<ElementLook, element_type::kRouteKey + 1> kLookOfType = {{
    {},  // types 0 and 1 do not occur
    {},
    kBottomLeftDigit(symbol::kTurnoutDown),  // kTurnoutDown
    kBottomLeftDigit(symbol::kTurnoutUp),    // kTurnoutUp
    kBottomLeftDigit(symbol::kSignal),       // kSignalOneGreen
    kBottomLeftDigit(symbol::kSignal),       // kSignalTwoGreen
    kBottomLeftDigit(symbol::kSignal),       // kTwoAddressSignal
    kBottomLeftDigit(symbol::kThreeWay),     // kThreeWayTurnout
    {symbol::kRouteKey, 1, 2, true},         // kRouteKey
}};

constexpr int kLeftPanelColumn = 1;
constexpr int kRightPanelColumn = 61;

void writeRepeated(Console& console, int code, int count) {
  for (int i = 0; i < count; ++i) console.writeChar(code);
}

/// Every cell placed on its own, so a symbol can cut into what was drawn before it.
void drawSymbol(Desk& desk, int number, int originRow, int originColumn) {
  const Symbol& symbol = desk.tables.symbols[number];
  for (int r = 1; r <= symbol.height; ++r) {
    for (int c = 1; c <= symbol.width; ++c) {
      desk.console.placeCursor(originRow + r, originColumn + c);
      desk.console.writeChar(symbol.cell[r][c]);
      desk.console.endLine();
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

void drawTracks(Desk& desk) {
  drawSymbol(desk, symbol::kStationBuilding, 2, 4);
  for (int x = 0; x <= 30; x += 5) {
    for (int y = 0; y <= 6; y += 3) drawSymbol(desk, symbol::kTrackPiece, 3 + y, 12 + x);
  }
  for (int y = 0; y <= 6; y += 3) drawSymbol(desk, symbol::kTrackEnd, 3 + y, 10);
  for (int x = 35; x <= 60; x += 5) drawSymbol(desk, symbol::kTrackPiece, 6, 12 + x);
  drawSymbol(desk, symbol::kUpperCurve, 3, 47);
  drawSymbol(desk, symbol::kLowerCurve, 8, 47);
}

void drawElement(Desk& desk, int key) {
  const ElementEntry& element = desk.tables.elements[key];
  const ElementLook& look = kLookOfType[element.elementType];
  drawSymbol(desk, look.symbol, element.originRow, element.originColumn);
  desk.console.placeCursor(element.originRow + look.digitRow,
                           element.originColumn + look.digitColumn);
  desk.console.writeChar('0' + key);
  if (look.digitLineEnd) desk.console.endLine();
}

/// Picture rows 1 to 4, then the filler row 5 until the bottom edge, row 6.
void drawPanel(Console& console, const PanelPicture& picture, int firstColumn) {
  for (int row = 13; row <= 24; ++row) {
    const int pictureRow = row <= 16 ? row - 12 : row <= 23 ? 5 : 6;
    console.placeCursor(row, firstColumn);
    for (int c = 1; c <= kPanelColumns; ++c) console.writeChar(picture[pictureRow][c]);
  }
}

}  // namespace

void drawDesk(Desk& desk) {
  drawFrame(desk.console);
  writeLine(desk.console, 2, 4, " Bahnhof Lindenbrunn");
  writeLine(desk.console, 5, 55, " Richtung Kronsdorf");
  drawTracks(desk);
  loadElementTable(desk);
  for (int key = 0; key <= kLastDrawnElementKey; ++key) drawElement(desk, key);
  loadRouteTable(desk);
}

void drawLocomotivePanel(Desk& desk) {
  loadPanelPicture(desk, Panel::kLocomotive);
  drawPanel(desk.console, desk.tables.locomotivePanel, kRightPanelColumn);
}

void drawDecoderPanel(Desk& desk) {
  loadPanelPicture(desk, Panel::kDecoder);
  drawPanel(desk.console, desk.tables.decoderPanel, kLeftPanelColumn);
  writeLine(desk.console, 18, 4, "F1 :     F2 :");
  writeLine(desk.console, 21, 4, "F3 :     F4 :");
}
