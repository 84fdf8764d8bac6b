// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes on the line decode without a crash, to the same commands however the stream is cut
// into reads; together the commands hold every byte once, and building a valid command again
// gives back its bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "link/command_decoder.h"

namespace {

// Aborting makes the fuzzer record the input as a crash; a plain return would let it pass.
[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "command decoder: %s\n", what);
  std::abort();
}

// `cut` gets the offset of the next read and returns its length, clipped here to what remains. It
// must return at least 1, or the loop never advances.
std::vector<DecodedCommand> DecodeInPieces(std::span<const uint8_t> bytes, size_t (*cut)(size_t)) {
  CommandDecoder decoder;
  std::vector<DecodedCommand> all;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = std::min(cut(at), bytes.size() - at);
    for (auto& c : decoder.feed(bytes.subspan(at, length))) all.push_back(std::move(c));
    at += length;
  }
  // Entries that come out only at the end of the stream belong to the result too.
  for (auto& c : decoder.finish()) all.push_back(std::move(c));
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto whole = DecodeInPieces(bytes, [](size_t) { return size_t{1} << 30; });
  if (DecodeInPieces(bytes, [](size_t) { return size_t{1}; }) != whole)
    Broken("one byte at a time decodes differently");
  // The length follows from the offset: 0 gives 1, then 1 gives 1 + 7919 % 5 = 5, and so do 6 and
  // 11. Odd lengths shift the cuts against two-byte commands.
  if (DecodeInPieces(bytes, [](size_t at) { return 1 + (at * 7919) % 5; }) != whole)
    Broken("uneven reads decode differently");

  std::vector<uint8_t> joined;
  for (const DecodedCommand& c : whole) {
    if (c.bytes.empty() || c.bytes.size() > 2) Broken("an entry of no command length");
    joined.insert(joined.end(), c.bytes.begin(), c.bytes.end());
    const std::optional<Command> rebuilt = RebuildCommand(c);
    if (c.kind == CommandKind::kUnknown) {
      if (rebuilt) Broken("an unknown entry builds a command");
      continue;
    }
    // An address outside 1 to 80 excuses a failed rebuild but does not demand one: if a command is
    // built all the same, its bytes must still match.
    const bool unbuildable = (c.kind == CommandKind::kSpeed || c.kind == CommandKind::kFunction) &&
                             (c.address < 1 || c.address > 80);
    if (!rebuilt) {
      if (!unbuildable) Broken("a valid command does not build again");
      continue;
    }
    const auto view = rebuilt->view();
    // With both ends given, a difference in length fails as well.
    if (!std::equal(view.begin(), view.end(), c.bytes.begin(), c.bytes.end()))
      Broken("building again gives other bytes");
  }
  if (joined != std::vector<uint8_t>(bytes.begin(), bytes.end()))
    Broken("the entries do not hold the stream's bytes once each, in order");
  return 0;
}
