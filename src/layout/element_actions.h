// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

struct LayoutDesk;

void ApplyTurnout(LayoutDesk& desk, int16_t element);
void ApplySignal(LayoutDesk& desk, int16_t element);
void ApplyTwoAddressSignal(LayoutDesk& desk, int16_t element);
void ApplyThreeWayTurnout(LayoutDesk& desk, int16_t element);
/// The action of the element's kind on its stored state, as a key press or a route step runs it
/// after storing the state; nothing for a route key or a type the desk does not know.
void ApplyElementAction(LayoutDesk& desk, int16_t element);
/// The same for an element of control area `area` (from 0), shown or not: a turnout clears the
/// route highlight of its own area.
void ApplyElementAction(LayoutDesk& desk, size_t area, int16_t element);
