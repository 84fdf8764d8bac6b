// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LayoutDesk;
struct ElementEntry;

/// The element table entry of element number `element`. Raises error 9 for a number outside
/// 0 to 16, so a faulty built-in table cannot reach past the element table.
const ElementEntry& ElementAt(const LayoutDesk& desk, int element);

/// The stored state of element `element` (checked as ElementAt does).
int16_t& ElementState(LayoutDesk& desk, int element);
