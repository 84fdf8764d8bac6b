// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console.h"

#include <string>

#include "core/cp437.h"
#include "core/errors.h"

namespace {
// Has static lifetime because cell() returns a reference to it for positions off the screen.
constexpr Cell kBlank{};
}

// Does no range check, so callers must pass a position on the grid. Rows and columns count from 1:
// (1, 1) is index 0, (2, 1) is 80 and (25, 80) is 1999.
Cell& Console::at(int row, int column) {
  return cells_[(row - 1) * kColumns + (column - 1)];
}

const Cell& Console::cell(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return kBlank;
  return cells_[(row - 1) * kColumns + (column - 1)];
}

void Console::restoreCell(int row, int column, const Cell& cell) {
  if (row < 1 || row > kRows) RaiseError(error::kIllegalFunctionCall, ErrorModule::kCore, row);
  if (column < 1 || column > kColumns) {
    RaiseError(error::kIllegalFunctionCall, ErrorModule::kCore, column);
  }
  at(row, column) = cell;
  if (observer_) observer_->cellWritten(row, column);
  ++revision_;
}

void Console::clear() {
  // Uses the colours in force, which are the terminal's own until setColours is first called.
  cells_.fill(Cell{32, foreground_, background_});
  cursor_ = {1, 1};
  ++revision_;
}

namespace {

// Also refuses kTerminalColour (-1), so a cell gets the terminal's own colour back through
// restoreCell, not through a write in given colours.
void RequireColours(int foreground, int background) {
  if (foreground < 0 || foreground > 15)
    RaiseError(error::kIllegalFunctionCall, ErrorModule::kCore, foreground);
  if (background < 0 || background > 7)
    RaiseError(error::kIllegalFunctionCall, ErrorModule::kCore, background);
}

}  // namespace

void Console::setColours(int foreground, int background) {
  // Both values are checked before either is stored, so a refused pair leaves the old colours in
  // force.
  RequireColours(foreground, background);
  foreground_ = static_cast<int8_t>(foreground);
  background_ = static_cast<int8_t>(background);
}

void Console::placeCursor(int row, int column) {
  if (row < 1 || row > kRows) RaiseError(error::kIllegalFunctionCall, ErrorModule::kCore, row);
  if (column < 1 || column > kColumns) {
    RaiseError(error::kIllegalFunctionCall, ErrorModule::kCore, column);
  }
  cursor_ = {row, column};
  ++revision_;
}

void Console::restoreCursor(CursorPosition position) {
  // Not checked, because a saved position may have column 81, which placeCursor refuses.
  cursor_ = position;
  ++revision_;
}

void Console::writeChar(int code) {
  put(code, foreground_, background_);
}

void Console::writeChar(int code, Colours colours) {
  // The check must come before the narrowing to int8_t, which would turn 256 into 0.
  RequireColours(colours.foreground, colours.background);
  put(code, static_cast<int8_t>(colours.foreground), static_cast<int8_t>(colours.background));
}

void Console::put(int code, int8_t foreground, int8_t background) {
  // Checked before the pending line end is carried out, so a refused code neither scrolls nor
  // moves the cursor. A valid one written at (25, 81) scrolls first, lands in (25, 1) and leaves
  // the cursor at column 2.
  if (code < 0 || code > 255) RaiseError(error::kIllegalFunctionCall, ErrorModule::kCore, code);
  if (cursor_.column > kColumns) endLine();  // the cursor waited at the end of the row
  at(cursor_.row, cursor_.column) = Cell{static_cast<uint8_t>(code), foreground, background};
  if (observer_) observer_->cellWritten(cursor_.row, cursor_.column);
  ++cursor_.column;  // 81 after column 80: waiting, not wrapped, so nothing scrolls yet
  ++revision_;
}

void Console::writeCodes(std::string_view codes) {
  // The cast keeps codes above 127 positive where char is signed; otherwise 0x81 would arrive as
  // -127 and be refused.
  for (char code : codes) writeChar(static_cast<uint8_t>(code));
}

void Console::writeText(std::string_view utf8) {
  writeCodes(Cp437FromUtf8(utf8));
}

void Console::endLine() {
  cursor_.column = 1;
  if (cursor_.row == kRows) {
    scrollUp();
  } else {
    ++cursor_.row;
  }
  ++revision_;
}

void Console::writeInteger(int value) {
  writeText(value < 0 ? "-" : " ");
  // Negated as long, so that where long is wider than int the smallest int does not overflow.
  writeText(std::to_string(value < 0 ? -static_cast<long>(value) : value));
  writeText(" ");
}

void Console::scrollUp() {
  // The observer is told before the rows move, while the grid still holds the old top row.
  if (observer_) observer_->scrolled();
  // Goes from the top down, so each row is copied before it is overwritten.
  for (int row = 1; row < kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) at(row, column) = at(row + 1, column);
  }
  for (int column = 1; column <= kColumns; ++column) {
    at(kRows, column) = Cell{32, foreground_, background_};
  }
}

std::string Console::rowText(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column) {
    AppendUtf8(text, Cp437ToUnicode(cell(row, column).code));
  }
  return text;
}
