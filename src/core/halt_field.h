// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

class Console;

/// The halt message field of the desk picture (row 20, from column 33): the emergency halt and
/// line recovery show the message in it, the resume blanks it, and the terminal reads it for
/// the notice it shows when it is too small for the desk.
inline constexpr std::string_view kHaltMessage = " n o t h a l t ";

/// " n o t h a l t " in the field, then a line end.
void ShowHaltMessage(Console& console);
/// Blanks the field, then a line end.
void BlankHaltField(Console& console);
/// True while the screen shows the halt message in its field.
bool ShowsHaltMessage(const Console& console);
