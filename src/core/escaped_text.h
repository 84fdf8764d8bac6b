// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

/// `text` from outside the program (a path, an argument, a line of a file) made safe to print
/// on a terminal: control characters (C0, DEL and C1, also C1 in UTF-8) and bytes that are no
/// UTF-8 become escapes such as `\n`, `\t` or `\x1b`, zero-width characters and bidirectional
/// controls (U+200B to U+200F, U+202A to U+202E, U+2066 to U+2069) escapes such as `\u202e`,
/// and a backslash becomes `\\`, so that the text cannot move the cursor, clear the screen,
/// retitle the window or read in another order than it runs, and the escapes read back in the
/// shell as $'...'. Printable characters, umlauts included, stay as they are.
std::string EscapeControlCharacters(std::string_view text);
