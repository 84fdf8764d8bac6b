// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cell_look.h"

#include <array>

namespace {

constexpr int kClearedForeground = 7;
constexpr int kClearedBackground = 0;

// Relative brightness of the 16 CGA colours (0.299 R + 0.587 G + 0.114 B of their RGB values,
// 0 to 255).
constexpr std::array<int, 16> kLuminance = {0,  19,  100, 119, 51,  70,  101, 170,
                                            85, 104, 185, 204, 136, 155, 236, 255};

}  // namespace

PaintedColours PaintedColoursOf(const Cell& cell) {
  return {cell.foreground == kTerminalColour ? kClearedForeground : cell.foreground,
          cell.background == kTerminalColour ? kClearedBackground : cell.background};
}

bool ReversedWithoutColours(const Cell& cell) {
  const PaintedColours colours = PaintedColoursOf(cell);
  return kLuminance[static_cast<size_t>(colours.background % 16)] >
         kLuminance[static_cast<size_t>(colours.foreground % 16)];
}
