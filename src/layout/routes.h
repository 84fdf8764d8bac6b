// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Declares the call that sets a route's elements step by step.
struct LayoutDesk;

void SetRoute(LayoutDesk& desk, int16_t route);
