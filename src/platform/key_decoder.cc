// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/key_sequences.h"
#include "platform/terminal_keys.h"

namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kCancel = 0x18;
constexpr uint8_t kSubstitute = 0x1a;  // also Ctrl+Z
constexpr uint8_t kEscape = 0x1b;
constexpr uint8_t kCtrlBackslash = 0x1c;
constexpr uint8_t kDelete = 0x7f;
constexpr uint8_t kStringTerminator = 0x9c;  // ESC \ in seven bits
// No key a terminal sends is longer; a longer control sequence is skipped without keeping it.
constexpr size_t kLongestKept = 32;

const KeyText kEscapeKey(1, '\x1b');

bool IsControl(uint8_t b) {
  return b < 0x20 || b == kDelete;
}
bool IsIntermediate(uint8_t b) {
  return b >= 0x20 && b <= 0x2f;
}
bool IsParameterOrIntermediate(uint8_t b) {
  return b >= 0x20 && b <= 0x3f;
}
bool IsFinal(uint8_t b) {
  return b >= 0x40 && b <= 0x7e;
}
bool IsC1(uint8_t b) {
  return b >= 0x80 && b <= 0x9f;
}
bool IsContinuation(uint8_t b) {
  return (b & 0xc0) == 0x80;
}

/// The length of the UTF-8 character that `lead` begins; 0 for a byte that begins none.
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

std::optional<char32_t> DecodeUtf8(std::string_view s) {
  const auto lead = static_cast<uint8_t>(s[0]);
  char32_t value = lead & (0x7fu >> s.size());
  for (size_t i = 1; i < s.size(); ++i) {
    value = (value << 6) | (static_cast<uint8_t>(s[i]) & 0x3fu);
  }
  constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[s.size()] || value > 0x10ffff) return std::nullopt;  // overlong, too big
  if (value >= 0xd800 && value <= 0xdfff) return std::nullopt;               // surrogate
  return value;
}

// Raw mode delivers the signal keys as characters. Ctrl+C is what a terminal user presses to
// end a program, so it ends the desk as F10 does, with STOP first; Ctrl+Z and Ctrl+\ would
// suspend or kill it with the trains running, so they do nothing.
void Character(char32_t character, std::vector<KeyText>& keys) {
  if (character == kCtrlC) {
    keys.push_back(key::Extended(key::kF10));
    return;
  }
  if (character == kSubstitute || character == kCtrlBackslash) return;
  if (std::optional<KeyText> text = KeyTextForCharacter(character)) keys.push_back(*text);
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<std::pair<std::string, KeyText>> terminfoKeys) {
  // Only escape sequences: a single character (terminfo's Backspace, say) is a character.
  for (auto& [sequence, text] : terminfoKeys) {
    if (sequence.size() >= 2 && sequence[0] == '\x1b') {
      terminfoKeys_.emplace_back(std::move(sequence), std::move(text));
    }
  }
}

std::vector<KeyText> KeyDecoder::feed(std::string_view bytes) {
  Keys keys;
  for (char byte : bytes) take(static_cast<uint8_t>(byte), keys);
  return keys;
}

std::vector<KeyText> KeyDecoder::flush() {
  Keys keys;
  switch (state_) {
    case State::kGround:
      utf8_.clear();  // a character cut short means nothing
      alt_ = false;
      return keys;
    case State::kEscape:
      emitEscapes(keys);
      break;
    case State::kString:
      if (stringEscape_) {
        keys.push_back(kEscapeKey);  // Escape alone, which ends the string
      } else if (stringBody_) {
        return keys;
      }
      break;
    default:
      break;  // an incomplete sequence means nothing
  }
  toGround();
  return keys;
}

bool KeyDecoder::pending() const {
  switch (state_) {
    case State::kGround:
      return !utf8_.empty();
    case State::kString:
      return !stringBody_ || stringEscape_;
    default:
      return true;
  }
}

void KeyDecoder::reset() {
  toGround();
}

void KeyDecoder::toGround() {
  state_ = State::kGround;
  alt_ = false;
  utf8_.clear();
  sequence_.clear();
  overlong_ = false;
  mouseBytesLeft_ = 0;
  mouseLead_ = false;
  stringBody_ = false;
  stringEscape_ = false;
  stringContinuations_ = 0;
  stringC2_ = false;
}

