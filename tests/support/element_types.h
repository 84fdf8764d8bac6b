// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "station/element_kinds.h"

/// The type code after the highest that a kind has: one that no element kind has, however many
/// kinds the table holds.
inline constexpr int16_t kTypeNoKindHas = [] {
  int16_t highest = 0;
  for (const ElementKind& kind : kElementKinds) highest = kind.type > highest ? kind.type : highest;
  return static_cast<int16_t>(highest + 1);
}();
static_assert(!IsElementType(kTypeNoKindHas));
