// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/command_decoder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One line per decoded command, so a whole stream compares in one expectation.
std::string Describe(const DecodedCommand& c) {
  // The kind and the raw bytes come first for every command, then the fields read from them, so a
  // wrong split and a wrong reading both show. {23, 5} gives "speed 23 5 loco=5 step=7 light".
  std::string text(CommandKindName(c.kind));
  for (const uint8_t byte : c.bytes) {
    text += ' ';
    text += std::to_string(byte);
  }
  switch (c.kind) {
    case CommandKind::kSpeed:
      text += " loco=" + std::to_string(c.address) + " step=" + std::to_string(c.step) +
              (c.light ? " light" : "") + (c.reverse() ? " reverse" : "");
      break;
    case CommandKind::kFunction:
      text += " decoder=" + std::to_string(c.address) + " f=";
      // Function 1 is written first and is the highest of the four bits: 73 is 64 + 8 + 1, which
      // gives 1001, functions 1 and 4 on.
      for (int f = 1; f <= 4; ++f) text += c.functionOn(f) ? '1' : '0';
      break;
    case CommandKind::kSolenoid:
      text += " accessory=" + std::to_string(c.address) + " " + c.position;
      break;
    case CommandKind::kUnknown:
      // Unknown bytes in mid-stream and a first byte cut off by the end share one kind; this flag
      // tells them apart.
      if (c.incomplete) text += " incomplete";
      break;
    default:
      break;
  }
  return text;
}

std::vector<std::string> Describe(const std::vector<DecodedCommand>& commands) {
  std::vector<std::string> lines;
  for (const DecodedCommand& c : commands) lines.push_back(Describe(c));
  return lines;
}

// Both calls are needed: feed() keeps back a last byte that could still begin a two-byte command,
// and finish() hands it over as incomplete.
std::vector<std::string> DecodeWhole(const Bytes& bytes) {
  CommandDecoder decoder;
  std::vector<DecodedCommand> all = decoder.feed(bytes);
  for (DecodedCommand& c : decoder.finish()) all.push_back(std::move(c));
  return Describe(all);
}

