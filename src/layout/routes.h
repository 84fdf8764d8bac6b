// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Declares the entry point that sets a route by number.
struct Desk;

void SetRoute(Desk& desk, int16_t route);
