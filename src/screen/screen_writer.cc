// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/screen_writer.h"

#include <string>

#include "core/cp437.h"

namespace {

void Finish(Console& screen, CursorAfter after) {
  if (after == CursorAfter::kNextRow) screen.endLine();
}

}  // namespace

void WriteCodes(Console& screen, int row, int column, std::string_view codes, Colours colours,
                CursorAfter after) {
  screen.placeCursor(row, column);
  // The cast keeps codes from 128 up positive: where char is signed, code 0x81 would otherwise
  // turn into -127.
  for (char code : codes) screen.writeChar(static_cast<uint8_t>(code), colours);
  Finish(screen, after);
}

void WriteCode(Console& screen, int row, int column, int code, Colours colours, CursorAfter after) {
  screen.placeCursor(row, column);
  screen.writeChar(code, colours);
  Finish(screen, after);
}

void WriteText(Console& screen, int row, int column, std::string_view utf8, Colours colours,
               CursorAfter after) {
  // Converting first gives one byte per screen cell; an umlaut takes two bytes in UTF-8 and would
  // fill two cells.
  WriteCodes(screen, row, column, Cp437FromUtf8(utf8), colours, after);
}

void WriteInteger(Console& screen, int row, int column, int value, Colours colours,
                  CursorAfter after) {
  // Only the magnitude is formatted, as the sign gets its own cell below: 7 becomes " 7 " and -7
  // becomes "-7 ", so the digits start in the same column either way.
  const std::string digits = std::to_string(value < 0 ? -static_cast<long>(value) : value);
  WriteCodes(screen, row, column, (value < 0 ? "-" : " ") + digits + " ", colours, after);
}

void ReplaceCode(Console& screen, int row, int column, uint8_t code) {
  // The cell is read first because restoreCell replaces it whole, colours included.
  Cell cell = screen.cell(row, column);
  cell.code = code;
  screen.restoreCell(row, column, cell);
}

void ClearScreen(Console& screen) {
  screen.clear();
}

void PutColoursInForce(Console& screen, Colours colours) {
  screen.setColours(colours.foreground, colours.background);
}