TEST(CommandDecoderTest, DecodesEveryCommandForm) {
  struct Case {
    Bytes bytes;
    std::vector<std::string> decoded;
  };
  // In a speed command the first byte is the step, plus 16 with the light on: 23 is 16 + 7. Step
  // 15 reads as a change of direction. An accessory address of 256 does not fit in a byte and
  // travels as 0.
  const Case cases[] = {
      {{96, 96}, {"go 96 96"}},
      {{97, 97}, {"stop 97 97"}},
      {{0, 1}, {"speed 0 1 loco=1 step=0"}},
      {{7, 5}, {"speed 7 5 loco=5 step=7"}},
      {{23, 5}, {"speed 23 5 loco=5 step=7 light"}},
      {{15, 80}, {"speed 15 80 loco=80 step=15 reverse"}},
      {{31, 80}, {"speed 31 80 loco=80 step=15 light reverse"}},
      {{16, 0}, {"speed 16 0 loco=0 step=0 light"}},
      {{64, 10}, {"function 64 10 decoder=10 f=0000"}},
      {{72, 10}, {"function 72 10 decoder=10 f=1000"}},
      {{73, 10}, {"function 73 10 decoder=10 f=1001"}},
      {{79, 30}, {"function 79 30 decoder=30 f=1111"}},
      {{33, 1}, {"solenoid 33 1 accessory=1 R"}},
      {{34, 255}, {"solenoid 34 255 accessory=255 G"}},
      {{33, 0}, {"solenoid 33 0 accessory=256 R"}},
      {{32}, {"switch-off 32"}},
      // No framing: whatever follows a first byte is its second, even a byte that could
      // start a command of its own.
      {{33, 96}, {"solenoid 33 96 accessory=96 R"}},
      {{5, 32, 32}, {"speed 5 32 loco=32 step=5", "switch-off 32"}},
      {{34, 3, 32, 97, 97}, {"solenoid 34 3 accessory=3 G", "switch-off 32", "stop 97 97"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeWhole(c.bytes), c.decoded) << ::testing::PrintToString(c.bytes);
  }
}

TEST(CommandDecoderTest, UnknownBytesAreReportedAndDecodingResumesAtTheNextByte) {
  struct Case {
    Bytes bytes;
    std::vector<std::string> decoded;
  };
  // 96 and 97 count only when doubled. In {96, 5, 5} the 5 shows that the 96 stood alone, yet it
  // is not used up: it begins the speed command that follows.
  const Case cases[] = {
      {{35}, {"unknown 35"}},
      {{35, 5, 5}, {"unknown 35", "speed 5 5 loco=5 step=5"}},
      {{48, 63, 80, 95, 98, 255},
       {"unknown 48", "unknown 63", "unknown 80", "unknown 95", "unknown 98", "unknown 255"}},
      // A lone 96 or 97: the byte after it starts the next command.
      {{96, 5, 5}, {"unknown 96", "speed 5 5 loco=5 step=5"}},
      {{96, 97, 97}, {"unknown 96", "stop 97 97"}},
      {{97, 96, 96}, {"unknown 97", "go 96 96"}},
      {{96, 32}, {"unknown 96", "switch-off 32"}},
      {{96, 35, 32}, {"unknown 96", "unknown 35", "switch-off 32"}},
      {{96, 96, 96}, {"go 96 96", "unknown 96 incomplete"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeWhole(c.bytes), c.decoded) << ::testing::PrintToString(c.bytes);
  }
}

TEST(CommandDecoderTest, ALoneFirstByteAtTheEndIsReportedIncomplete) {
  // These are first bytes that need a second one: both ends of the speed range 0 to 31 and of the
  // function range 64 to 79, the two solenoid bytes, and GO and STOP.
  for (const uint8_t first : std::initializer_list<uint8_t>{0, 31, 33, 34, 64, 79, 96, 97}) {
    CommandDecoder decoder;
    // The braces matter: Bytes{first} holds that one byte, whereas parentheses would make a vector
    // of that many zeros.
    EXPECT_TRUE(decoder.feed(Bytes{first}).empty()) << int{first};
    EXPECT_TRUE(decoder.holdsByte());
    const std::vector<DecodedCommand> rest = decoder.finish();
    ASSERT_EQ(rest.size(), 1u) << int{first};
    EXPECT_EQ(rest[0].kind, CommandKind::kUnknown);
    EXPECT_TRUE(rest[0].incomplete);
    EXPECT_EQ(rest[0].bytes, Bytes{first});
    // A new stream starts clean: the held byte does not join the next one.
    EXPECT_FALSE(decoder.holdsByte());
    EXPECT_EQ(Describe(decoder.feed(Bytes{96, 96})), std::vector<std::string>{"go 96 96"});
  }
  EXPECT_TRUE(CommandDecoder().finish().empty());
}

TEST(CommandDecoderTest, ACommandSplitOverReadsIsJoinedAtEverySplitPoint) {
  // The stream mixes all command forms with an unknown 35 and a lone 96, which is known to be
  // alone only once 72 arrives. A split between those two must therefore carry the 96 over to the
  // next read.
  const Bytes stream = {96, 96, 5, 5, 18, 5, 33, 1, 32, 35, 96, 72, 10, 97, 97, 31, 80};
  const std::vector<std::string> whole = DecodeWhole(stream);
  // The split runs from 0 up to and including the length, so an empty first read and an empty
  // second read are tried as well.
  for (size_t split = 0; split <= stream.size(); ++split) {
    // A decoder keeps its held byte between reads, so each split starts with a new one.
    CommandDecoder decoder;
    std::vector<DecodedCommand> all = decoder.feed(std::span<const uint8_t>(stream).first(split));
    for (auto& c : decoder.feed(std::span<const uint8_t>(stream).subspan(split)))
      all.push_back(std::move(c));
    for (auto& c : decoder.finish()) all.push_back(std::move(c));
    EXPECT_EQ(Describe(all), whole) << "split after byte " << split;
  }
  // One byte per read, as a slow line delivers them.
  CommandDecoder decoder;
  std::vector<DecodedCommand> all;
  for (const uint8_t byte : stream)
    for (auto& c : decoder.feed(Bytes{byte})) all.push_back(std::move(c));
  for (auto& c : decoder.finish()) all.push_back(std::move(c));
  EXPECT_EQ(Describe(all), whole);
}

TEST(CommandDecoderTest, EveryCommandTheDeskBuildsDecodesAndBuildsAgainToTheSameBytes) {
  std::vector<Command> built = {GoCommand(), StopCommand(), SwitchOffCommand()};
  for (int address = 1; address <= 80; ++address) {
    for (int step = 0; step <= 15; ++step) {
      built.push_back(SpeedCommand(address, step, false));
      built.push_back(SpeedCommand(address, step, true));
    }
  }
  for (int address = 1; address <= 80; ++address)
    for (int bits = 0; bits <= 15; ++bits) built.push_back(FunctionCommand(address, bits));
  // The byte 0 decodes as address 256, so the check below compares the bytes built again and not
  // the address that was asked for.
  for (int address = 0; address <= 256; ++address) {
    built.push_back(AccessoryCommand(address, "R"));
    built.push_back(AccessoryCommand(address, "G"));
  }
  for (const Command& command : built) {
    CommandDecoder decoder;
    const std::vector<DecodedCommand> decoded = decoder.feed(command.view());
    // Exactly one command must come out of feed() alone, so a complete command may not be held
    // back until finish().
    ASSERT_EQ(decoded.size(), 1u) << ::testing::PrintToString(command.bytes);
    EXPECT_NE(decoded[0].kind, CommandKind::kUnknown);
    // RebuildCommand returns an optional, and an empty one never equals a command, so a refusal
    // fails here too.
    EXPECT_EQ(RebuildCommand(decoded[0]), command) << Describe(decoded[0]);
  }
}

TEST(CommandDecoderTest, EveryTwoBytePairRebuildsToItselfOrIsRefused) {
  for (int first = 0; first <= 255; ++first) {
    for (int second = 0; second <= 255; ++second) {
      const Bytes pair = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
      CommandDecoder decoder;
      // A pair can give no command, one or two: {32, 32} gives two switch-offs, while {96, 5}
      // gives an unknown 96 and holds the 5. The held byte is not looked at, as finish() is not
      // called.
      for (const DecodedCommand& c : decoder.feed(pair)) {
        const std::optional<Command> rebuilt = RebuildCommand(c);
        // A refusal is allowed here; the next test pins down cases that must be refused.
        if (!rebuilt) continue;
        const Bytes bytes(rebuilt->view().begin(), rebuilt->view().end());
        ASSERT_EQ(bytes, c.bytes) << Describe(c);
      }
    }
  }
}

TEST(CommandDecoderTest, NothingIsRebuiltForUnknownBytesOrAnAddressTheDeskRefuses) {
  // Apart from the unknown 35, these are speed and function commands with addresses outside 1 to
  // 80. Each still decodes as one command, and the refusal comes only when it is built again.
  for (const Bytes& bytes :
       {Bytes{35}, Bytes{5, 0}, Bytes{5, 81}, Bytes{21, 255}, Bytes{64, 0}, Bytes{79, 81}}) {
    CommandDecoder decoder;
    const std::vector<DecodedCommand> decoded = decoder.feed(bytes);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(RebuildCommand(decoded[0]), std::nullopt) << Describe(decoded[0]);
  }
}

}  // namespace