void KeyDecoder::take(uint8_t byte, Keys& keys) {
  switch (state_) {
    case State::kGround:
      return ground(byte, keys);
    case State::kEscape:
      return escape(byte, keys);
    case State::kEscapeIntermediate:
      return escapeIntermediate(byte, keys);
    case State::kControlSequence:
      return controlSequence(byte, keys);
    case State::kLinuxConsole:
      return linuxConsole(byte, keys);
    case State::kSingleShift2:
      return singleShift2(byte, keys);
    case State::kMouseReport:
      return mouseReport(byte, keys);
    case State::kString:
      return string(byte, keys);
  }
}

void KeyDecoder::ground(uint8_t byte, Keys& keys) {
  if (!utf8_.empty()) return groundUtf8(byte, keys);
  if (byte == kEscape) {
    alt_ = false;
    state_ = State::kEscape;
  } else if (byte < 0x80) {
    if (!alt_) Character(byte, keys);
    alt_ = false;
  } else if (IsC1(byte)) {
    c1Control(static_cast<uint8_t>(byte - 0x40), keys);
  } else if (Utf8Length(byte) != 0) {
    utf8_.push_back(static_cast<char>(byte));
  } else {
    alt_ = false;  // a stray continuation byte, or one that UTF-8 never uses
  }
}

void KeyDecoder::groundUtf8(uint8_t byte, Keys& keys) {
  if (!IsContinuation(byte)) {
    // The character was cut short; the byte that cut it is the start of what follows.
    utf8_.clear();
    alt_ = false;
    return ground(byte, keys);
  }
  utf8_.push_back(static_cast<char>(byte));
  if (utf8_.size() == 2 && static_cast<uint8_t>(utf8_[0]) == 0xc2 && IsC1(byte)) {
    utf8_.clear();
    return c1Control(static_cast<uint8_t>(byte - 0x40), keys);
  }
  if (utf8_.size() < Utf8Length(static_cast<uint8_t>(utf8_[0]))) return;
  const std::optional<char32_t> character = DecodeUtf8(utf8_);
  utf8_.clear();
  if (character && !alt_) Character(*character, keys);  // Alt with a character is no key
  alt_ = false;
}

void KeyDecoder::c1Control(uint8_t final, Keys& keys) {
  // A C1 control is ESC with the 7-bit final; an ESC before it still means Alt.
  state_ = State::kEscape;
  escape(final, keys);
}

void KeyDecoder::escape(uint8_t byte, Keys& keys) {
  if (byte == kEscape) {
    // ESC before a sequence is Alt with that key (rxvt, and xterm's metaSendsEscape); of three
    // ESCs the first stands alone.
    if (alt_) keys.push_back(kEscapeKey);
    alt_ = true;
    return;
  }
  if (byte == kCtrlC) {
    emitEscapes(keys);
    toGround();
    return Character(byte, keys);
  }
  if (IsControl(byte)) return toGround();  // CAN and SUB cancel; Alt with a control is no key
  if (byte >= 0x80) {
    // Alt with a character beyond ASCII, or an ESC before a C1 control.
    state_ = State::kGround;
    alt_ = true;
    return ground(byte, keys);
  }
  switch (byte) {
    case '[':
    case 'O':
      return startSequence(static_cast<char>(byte));
    case 'N':
      state_ = State::kSingleShift2;
      return;
    case ']':  // OSC
    case 'P':  // DCS
    case 'X':  // SOS
    case '^':  // PM
    case '_':  // APC
      toGround();
      state_ = State::kString;
      ++stringsBegun_;
      return;
    default:
      break;
  }
  if (IsIntermediate(byte)) {
    state_ = State::kEscapeIntermediate;
    return;
  }
  toGround();  // an escape sequence without intermediates, or Alt with a character: no key
}

bool KeyDecoder::interrupts(uint8_t byte, Keys& keys) {
  if (byte == kEscape) {
    toGround();
    state_ = State::kEscape;
    return true;
  }
  if (byte == kCancel || byte == kSubstitute) {
    toGround();
    return true;
  }
  if (byte == kCtrlC) {
    toGround();
    Character(byte, keys);
    return true;
  }
  if (IsC1(byte)) {
    toGround();
    c1Control(static_cast<uint8_t>(byte - 0x40), keys);
    return true;
  }
  return false;
}

void KeyDecoder::escapeIntermediate(uint8_t byte, Keys& keys) {
  if (interrupts(byte, keys) || IsIntermediate(byte)) return;
  toGround();  // the final byte ends it, any other byte breaks it; neither is a key
}

