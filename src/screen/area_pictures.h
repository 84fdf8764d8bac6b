// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "core/console.h"
#include "screen/screen_desk.h"

/// Rows 1 to 12 of `console` as they stand.
AreaPicture PictureOf(const Console& console);

/// Keeps rows 1 to 12 of the screen model as the picture of area `hidden`, and puts the picture
/// of area `shown` there in their place, colours and all; the cursor stays where it is.
void SwapAreaPicture(ScreenDesk& desk, size_t hidden, size_t shown);

/// Writes `code` at (row, column), a cell of rows 1 to 12, in `colours` into the picture of area
/// `area`: through the screen writer when it is the area shown, else into its kept picture, which
/// the screen model shows once the area is paged to.
void WriteAreaCode(ScreenDesk& desk, size_t area, int row, int column, int code, Colours colours);
