// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Desk;
class DeskError;

/// Writes the error line at the cursor, prompts for a key when input and output are both a
/// terminal, and closes the interface channel. Returns the exit status (the error number).
int ErrorEnd(Desk& desk, const DeskError& error);
