// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "core/terminal.h"

/// The modifier groups of function keys that the PC has scan codes for.
enum class FunctionKeyModifier { kNone, kShift, kCtrl, kAlt };

/// The PC's key text for function key `number` (1 to 12) held with `modifier`; nothing for
/// another number.
std::optional<KeyText> FunctionKeyText(int number, FunctionKeyModifier modifier);

/// The desk's key text for a key that curses reports as a key code (get_wch answered
/// KEY_CODE_YES): an extended key with its PC scan code, or Enter and Backspace as the
/// characters a PC keyboard gives for them. Nothing for keys a PC keyboard has no text for.
std::optional<KeyText> KeyTextForKeyCode(int cursesKey);

/// The desk's key text for a typed character: its code-page-437 code, with the PC's codes for
/// Enter (13) and Backspace (8). Nothing for a character the code page lacks.
std::optional<KeyText> KeyTextForCharacter(char32_t typed);
