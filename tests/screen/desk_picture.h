// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

/// The desk right after the frame, the track diagram and both panels are drawn: rows 1 to 24,
/// 80 glyphs each. Cells nobody writes show as blanks; row 25 is not part of it.
inline constexpr std::string_view kDeskPicture = R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║   Bahnhof Lindenbrunn                                                        ║
║   ┌───┐                           ┌──┐                                       ║
║   │BHF│ ╞═══════════╦═ ══════7════╡  ╞════════╗                              ║
║   ├─┬─┤           1              4└──┘        ║      Richtung Kronsdorf      ║
║   │ │ │                           ┌──┐                          ┌──┐         ║
║   │ │ │ ╞═════════ ═╩════════8════╡  ╞══════ ═╬═════════════════╡  ╞═══════  ║
║   ├─┴─┤           2              5└──┘      3                  0└──┘         ║
║   │   │                           ┌──┐        ║                              ║
║   └───┘ ╞════════════════════9════╡  ╞════════╝                              ║
║                                  6└──┘                                       ║
╚══════════════════════════════════════════════════════════════════════════════╝
╔══════════════════╗                                        ╔══════════════════╗
║┌────────────────┐║                                        ║┌───────┐┌───────┐║
║│Sonderfkt-Nr:   │║                                        ║│LOK    ││FKT    │║
║└────────────────┘║                                        ║└───────┘└───────┘║
║                  ║                                        ║                  ║
║  F1 :     F2 :   ║                                        ║                  ║
║                  ║                                        ║                  ║
║                  ║                                        ║                  ║
║  F3 :     F4 :   ║                                        ║                  ║
║                  ║                                        ║                  ║
║                  ║                                        ║                  ║
╚══════════════════╝                                        ╚══════════════════╝
)";
