// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

/// The locomotive panel's cells as the locomotive control changes them, drawn by the folder that
/// writes the screen: bound once, when the desk is put together. The control decides what the
/// panel shows and when (a service point before each cell); `loco` stays below `screen` and
/// includes none of it.
struct LocoPanelView {
  /// Dial position 1 to 14 drawn with code-page-437 `code`.
  std::function<void(int position, int code)> dialCell;
  /// The light indicator in the FKT window, lit or not.
  std::function<void(bool lightOn)> lightIndicator;
  /// The address field: the selected locomotive's address.
  std::function<void(int16_t address)> address;
};
