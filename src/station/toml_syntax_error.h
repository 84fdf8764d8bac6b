// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "station/file_problem.h"

/// A syntax error of the TOML parser in a layout file, said in the desk's own words: what is
/// wrong and how it is written instead, at the place where the user mends it (the second of two
/// equal keys, with the line of the first; the opening quotes of a text that never ends).
/// `description` is the parser's own text and `line`, `column` its place; a fault the desk has
/// no words of its own for keeps the parser's, escaped, after "not valid TOML here".
LayoutProblem SyntaxProblem(std::string_view text, std::string_view description, int line,
                            int column);
