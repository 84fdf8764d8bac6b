// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "core/terminal.h"

/// The key that a complete control sequence from a terminal stands for, in any common terminal
/// family: `sequence` in its 7-bit form (ESC [ …, ESC O … or the Linux console's ESC [ [ x).
/// `alt`: an ESC came just before it, which terminals send for Alt. F1 held with any modifier is
/// F1, since a halt that does not happen is worse than one that needs an F2; F2, F10 and the
/// others with a modifier are the PC's modified keys (nothing where the PC has no such key).
/// Nothing for a sequence that is no key.
std::optional<KeyText> BuiltinSequenceKey(std::string_view sequence, bool alt);

/// True for the keys that no escape in front of them may swallow: F1 and F10.
bool IsSafetyKey(const KeyText& key);
