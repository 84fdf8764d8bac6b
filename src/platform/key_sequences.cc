// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_sequences.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal_keys.h"

namespace {

// Modifier groups as xterm numbers them in "ESC [ 1 ; m P": 1 none, 2 Shift, 3 Alt, 5 Ctrl.
// The PC has scan codes for these four groups of function keys only.
using Modifier = std::optional<FunctionKeyModifier>;

Modifier ModifierFromParameter(int m) {
  switch (m) {
    case 1:
      return FunctionKeyModifier::kNone;
    case 2:
      return FunctionKeyModifier::kShift;
    case 3:
      return FunctionKeyModifier::kAlt;
    case 5:
      return FunctionKeyModifier::kCtrl;
    default:
      return std::nullopt;
  }
}

std::optional<KeyText> FunctionKey(int number, Modifier modifier) {
  if (number == 1) return key::Extended(key::kF1);
  return modifier ? FunctionKeyText(number, *modifier) : std::nullopt;
}

// Cursor and editing keys are the same key with or without a modifier.
std::optional<KeyText> LetterKey(char final, Modifier modifier) {
  switch (final) {
    case 'A':
      return key::Extended(72);
    case 'B':
      return key::Extended(80);
    case 'C':
      return key::Extended(77);
    case 'D':
      return key::Extended(75);
    case 'H':
      return key::Extended(71);
    case 'F':
      return key::Extended(79);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(final - 'P' + 1, modifier);
    case 'Z':
      return modifier == FunctionKeyModifier::kNone ? std::optional(key::Extended(15))
                                                    : std::nullopt;
    default:
      return std::nullopt;
  }
}

// "ESC [ n ~" as vt220, rxvt, PuTTY, screen and tmux send them.
std::optional<KeyText> NumberedKey(int number, Modifier modifier) {
  struct Row {
    int number;
    uint8_t scanCode;  // 0: a function key, numbered below
    int functionKey;
  };
  constexpr std::array<Row, 20> kRows = {{
      {1, 71, 0}, {2, 82, 0}, {3, 83, 0}, {4, 79, 0},  {5, 73, 0},  {6, 81, 0},  {7, 71, 0},
      {8, 79, 0}, {11, 0, 1}, {12, 0, 2}, {13, 0, 3},  {14, 0, 4},  {15, 0, 5},  {17, 0, 6},
      {18, 0, 7}, {19, 0, 8}, {20, 0, 9}, {21, 0, 10}, {23, 0, 11}, {24, 0, 12},
  }};
  for (const Row& row : kRows) {
    if (row.number != number) continue;
    if (row.scanCode != 0) return key::Extended(row.scanCode);
    return FunctionKey(row.functionKey, modifier);
  }
  return std::nullopt;
}

/// The numbers of "n ; m": at most two, digits only; an empty one stands for the default 1.
std::optional<std::array<int, 2>> Parameters(std::string_view body) {
  std::array<int, 2> values = {1, 1};
  size_t index = 0;
  bool any = false;
  int value = 0;
  for (char c : body) {
    if (c == ';') {
      if (index == 1) return std::nullopt;
      values[index++] = any ? value : 1;
      any = false;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      if (value > 9999) return std::nullopt;
      value = value * 10 + (c - '0');
      any = true;
    } else {
      return std::nullopt;  // private parameters: mouse and terminal reports
    }
  }
  values[index] = any ? value : 1;
  return values;
}

/// rxvt marks a modifier by the final byte of "ESC [ n ~": ^ Ctrl, $ Shift, @ Ctrl+Shift.
std::optional<int> NumberedKeyModifier(char final, int parameter) {
  switch (final) {
    case '~':
      return parameter;
    case '^':
      return 5;
    case '$':
      return 2;
    case '@':
      return 6;
    default:
      return std::nullopt;
  }
}

/// Alt (a leading ESC) added to xterm's modifier parameter m: its bit 1.
int WithAlt(int m) {
  return ((m - 1) | 2) + 1;
}

std::optional<KeyText> LinuxConsoleKey(char final, bool alt) {
  if (final < 'A' || final > 'E') return std::nullopt;
  return FunctionKey(final - 'A' + 1, alt ? FunctionKeyModifier::kAlt : FunctionKeyModifier::kNone);
}

}  // namespace

std::optional<KeyText> BuiltinSequenceKey(std::string_view sequence, bool alt) {
  if (sequence.size() < 3) return std::nullopt;
  const char final = sequence.back();
  const std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (sequence[1] == '[' && sequence[2] == '[') return LinuxConsoleKey(final, alt);
  std::optional<std::array<int, 2>> parameters;
  if (sequence[1] == 'O') {
    // Old xterms put the modifier alone between O and the final byte: ESC O 2 P.
    if (!std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    parameters = Parameters(body.empty() ? std::string{} : "1;" + std::string(body));
  } else {
    parameters = Parameters(body);
  }
  if (!parameters) return std::nullopt;
  const auto [number, parameter] = *parameters;
  if (sequence[1] == '[') {
    if (const std::optional<int> m = NumberedKeyModifier(final, parameter)) {
      if (final != '~' && parameter != 1) return std::nullopt;  // rxvt has no "n ; m" form
      return NumberedKey(number, ModifierFromParameter(alt ? WithAlt(*m) : *m));
    }
  }
  if (number != 1) return std::nullopt;
  return LetterKey(final, ModifierFromParameter(alt ? WithAlt(parameter) : parameter));
}

bool IsSafetyKey(const KeyText& key) {
  return key == key::Extended(key::kF1) || key == key::Extended(key::kF10);
}
