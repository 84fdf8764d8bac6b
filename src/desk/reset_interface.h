// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Desk;

/// Brings the link into a known state: (re)opens the channel, sends GO, applies the default
/// records and restarts the one-second tick.
void ResetInterface(Desk& desk);
