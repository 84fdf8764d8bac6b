// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

/// True when a terminal of `columns` × `rows` shows the whole desk.
bool ShowsWholeDesk(int columns, int rows);

/// Who needs the 80 × 25 cells, in the language of each program's own texts: the desk's screen
/// speaks German, the simulator English.
inline constexpr std::string_view kDeskNeeds = "das Stellpult braucht";
inline constexpr std::string_view kSimulatorNeeds = "stellpult-sim needs";

/// The notice on the last row of a terminal too small for the desk, in UTF-8, clipped or padded
/// with blanks to exactly `columns` cells: "Terminal 80 × 24 – das Stellpult braucht 80 × 25".
/// `first`, when given, goes before it: the halt message while the halt is in force, which the
/// cut-off screen may not show.
std::string SizeNotice(int columns, int rows, std::string_view needs = kDeskNeeds,
                       std::string_view first = {});

/// The row above the size notice while the line to the interface is lost, in UTF-8, clipped or
/// padded to exactly `columns` cells: the lost-line notice in the middle of the desk is cut off
/// on a terminal too small for the desk, and the operator must not take the halt for an F1.
std::string LostLineRow(int columns);

/// The first `cells` glyphs of a UTF-8 text of one-cell glyphs: what fits in a row that wide.
std::string FirstCells(std::string_view utf8, int cells);
