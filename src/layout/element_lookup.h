// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

struct LayoutDesk;
struct ElementEntry;

/// The element table entry of element number `element` of the area shown. Raises error 9 for a
/// number outside 0 to 16, so a faulty built-in table cannot reach past the element table.
const ElementEntry& ElementAt(const LayoutDesk& desk, int element);

/// The stored state of element `element` of the area shown (checked as ElementAt does).
int16_t& ElementState(LayoutDesk& desk, int element);

/// The same for control area `area` (from 0), shown or not; error 9 for an area the station
/// does not have.
const ElementEntry& ElementAt(const LayoutDesk& desk, size_t area, int element);
int16_t& ElementState(LayoutDesk& desk, size_t area, int element);
