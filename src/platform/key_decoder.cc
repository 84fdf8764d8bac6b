#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/terminal_keys.h"

namespace {

constexpr char kEscape = '\x1b';
constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kCtrlBackslash = 0x1c;
constexpr uint8_t kCtrlZ = 0x1a;
// No key a terminal sends is longer; a longer control sequence is skipped without keeping it.
constexpr size_t kLongestKept = 32;

enum class Scan { kIncomplete, kComplete, kBroken };

/// How the held bytes begin: a sequence of `length` bytes to look up (kComplete), `length`
/// bytes that mean nothing and are dropped (kBroken), or not yet enough bytes to tell.
struct Extent {
  Scan scan;
  size_t length = 0;
};

bool IsParameterOrIntermediate(uint8_t b) {
  return b >= 0x20 && b <= 0x3f;
}
bool IsFinal(uint8_t b) {
  return b >= 0x40 && b <= 0x7e;
}
bool IsContinuation(uint8_t b) {
  return (b & 0xc0) == 0x80;
}

// CSI and SS3: parameter and intermediate bytes, then one final byte. Anything else ends the
// sequence as broken; an ESC there starts the next sequence, so a cut-short sequence does not
// swallow the key after it.
Extent ControlSequence(std::string_view s, size_t start) {
  for (size_t i = start; i < s.size(); ++i) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (IsParameterOrIntermediate(b)) continue;
    if (IsFinal(b)) return {Scan::kComplete, i + 1};
    if (s[i] == kEscape) return {Scan::kBroken, i};
    return {Scan::kBroken, i + 1};
  }
  return {Scan::kIncomplete};
}

Extent EscapeSequence(std::string_view s) {
  if (s.size() < 2) return {Scan::kIncomplete};
  switch (s[1]) {
    case '[':
      if (s.size() < 3) return {Scan::kIncomplete};
      if (s[2] == '[') {  // the Linux console's F1 to F5: ESC [ [ A to E
        if (s.size() < 4) return {Scan::kIncomplete};
        return s[3] == kEscape ? Extent{Scan::kBroken, 3} : Extent{Scan::kComplete, 4};
      }
      return ControlSequence(s, 2);
    case 'O':
      return ControlSequence(s, 2);
    case kEscape: {
      // ESC before a sequence is Alt with that key (rxvt, and xterm's metaSendsEscape).
      if (s.size() < 3) return {Scan::kIncomplete};
      if (s[2] == kEscape) return {Scan::kBroken, 2};
      const Extent inner = EscapeSequence(s.substr(1));
      return inner.scan == Scan::kIncomplete ? inner : Extent{inner.scan, inner.length + 1};
    }
    default:
      return {Scan::kComplete, 2};  // Alt with a key
  }
}

Extent Utf8Character(std::string_view s) {
  const auto lead = static_cast<uint8_t>(s[0]);
  if (lead < 0x80) return {Scan::kComplete, 1};
  size_t length = 0;
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  if (lead >= 0xe0 && lead <= 0xef) length = 3;
  if (lead >= 0xf0 && lead <= 0xf4) length = 4;
  if (length == 0) return {Scan::kBroken, 1};
  for (size_t i = 1; i < std::min(length, s.size()); ++i) {
    if (!IsContinuation(static_cast<uint8_t>(s[i]))) return {Scan::kBroken, i};
  }
  return s.size() < length ? Extent{Scan::kIncomplete} : Extent{Scan::kComplete, length};
}

Extent Classify(std::string_view held) {
  return held[0] == kEscape ? EscapeSequence(held) : Utf8Character(held);
}

std::optional<char32_t> DecodeUtf8(std::string_view s) {
  const auto lead = static_cast<uint8_t>(s[0]);
  if (s.size() == 1) return lead;
  char32_t value = lead & (0x7f >> s.size());
  for (size_t i = 1; i < s.size(); ++i) value = (value << 6) | (static_cast<uint8_t>(s[i]) & 0x3f);
  constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[s.size()] || value > 0x10ffff) return std::nullopt;  // overlong, too big
  if (value >= 0xd800 && value <= 0xdfff) return std::nullopt;               // surrogate
  return value;
}

