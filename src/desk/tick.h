// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Desk;

/// Served once a second: switches an ended solenoid pulse off, then runs the momentum scan
/// with a budget of three speed commands.
void OneSecondTick(Desk& desk);
