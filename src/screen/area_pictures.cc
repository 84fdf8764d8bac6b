// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/area_pictures.h"

namespace {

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
  desk.areaPictures.at(hidden) = PictureOf(desk.console);
  const AreaPicture& picture = desk.areaPictures.at(shown);
  for (int row = 1; row <= kAreaPictureRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      desk.console.restoreCell(row, column, picture[PictureIndex(row, column)]);
    }
  }
}