// Modifier groups as xterm numbers them in "ESC [ 1 ; m P": 1 none, 2 Shift, 3 Alt, 5 Ctrl.
// The PC has scan codes for these four groups of function keys only; other combinations are
// no key at all (nothing here), and a modified F1, F2 or F10 never passes for the plain one.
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
std::optional<KeyText> TildeKey(int number, Modifier modifier) {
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

std::optional<KeyText> BuiltinKey(std::string_view sequence, bool alt) {
  if (sequence.size() < 3) return std::nullopt;
  const char final = sequence.back();
  const std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (sequence[1] == '[' && sequence[2] == '[') {
    if (final < 'A' || final > 'E') return std::nullopt;
    return FunctionKey(final - 'A' + 1,
                       alt ? FunctionKeyModifier::kAlt : FunctionKeyModifier::kNone);
  }
  std::optional<std::array<int, 2>> parameters;
  if (sequence[1] == 'O') {
    // Old xterms put the modifier alone between O and the final byte: ESC O 2 P.
    if (!std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    const std::string numbers = body.empty() ? std::string{} : "1;" + std::string(body);
    parameters = Parameters(numbers);
  } else {
    parameters = Parameters(body);
  }
  if (!parameters) return std::nullopt;
  int modifier = (*parameters)[1];
  if (alt) modifier = modifier == 1 ? 3 : 0;
  const Modifier group = ModifierFromParameter(modifier);
  if (final == '~') return sequence[1] == '[' ? TildeKey((*parameters)[0], group) : std::nullopt;
  if ((*parameters)[0] != 1) return std::nullopt;
  return LetterKey(final, group);
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<std::pair<std::string, KeyText>> terminfoKeys) {
  // Only escape sequences: a single character (terminfo's Backspace, say) is a character.
  for (auto& [sequence, text] : terminfoKeys) {
    if (sequence.size() >= 2 && sequence[0] == kEscape) {
      terminfoKeys_.emplace_back(std::move(sequence), std::move(text));
    }
  }
}

std::vector<KeyText> KeyDecoder::feed(std::string_view bytes) {
  std::vector<KeyText> keys;
  for (char byte : bytes) take(byte, keys);
  return keys;
}

std::vector<KeyText> KeyDecoder::flush() {
  std::vector<KeyText> keys;
  if (held_.size() == 1 && held_[0] == kEscape) keys.push_back(KeyText(1, kEscape));
  reset();
  return keys;
}

bool KeyDecoder::pending() const {
  return !held_.empty() || skippingOverlong_;
}

void KeyDecoder::reset() {
  held_.clear();
  skippingOverlong_ = false;
}

void KeyDecoder::take(char byte, std::vector<KeyText>& keys) {
  if (skippingOverlong_) {
    const auto b = static_cast<uint8_t>(byte);
    if (IsParameterOrIntermediate(b)) return;
    skippingOverlong_ = false;
    if (byte != kEscape) return;  // the final byte, or the one that broke the sequence
  }
  held_.push_back(byte);
  decodeHeld(keys);
  if (held_.size() > kLongestKept) {
    held_.clear();
    skippingOverlong_ = true;
  }
}

void KeyDecoder::decodeHeld(std::vector<KeyText>& keys) {
  while (!held_.empty()) {
    const Extent extent = Classify(held_);
    if (extent.scan == Scan::kIncomplete) return;
    const std::string_view unit = std::string_view(held_).substr(0, extent.length);
    if (extent.scan == Scan::kComplete) {
      if (unit[0] == kEscape) {
        emitSequence(unit, keys);
      } else if (const std::optional<char32_t> c = DecodeUtf8(unit)) {
        emitCharacter(*c, keys);
      }
    }
    held_.erase(0, extent.length);
  }
}

void KeyDecoder::emitSequence(std::string_view sequence, std::vector<KeyText>& keys) const {
  const bool alt = sequence.size() >= 3 && sequence[1] == kEscape;
  if (std::optional<KeyText> text = BuiltinKey(alt ? sequence.substr(1) : sequence, alt)) {
    keys.push_back(std::move(*text));
    return;
  }
  const auto known = std::find_if(terminfoKeys_.begin(), terminfoKeys_.end(),
                                  [&](const auto& entry) { return entry.first == sequence; });
  if (known != terminfoKeys_.end()) keys.push_back(known->second);
}

void KeyDecoder::emitCharacter(char32_t character, std::vector<KeyText>& keys) const {
  // Raw mode delivers the signal keys as characters. Ctrl+C is what a terminal user presses to
  // end a program, so it ends the desk as F10 does, with STOP first; Ctrl+Z and Ctrl+\ would
  // suspend or kill it with the trains running, so they do nothing.
  if (character == kCtrlC) {
    keys.push_back(key::Extended(key::kF10));
    return;
  }
  if (character == kCtrlZ || character == kCtrlBackslash) return;
  if (std::optional<KeyText> text = KeyTextForCharacter(character)) keys.push_back(*text);
}
