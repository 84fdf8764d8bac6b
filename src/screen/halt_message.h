// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Console;

/// " n o t h a l t " in the halt field (`kHaltMessage`, `src/core/halt_field.h`) in the desk
/// colours, then a line end.
void ShowHaltMessage(Console& console);
/// Blanks the field, then a line end.
void BlankHaltField(Console& console);
