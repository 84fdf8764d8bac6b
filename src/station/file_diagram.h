// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include "station/file_problem.h"
#include "station/station.h"

/// Where the text of a string value begins in the file.
struct TextPlace {
  int line = 1;
  int column = 1;
};

/// The diagram from the text of the layout file's diagram string, whose first character stands
/// at `start` in the file. Lines are cut at the line ends; the line end before the closing quotes
/// makes no line of its own. Missing lines and the rest of short lines are blank. Every line too
/// many, line too long and character the desk cannot show is added to `errors`; the diagram is
/// then incomplete.
Diagram ReadDiagram(std::string_view text, TextPlace start, std::vector<LayoutProblem>& errors);

/// Where the diagram's cell (`row`, `column`), both from 0, stands in the file when the text
/// began at `start`: each character of the picture takes one column and one cell.
TextPlace PlaceOfCell(TextPlace start, int row, int column);

/// True for a character that is text in the picture, such as a letter, a digit or a sign;
/// false for a blank and for the track, frame and block characters that draw.
bool IsPictureText(uint8_t code);
