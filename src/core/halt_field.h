// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

class Console;

/// The halt message field of the desk picture (row 20, from column 33): the emergency halt and
/// the lost line's halt show the message in it, the resume blanks it (`ShowHaltMessage` and
/// `BlankHaltField` in `src/screen`, which writes the screen), and the terminal reads it for
/// the notice it shows when it is too small for the desk.
inline constexpr int kHaltRow = 20;
inline constexpr int kHaltColumn = 33;
inline constexpr std::string_view kHaltMessage = " n o t h a l t ";

/// True while the screen shows the halt message in its field.
bool ShowsHaltMessage(const Console& console);
