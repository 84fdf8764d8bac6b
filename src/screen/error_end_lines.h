// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

class Console;

// The error end's lines go where the cursor was left, in the colours in force, by the console's
// rules (a line end on row 25 scrolls): the error may come at any moment, also before the desk
// has put its colours in force, and its line follows whatever the desk wrote last.

/// A line end, `line` (UTF-8), a line end.
void WriteErrorLine(Console& console, std::string_view line);
/// A line end and "Beliebige Taste zum Fortsetzen drücken", the cursor waiting after it.
void WriteKeyPrompt(Console& console);
/// The line end after the key that answered the prompt.
void EndKeyPrompt(Console& console);
