// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/halt_field.h"

#include <string>

#include "core/console.h"

// Compares columns 33 to 47 (33 + 15 - 1) of row 20 with the whole message.
bool ShowsHaltMessage(const Console& console) {
  const int last = kHaltColumn + static_cast<int>(kHaltMessage.size()) - 1;
  return console.rowText(kHaltRow, kHaltColumn, last) == kHaltMessage;
}
