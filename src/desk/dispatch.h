// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/terminal.h"

struct Desk;

/// Hands a polled key to its handler; drops it while an emergency halt is in force.
void DispatchKey(Desk& desk, const KeyText& keyText);
