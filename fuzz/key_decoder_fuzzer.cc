// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte stream from the terminal gives the same keys however it is cut into reads, and no
// bytes in front of F1, F10 or Ctrl+C swallow them. In a stream built of printable characters,
// escape sequences of every family, terminal strings, mouse reports and safety keys, only the
// characters become ordinary keys (no byte inside a sequence acts: a stray digit would throw a
// turnout) and every safety key comes through.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "key decoder: %s\n", what);
  std::abort();
}

KeyDecoder MakeDecoder() {
  // A terminfo entry of its own, besides the built-in families.
  return KeyDecoder({{"\x1b[11~", key::Extended(key::kF1)}, {"\x1b[5;9~", key::Extended(73)}});
}

using Cut = size_t (*)(size_t at);

std::vector<KeyText> Decode(std::string_view bytes, Cut cut) {
  KeyDecoder decoder = MakeDecoder();
  std::vector<KeyText> keys;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = std::min(cut(at), bytes.size() - at);
    for (KeyText& k : decoder.feed(bytes.substr(at, length))) keys.push_back(std::move(k));
    at += length;
  }
  for (KeyText& k : decoder.flush()) keys.push_back(std::move(k));
  return keys;
}

std::vector<KeyText> DecodeWhole(std::string_view bytes) {
  return Decode(bytes, [](size_t) { return size_t{1} << 30; });
}

void SameKeysHoweverCut(std::string_view bytes) {
  const std::vector<KeyText> whole = DecodeWhole(bytes);
  if (Decode(bytes, [](size_t) { return size_t{1}; }) != whole)
    Broken("one byte at a time gives other keys");
  if (Decode(bytes, [](size_t at) { return 1 + (at * 2654435761u >> 7) % 7; }) != whole)
    Broken("uneven reads give other keys");
}

void NothingSwallowsASafetyKey(std::string_view bytes) {
  const KeyText f1 = key::Extended(key::kF1);
  const KeyText f10 = key::Extended(key::kF10);
  const std::array<std::pair<std::string_view, const KeyText*>, 3> safetyKeys = {{
      {"\x1bOP", &f1},
      {"\x1b[21~", &f10},
      {"\x03", &f10},
  }};
  for (const auto& [sequence, safetyKey] : safetyKeys) {
    const std::vector<KeyText> keys = DecodeWhole(std::string(bytes) + std::string(sequence));
    if (keys.empty() || keys.back() != *safetyKey) Broken("bytes in front swallowed a safety key");
  }
}

/// Takes the fuzz input byte by byte; zeros once it is used up.
class Input {
 public:
  explicit Input(std::string_view data) : data_(data) {}
  bool more() const { return at_ < data_.size(); }
  uint8_t next() { return more() ? static_cast<uint8_t>(data_[at_++]) : 0; }
  char inRange(char low, char high) { return static_cast<char>(low + next() % (high - low + 1)); }

 private:
  std::string_view data_;
  size_t at_ = 0;
};

/// A stream of units and what it must give.
struct Stream {
  std::string bytes;
  std::string plain;  ///< the ordinary keys, in order
  size_t safetyKeys = 0;
};

/// CSI or SS3 introduced in 7 bits, 8 bits or UTF-8; parameters and intermediates; a final byte.
void AddControlSequence(Input& in, uint8_t kind, Stream& s) {
  const bool ss3 = kind & 1;
  constexpr std::array<std::string_view, 3> kCsi = {"\x1b[", "\x9b", "\xc2\x9b"};
  constexpr std::array<std::string_view, 3> kSs3 = {"\x1bO", "\x8f", "\xc2\x8f"};
  s.bytes += (ss3 ? kSs3 : kCsi)[(kind >> 1) % 3];
  const size_t parameters = (kind >> 3) % 8;
  for (size_t p = 0; p < parameters; ++p) s.bytes += in.inRange(0x20, 0x3f);
  char final = in.inRange(0x40, 0x7e);
  // A bare CSI [ opens the Linux console's four-byte form and CSI M a mouse report, which take
  // more bytes.
  if (!ss3 && parameters == 0 && (final == '[' || final == 'M')) final = 'A';
  s.bytes += final;
}

void AddEscapeSequence(Input& in, uint8_t kind, Stream& s) {
  s.bytes += '\x1b';
  if (kind & 1) {  // intermediates and a final byte
    const size_t intermediates = 1 + (kind >> 1) % 3;
    for (size_t i = 0; i < intermediates; ++i) s.bytes += in.inRange(0x20, 0x2f);
    s.bytes += in.inRange(0x30, 0x7e);
    return;
  }
  // Alt with a character, no introducer of a sequence or string.
  char c = in.inRange(0x30, 0x7e);
  if (std::string_view("[ONPX]^_").find(c) != std::string_view::npos) c = 'x';
  s.bytes += c;
}

