// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct LayoutDesk;

/// Shows an element's stored state in its symbol and switches its accessories to match.
using ElementAction = void (*)(LayoutDesk& desk, int16_t element);

/// What a turnout or signal type does: how many states a key press cycles through and which
/// action shows and switches it.
struct ElementKind {
  int16_t type;
  int16_t stateCount;
  ElementAction action;
};

/// The kind of element `type`, or nullptr for a route key and for a type the desk does not know.
const ElementKind* FindElementKind(int16_t type);

/// The state a key press steps to: the next one, and 0 after the last or from any unknown code.
int16_t NextElementState(int16_t state, int16_t stateCount);
