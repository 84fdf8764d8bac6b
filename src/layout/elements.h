// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Declares the element key handler, the actions that show and switch an already stored state, and
// the route key redraw.
struct Desk;

void PressElementKey(Desk& desk, int16_t keyCode);  ///< keys 0 to 9 and ':'
void ApplyTurnout(Desk& desk, int16_t element);
void ApplySignal(Desk& desk, int16_t element);
void ApplyTwoAddressSignal(Desk& desk, int16_t element);
void ApplyThreeWayTurnout(Desk& desk, int16_t element);
void RedrawRouteKeys(Desk& desk);
/// The action of the element's kind on its stored state, as a key press or a route step runs it
/// after storing the state; nothing for a route key or a type the desk does not know.
void ApplyElementAction(Desk& desk, int16_t element);
