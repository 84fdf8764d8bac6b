// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "screen/screen_desk.h"

/// Rows 1 to 12 of `console` as they stand.
AreaPicture PictureOf(const Console& console);

/// Keeps rows 1 to 12 of the screen model as the picture of area `hidden`, and puts the picture
/// of area `shown` there in their place, colours and all; the cursor stays where it is.
void SwapAreaPicture(ScreenDesk& desk, size_t hidden, size_t shown);