void AddString(Input& in, uint8_t kind, Stream& s) {
  constexpr std::string_view kIntroducers = "]PX^_";
  const char introducer = kIntroducers[kind % kIntroducers.size()];
  switch ((kind >> 3) % 3) {
    case 0:
      s.bytes += '\x1b';
      s.bytes += introducer;
      break;
    case 1:
      s.bytes += static_cast<char>(introducer + 0x40);
      break;
    default:
      s.bytes += '\xc2';
      s.bytes += static_cast<char>(introducer + 0x40);
  }
  constexpr std::array<std::string_view, 4> kWide = {"\xc3\xbc", "\xc5\x9c", "\xe2\x95\x90",
                                                     "\xf0\x9f\x9a\x82"};
  const size_t length = in.next();
  for (size_t i = 0; i < length && in.more(); ++i) {
    const uint8_t b = in.next();
    if (b >= 0xf0) {
      s.bytes += kWide[b % kWide.size()];
    } else {
      s.bytes += static_cast<char>(0x20 + b % 0x5f);
    }
  }
  constexpr std::array<std::string_view, 6> kEnds = {"\x1b\\", "\x9c", "\xc2\x9c",
                                                     "\x07",   "\x18", "\x1a"};
  const uint8_t end = in.next();
  if (end >= 0xf0) {  // ended by a safety key, which acts
    s.bytes += (end & 1) ? "\x03" : "\x1bOP";
    ++s.safetyKeys;
    return;
  }
  s.bytes += kEnds[end % kEnds.size()];
}

void AddMouseReport(Input& in, uint8_t kind, Stream& s) {
  s.bytes += (kind & 1) ? "\x9bM" : "\x1b[M";
  for (int i = 0; i < 3; ++i) {
    const uint8_t b = in.next();
    if (b >= 0xe0) {  // a coordinate past 95 in UTF-8
      s.bytes += static_cast<char>(0xc2 + b % 0x1e);
      s.bytes += static_cast<char>(0x80 + b % 0x40);
    } else {
      s.bytes += static_cast<char>(0x20 + b % 0x60);
    }
  }
}

void AddSafetyKey(uint8_t kind, Stream& s) {
  struct SafetyKey {
    std::string_view bytes;
    std::string_view escapes;  ///< the Escape keys it gives besides
  };
  constexpr std::array<SafetyKey, 10> kKeys = {{
      {"\x1bOP", ""},
      {"\x1b[11~", ""},
      {"\x1b[[A", ""},
      {"\x1b[1;5P", ""},
      {"\x8fP", ""},
      {"\x1b[21~", ""},
      {"\x03", ""},
      {"\x1b\x1bOP", "\x1b"},
      {"\x1b\x1b[21~", "\x1b"},
      {"\x1b\x03", "\x1b"},
  }};
  const SafetyKey& k = kKeys[kind % kKeys.size()];
  s.bytes += k.bytes;
  s.plain += k.escapes;
  ++s.safetyKeys;
}

Stream Structured(std::string_view data) {
  Input in(data);
  Stream s;
  while (in.more()) {
    const uint8_t b = in.next();
    if (b < 0x80) {
      const char c = static_cast<char>(0x20 + b % 0x5f);
      s.bytes += c;
      s.plain += c;
      continue;
    }
    const uint8_t kind = in.next();
    switch (b % 8) {
      case 0:
      case 1:
        AddControlSequence(in, kind, s);
        break;
      case 2:
        AddEscapeSequence(in, kind, s);
        break;
      case 3:
        AddString(in, kind, s);
        break;
      case 4:
        s.bytes += (kind & 1) ? "\x8e" : "\x1bN";  // SS2 and its character
        s.bytes += in.inRange(0x20, 0x7e);
        break;
      case 5:
        AddMouseReport(in, kind, s);
        break;
      default:
        AddSafetyKey(kind, s);
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SameKeysHoweverCut(bytes);
  NothingSwallowsASafetyKey(bytes);

  const Stream stream = Structured(bytes);
  SameKeysHoweverCut(stream.bytes);
  std::string ordinary;
  size_t safetyKeys = 0;
  for (const KeyText& k : DecodeWhole(stream.bytes)) {
    if (k.empty()) Broken("an empty key text");
    if (k[0] != '\0') ordinary += k;
    if (k == key::Extended(key::kF1) || k == key::Extended(key::kF10)) ++safetyKeys;
  }
  if (ordinary != stream.plain) Broken("a byte inside an escape sequence became a key");
  // Control sequences made of random bytes may be F1 or F10 themselves.
  if (safetyKeys < stream.safetyKeys) Broken("a safety key was swallowed");
  return 0;
}