void KeyDecoder::startSequence(char introducer) {
  state_ = State::kControlSequence;
  sequence_ = {'\x1b', introducer};
  overlong_ = false;
}

void KeyDecoder::controlSequence(uint8_t byte, Keys& keys) {
  if (interrupts(byte, keys)) return;
  if (IsParameterOrIntermediate(byte)) {
    if (sequence_.size() < kLongestKept) {
      sequence_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
    return;
  }
  // A control character or a byte beyond ASCII breaks the sequence and goes with it.
  if (!IsFinal(byte)) return toGround();
  const bool bare = sequence_ == "\x1b[";
  if (bare && byte == '[') {
    state_ = State::kLinuxConsole;  // its F1 to F5: ESC [ [ A to E
    return;
  }
  if (bare && byte == 'M') {
    state_ = State::kMouseReport;  // button, column and row follow as characters
    mouseBytesLeft_ = 3;
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
  if (!overlong_) emitSequence(keys);
  toGround();
}

void KeyDecoder::linuxConsole(uint8_t byte, Keys& keys) {
  if (interrupts(byte, keys)) return;
  if (IsFinal(byte)) {
    sequence_ += '[';
    sequence_.push_back(static_cast<char>(byte));
    emitSequence(keys);
  }
  toGround();
}

void KeyDecoder::singleShift2(uint8_t byte, Keys& keys) {
  if (interrupts(byte, keys)) return;
  toGround();  // its one character, or the byte that breaks it, is no key
}

void KeyDecoder::mouseReport(uint8_t byte, Keys& keys) {
  if (mouseLead_) {
    mouseLead_ = false;
    if (IsContinuation(byte)) {
      if (mouseBytesLeft_ == 0) toGround();
      return;
    }
    if (mouseBytesLeft_ == 0) {
      toGround();
      return ground(byte, keys);
    }
  }
  // Every byte of a report is 32 or more; a control character is input of its own.
  if (byte < 0x20) {
    if (!interrupts(byte, keys)) toGround();
    return;
  }
  --mouseBytesLeft_;
  mouseLead_ = byte >= 0xc2 && byte <= 0xdf;  // a coordinate past 95 in UTF-8 (mode 1005)
  if (mouseBytesLeft_ == 0 && !mouseLead_) toGround();
}

void KeyDecoder::string(uint8_t byte, Keys& keys) {
  // The body is never kept, so no length of it can spill over into keys.
  if (stringEscape_) {
    if (byte == '\\') return toGround();  // ST
    // The ESC ends the string and starts something else.
    toGround();
    state_ = State::kEscape;
    return escape(byte, keys);
  }
  if (byte == kBell || byte == kCancel || byte == kSubstitute) return toGround();
  if (byte == kCtrlC) {
    toGround();
    return Character(byte, keys);
  }
  if (byte == kEscape) {
    stringEscape_ = true;
    stringContinuations_ = 0;
    return;
  }
  stringBody_ = true;
  if (stringContinuations_ > 0 && IsContinuation(byte)) {
    // Inside a UTF-8 character 0x9c is part of it; only U+009C itself ends the string.
    --stringContinuations_;
    if (std::exchange(stringC2_, false) && byte == kStringTerminator) toGround();
    return;
  }
  if (byte == kStringTerminator) return toGround();
  const size_t length = Utf8Length(byte);
  stringContinuations_ = length > 1 ? static_cast<int>(length - 1) : 0;
  stringC2_ = byte == 0xc2;
}

void KeyDecoder::emitEscapes(Keys& keys) {
  keys.push_back(kEscapeKey);
  if (alt_) keys.push_back(kEscapeKey);
}

void KeyDecoder::emitSequence(Keys& keys) {
  std::optional<KeyText> plain = BuiltinSequenceKey(sequence_, false);
  if (!plain) {
    const auto known = std::find_if(terminfoKeys_.begin(), terminfoKeys_.end(),
                                    [&](const auto& entry) { return entry.first == sequence_; });
    if (known != terminfoKeys_.end()) plain = known->second;
  }
  if (!alt_) {
    if (plain) keys.push_back(std::move(*plain));
    return;
  }
  // No ESC may swallow F1 or F10: in front of them it is an Escape of its own.
  if (plain && IsSafetyKey(*plain)) {
    keys.push_back(kEscapeKey);
    keys.push_back(std::move(*plain));
    return;
  }
  if (std::optional<KeyText> text = BuiltinSequenceKey(sequence_, true)) {
    keys.push_back(std::move(*text));
  }
}
