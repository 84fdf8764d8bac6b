#pragma once

#include <cstdint>

struct Desk;

/// Route keys are elements 7, 8 and 9 and set routes 1, 2 and 3.
inline constexpr int16_t kRouteKeyOffset = 6;

/// Writes the key digit of route `route` (element route + 6) in the highlight colours, green on
/// black, and sets the desk colours, black on light grey, again.
void HighlightRouteKey(Desk& desk, int16_t route);
