// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

struct LayoutDesk;
struct ElementKind;

/// The action of the element's kind on its stored state, as a key press or a route step runs it
/// after storing the state: for a kind that clears the route highlight the route keys are
/// redrawn first, then the state is carried out as its row gives it. Nothing for a route key.
///
/// This one action is the turnout's, the signal's, the two-address signal's and the three-way
/// turnout's (ApplyTurnout, ApplySignal, ApplyTwoAddressSignal, ApplyThreeWayTurnout): their
/// rows tell them apart.
void ApplyElementAction(LayoutDesk& desk, int16_t element, const ElementKind& kind);
/// The same for an element of control area `area` (from 0), shown or not: the highlight it
/// clears is its own area's.
void ApplyElementAction(LayoutDesk& desk, size_t area, int16_t element, const ElementKind& kind);
