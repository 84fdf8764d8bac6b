#pragma once

#include <string>

/// True when a terminal of `columns` × `rows` shows the whole desk.
bool ShowsWholeDesk(int columns, int rows);

/// The notice on the last row of a terminal too small for the desk, in UTF-8, clipped or padded
/// with blanks to exactly `columns` cells: "Terminal 80 × 24 – der Stellpult braucht 80 × 25".
std::string SizeNotice(int columns, int rows);
