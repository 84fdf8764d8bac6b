// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct LayoutDesk;

/// Gives every accessory record 1 to 256 whose pulse length is still 0 the default record
/// (last letter 0, pulse length 150); record 0 and records already filled stay as they are, so
/// a second run changes nothing.
void ApplyAccessoryDefaults(LayoutDesk& desk);
