// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/area_pictures.h"

#include "core/errors.h"
#include "screen/screen_writer.h"

namespace {

// Keeps the upper screen rows of each area as a flat array of cells while another area is shown.
// PictureIndex turns positions counted from 1 into array indexes, so (1, 1) is 0 and (2, 1) is
// kColumns. Paging saves and restores these arrays, and writes to a hidden area go straight into
// its array.
size_t PictureIndex(int row, int column) {
  return static_cast<size_t>((row - 1) * Console::kColumns + column - 1);
}

}  // namespace

AreaPicture PictureOf(const Console& console) {
  AreaPicture picture{};
  for (int row = 1; row <= kAreaPictureRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      picture[PictureIndex(row, column)] = console.cell(row, column);
    }
  }
  return picture;
}

void SwapAreaPicture(ScreenDesk& desk, size_t hidden, size_t shown) {
  // Saved first, because the loop below overwrites these cells.
  desk.areaPictures.at(hidden) = PictureOf(desk.console);
  const AreaPicture& picture = desk.areaPictures.at(shown);
  for (int row = 1; row <= kAreaPictureRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      desk.console.restoreCell(row, column, picture[PictureIndex(row, column)]);
    }
  }
}

void WriteAreaCode(ScreenDesk& desk, size_t area, int row, int column, int code, Colours colours) {
  if (area == desk.station.shown) return WriteCode(desk.console, row, column, code, colours);
  // Without the column check, a column past the last would land in the next row's cells.
  if (row < 1 || row > kAreaPictureRows || column < 1 || column > Console::kColumns) {
    RaiseError(error::kIllegalFunctionCall, ErrorModule::kScreen, row,
               "a cell outside an area's picture");
  }
  // Checked before the cast to uint8_t, which would turn 256 into 0.
  if (code < 0 || code > 255) RaiseError(error::kIllegalFunctionCall, ErrorModule::kScreen, code);
  desk.areaPictures.at(area)[PictureIndex(row, column)] =
      Cell{static_cast<uint8_t>(code), static_cast<int8_t>(colours.foreground),
           static_cast<int8_t>(colours.background)};
}
