// Any byte stream from the terminal gives the same keys however it is cut into reads; and in a
// stream of printable characters and escape sequences, only the characters become ordinary keys:
// no byte inside a sequence acts as a key (a stray digit would throw a turnout).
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

void SameKeysHoweverCut(std::string_view bytes) {
  const std::vector<KeyText> whole = Decode(bytes, [](size_t) { return size_t{1} << 30; });
  if (Decode(bytes, [](size_t) { return size_t{1}; }) != whole)
    Broken("one byte at a time gives other keys");
  if (Decode(bytes, [](size_t at) { return 1 + (at * 2654435761u >> 7) % 7; }) != whole)
    Broken("uneven reads give other keys");
}

/// Reads the fuzz input as a stream of printable characters and escape sequences; `plain`
/// gets the characters alone.
std::string Structured(std::string_view data, std::string& plain) {
  std::string stream;
  for (size_t i = 0; i < data.size(); ++i) {
    const auto b = static_cast<uint8_t>(data[i]);
    if (b < 0xc0) {  // a printable character
      const char c = static_cast<char>(0x20 + b % 0x5f);
      stream += c;
      plain += c;
      continue;
    }
    if (b >= 0xf0) {  // Alt with a character: ESC and the character, which is no key alone
      char c = static_cast<char>(0x21 + b % 0x5e);
      if (c == '[' || c == 'O') c = 'x';
      stream += '\x1b';
      stream += c;
      continue;
    }
    // A control sequence: ESC [ or ESC O, parameters and intermediates, a final byte.
    stream += '\x1b';
    stream += (b & 1) ? 'O' : '[';
    const size_t parameters = (b >> 1) % 8;
    for (size_t p = 0; p < parameters && i + 1 < data.size(); ++p) {
      stream += static_cast<char>(0x20 + static_cast<uint8_t>(data[++i]) % 0x20);
    }
    const uint8_t last = i + 1 < data.size() ? static_cast<uint8_t>(data[++i]) : 0;
    char final = static_cast<char>(0x40 + last % 0x3f);
    // ESC [ [ opens the Linux console's four-byte form, which takes one more byte.
    if (final == '[' && stream.back() == '[') final = 'A';
    stream += final;
  }
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SameKeysHoweverCut(bytes);

  std::string plain;
  const std::string stream = Structured(bytes, plain);
  SameKeysHoweverCut(stream);
  std::string ordinary;
  for (const KeyText& k : Decode(stream, [](size_t) { return size_t{1} << 30; })) {
    if (k.empty()) Broken("an empty key text");
    if (k[0] != '\0') ordinary += k;
  }
  if (ordinary != plain) Broken("a byte inside an escape sequence became a key");
  return 0;
}
