// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_keys.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "core/cp437.h"

namespace {

struct KeyMapping {
  int key;  ///< a curses key code, or a typed character
  uint8_t code;
  bool extended;  ///< true: the text is {0, code}
};

constexpr std::array<KeyMapping, 28> kKeyCodes = {{
    {KEY_UP, 72, true},
    {KEY_DOWN, 80, true},
    {KEY_LEFT, 75, true},
    {KEY_RIGHT, 77, true},
    {KEY_HOME, 71, true},
    {KEY_END, 79, true},
    {KEY_PPAGE, 73, true},
    {KEY_NPAGE, 81, true},
    {KEY_IC, 82, true},
    {KEY_DC, 83, true},
    {KEY_SR, 72, true},
    {KEY_SF, 80, true},
    {KEY_SLEFT, 75, true},
    {KEY_SRIGHT, 77, true},
    {KEY_SHOME, 71, true},
    {KEY_SEND, 79, true},
    {KEY_SPREVIOUS, 73, true},
    {KEY_SNEXT, 81, true},
    {KEY_SIC, 82, true},
    {KEY_SDC, 83, true},
    // The keypad's own keys where the terminal tells them apart.
    {KEY_A1, 71, true},
    {KEY_A3, 73, true},
    {KEY_B2, 76, true},
    {KEY_C1, 79, true},
    {KEY_C3, 81, true},
    {KEY_BTAB, 15, true},
    {KEY_ENTER, 13, false},
    {KEY_BACKSPACE, 8, false},
}};

struct FunctionKeyGroup {
  FunctionKeyModifier modifier;
  uint8_t f1;   ///< scan code of F1; F2 to F10 follow it
  uint8_t f11;  ///< scan code of F11; F12 follows it
};

constexpr std::array<FunctionKeyGroup, 4> kFunctionKeyGroups = {{
    {FunctionKeyModifier::kNone, 59, 133},
    {FunctionKeyModifier::kShift, 84, 135},
    {FunctionKeyModifier::kCtrl, 94, 137},
    {FunctionKeyModifier::kAlt, 104, 139},
}};

// Terminals report Shift, Ctrl and Alt with F1 to F12 as F13 to F60, twelve to a modifier in
// this order (Ctrl+Shift, which the PC has no scan codes for, fourth).
constexpr std::array<std::optional<FunctionKeyModifier>, 5> kCursesFunctionKeyModifiers = {
    FunctionKeyModifier::kNone, FunctionKeyModifier::kShift, FunctionKeyModifier::kCtrl,
    std::nullopt, FunctionKeyModifier::kAlt};

// Control characters whose PC key text differs from the character a terminal sends.
constexpr std::array<KeyMapping, 3> kControlCharacters = {{
    {0, 3, true},     // Ctrl+@ (Ctrl+2 on the PC)
    {10, 13, false},  // Enter sent as line feed
    {127, 8, false},  // Backspace sent as DEL
}};

KeyText TextOf(const KeyMapping& mapping) {
  return mapping.extended ? key::Extended(mapping.code)
                          : KeyText(1, static_cast<char>(mapping.code));
}

template <size_t N>
const KeyMapping* Find(const std::array<KeyMapping, N>& table, int key) {
  const auto row =
      std::find_if(table.begin(), table.end(), [&](const KeyMapping& m) { return m.key == key; });
  return row == table.end() ? nullptr : &*row;
}

std::optional<KeyText> CursesFunctionKeyText(int cursesKey) {
  const int index = cursesKey - KEY_F0 - 1;  // 0 for F1
  const size_t group = static_cast<size_t>(index / 12);
  if (group >= kCursesFunctionKeyModifiers.size() || !kCursesFunctionKeyModifiers[group]) {
    return std::nullopt;
  }
  return FunctionKeyText(index % 12 + 1, *kCursesFunctionKeyModifiers[group]);
}

}  // namespace

std::optional<KeyText> FunctionKeyText(int number, FunctionKeyModifier modifier) {
  const auto group =
      std::find_if(kFunctionKeyGroups.begin(), kFunctionKeyGroups.end(),
                   [&](const FunctionKeyGroup& g) { return g.modifier == modifier; });
  const auto nth = [](uint8_t first, int offset) { return static_cast<uint8_t>(first + offset); };
  if (number >= 1 && number <= 10) return key::Extended(nth(group->f1, number - 1));
  if (number == 11 || number == 12) return key::Extended(nth(group->f11, number - 11));
  return std::nullopt;
}

std::optional<KeyText> KeyTextForKeyCode(int cursesKey) {
  if (const KeyMapping* row = Find(kKeyCodes, cursesKey)) return TextOf(*row);
  if (cursesKey > KEY_F0 && cursesKey <= KEY_F(63)) return CursesFunctionKeyText(cursesKey);
  return std::nullopt;
}

std::optional<KeyText> KeyTextForCharacter(char32_t typed) {
  if (const KeyMapping* row = Find(kControlCharacters, static_cast<int>(typed))) {
    return TextOf(*row);
  }
  // Below 128 the codes are ASCII, control characters included (Ctrl+A gives 1 as on the PC);
  // above, the code page has its own glyphs.
  if (typed < 128) return KeyText(1, static_cast<char>(typed));
  const std::optional<uint8_t> code = UnicodeToCp437(typed);
  if (!code) return std::nullopt;
  return KeyText(1, static_cast<char>(*code));
}
