#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const KeyText kF1 = key::Extended(key::kF1);
const KeyText kF2 = key::Extended(key::kF2);
const KeyText kF10 = key::Extended(key::kF10);

std::vector<KeyText> Decode(KeyDecoder& decoder, const std::string& bytes) {
  std::vector<KeyText> keys = decoder.feed(bytes);
  for (KeyText& text : decoder.flush()) keys.push_back(std::move(text));
  return keys;
}

std::vector<KeyText> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  return Decode(decoder, bytes);
}

struct Case {
  const char* family;
  std::string bytes;
  std::vector<KeyText> keys;
};

TEST(KeyDecoderTest, FunctionKeysOfEveryTerminalFamily) {
  const std::vector<Case> cases = {
      {"xterm, tmux, screen F1", "\x1bOP", {kF1}},
      {"xterm, tmux, screen F2", "\x1bOQ", {kF2}},
      {"xterm, tmux, screen F10", "\x1b[21~", {kF10}},
      {"xterm F3, F4", "\x1bOR\x1bOS", {key::Extended(61), key::Extended(62)}},
      {"vt220, rxvt, PuTTY F1", "\x1b[11~", {kF1}},
      {"vt220, rxvt, PuTTY F2", "\x1b[12~", {kF2}},
      {"vt220 F5 to F9",
       "\x1b[15~\x1b[17~\x1b[20~",
       {key::Extended(63), key::Extended(64), key::Extended(67)}},
      {"Linux console F1", "\x1b[[A", {kF1}},
      {"Linux console F2", "\x1b[[B", {kF2}},
      {"Linux console F5", "\x1b[[E", {key::Extended(63)}},
      {"Linux console F10", "\x1b[21~", {kF10}},
      {"F11, F12", "\x1b[23~\x1b[24~", {key::Extended(133), key::Extended(134)}},
      // With a modifier the key is the PC's modified key, never the plain F1, F2 or F10.
      {"xterm Shift+F1", "\x1b[1;2P", {key::Extended(84)}},
      {"xterm Ctrl+F2", "\x1b[1;5Q", {key::Extended(95)}},
      {"xterm Alt+F1", "\x1b[1;3P", {key::Extended(104)}},
      {"xterm Shift+F10", "\x1b[21;2~", {key::Extended(93)}},
      {"old xterm Shift+F1", "\x1bO2P", {key::Extended(84)}},
      {"xterm Ctrl+Shift+F1: no PC key", "\x1b[1;6P", {}},
      {"rxvt Alt+F1", "\x1b\x1b[11~", {key::Extended(104)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

TEST(KeyDecoderTest, CursorAndEditingKeys) {
  const std::vector<Case> cases = {
      {"normal cursor mode",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {key::Extended(72), key::Extended(80), key::Extended(77), key::Extended(75)}},
      {"application cursor mode", "\x1bOA\x1bOD", {key::Extended(72), key::Extended(75)}},
      {"xterm Home, End",
       "\x1b[H\x1b[F\x1bOH\x1bOF",
       {key::Extended(71), key::Extended(79), key::Extended(71), key::Extended(79)}},
      {"vt220 Home to PgDn",
       "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {key::Extended(71), key::Extended(82), key::Extended(83), key::Extended(79),
        key::Extended(73), key::Extended(81)}},
      {"rxvt Home, End", "\x1b[7~\x1b[8~", {key::Extended(71), key::Extended(79)}},
      {"Shift+Up", "\x1b[1;2A", {key::Extended(72)}},
      {"Shift+Tab", "\x1b[Z", {key::Extended(15)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

// Before, the bytes of a sequence the desk did not know acted as keys: ESC [ 2 1 ~ threw
// turnouts 2 and 1.
TEST(KeyDecoderTest, AnUnknownSequenceIsDroppedWhole) {
  const std::vector<Case> cases = {
      {"CSI with a number no key has", "\x1b[99~1", {"1"}},
      {"CSI with three parameters", "\x1b[1;2;3P2", {"2"}},
      {"mouse report", "\x1b[<0;12;7M3", {"3"}},
      {"focus in", "\x1b[I4", {"4"}},
      {"bracketed paste start", "\x1b[200~5", {"5"}},
      {"kitty key report", "\x1b[57399u6", {"6"}},
      {"SS3 keypad digit in application mode", "\x1bOq7", {"7"}},
      {"Alt+digit",
       "\x1b"
       "18",
       {"8"}},
      {"Alt+letter", "\x1bxq", {"q"}},
      {"Linux console sequence past F5", "\x1b[[Z9", {"9"}},
      {"CSI with an intermediate byte", "\x1b[1 q0", {"0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

TEST(KeyDecoderTest, ABrokenSequenceSwallowsNoKeyAfterIt) {
  const std::vector<Case> cases = {
      // The next ESC starts the next sequence: a cut-short sequence does not eat F1.
      {"CSI cut short by F1", "\x1b[2\x1bOP", {kF1}},
      {"Linux console sequence cut short", "\x1b[[\x1b[11~", {kF1}},
      {"SS3 cut short", "\x1bO\x1b[12~", {kF2}},
      // A control character inside a sequence ends it and goes with it.
      {"CSI broken by a control character",
       "\x1b[2\x01"
       "3",
       {"3"}},
      {"ESC ESC ESC", "\x1b\x1b\x1bOP", {kF1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

TEST(KeyDecoderTest, AnOverlongSequenceIsSkippedToItsFinalByte) {
  const std::string parameters(500, '1');
  EXPECT_EQ(Decode("\x1b[" + parameters + "~x"), std::vector<KeyText>{"x"});
  EXPECT_EQ(Decode("\x1b[" + parameters + "\x1bOP"), std::vector<KeyText>{kF1});
}

TEST(KeyDecoderTest, SignalKeysAreKeys) {
  EXPECT_EQ(Decode("\x03"), std::vector<KeyText>{kF10});
  EXPECT_EQ(Decode("\x1a\x1c"), std::vector<KeyText>{});
  EXPECT_EQ(Decode("\x01\r\n\x7f"), (std::vector<KeyText>{"\x01", "\r", "\r", "\b"}));
}

TEST(KeyDecoderTest, Utf8BecomesCodePage437) {
  const std::vector<Case> cases = {
      {"ASCII letters", "Qx", {"Q", "x"}},
      {"u umlaut", "\xc3\xbc", {"\x81"}},
      {"sharp s", "\xc3\x9f", {"\xe1"}},
      {"box drawing", "\xe2\x95\x90", {"\xcd"}},
      {"euro sign, not in the code page",
       "\xe2\x82\xac"
       "a",
       {"a"}},
      {"emoji, not in the code page",
       "\xf0\x9f\x9a\x82"
       "b",
       {"b"}},
      {"stray continuation byte",
       "\x80"
       "c",
       {"c"}},
      {"overlong encoding of 1",
       "\xc0\xb1"
       "d",
       {"d"}},
      {"surrogate",
       "\xed\xa0\x80"
       "e",
       {"e"}},
      {"lead byte cut short",
       "\xc3"
       "f",
       {"f"}},
      {"lead byte cut short by ESC", "\xe2\x95\x1bOP", {kF1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

TEST(KeyDecoderTest, TheEscapeDelayDecidesWhatHeldBytesMean) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b").empty());
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(decoder.flush(), std::vector<KeyText>{"\x1b"});  // Escape alone
  EXPECT_FALSE(decoder.pending());

  EXPECT_TRUE(decoder.feed("\x1b[2").empty());
  EXPECT_TRUE(decoder.flush().empty());  // an incomplete sequence means nothing
  EXPECT_EQ(decoder.feed("1~"), (std::vector<KeyText>{"1", "~"}));

  EXPECT_TRUE(decoder.feed("\xc3").empty());
  EXPECT_TRUE(decoder.pending());
  EXPECT_TRUE(decoder.flush().empty());
  EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoderTest, TerminfoSequencesAreKnownBesidesTheBuiltInOnes) {
  // vt100's terminfo: F10 is ESC O x; and a single-character entry is no sequence.
  KeyDecoder decoder({{"\x1bOx", kF10}, {"\x7f", key::Extended(83)}, {"\x1bOP", kF2}});
  EXPECT_EQ(Decode(decoder, "\x1bOx"), std::vector<KeyText>{kF10});
  EXPECT_EQ(Decode(decoder, "\x7f"), std::vector<KeyText>{"\b"});
  // Terminfo cannot move the emergency halt off its built-in sequence.
  EXPECT_EQ(Decode(decoder, "\x1bOP"), std::vector<KeyText>{kF1});
}

// However the terminal's bytes are split into reads, they mean the same keys.
TEST(KeyDecoderTest, TheSplitIntoReadsChangesNothing) {
  const std::string stream =
      "Q\x1bOP\x1b[21~x\x1b[[B\xc3\xbc\x1b[1;2P\x1b[99~7\x1bx\x03\x1b[2\x1bOQ\x1b\x1b[11~";
  const std::vector<KeyText> whole = Decode(stream);
  ASSERT_EQ(whole.size(), 11u);
  for (size_t first = 0; first <= stream.size(); ++first) {
    for (size_t second = first; second <= stream.size(); ++second) {
      KeyDecoder decoder;
      std::vector<KeyText> keys = decoder.feed(stream.substr(0, first));
      for (KeyText& k : decoder.feed(stream.substr(first, second - first))) keys.push_back(k);
      for (KeyText& k : decoder.feed(stream.substr(second))) keys.push_back(k);
      for (KeyText& k : decoder.flush()) keys.push_back(k);
      ASSERT_EQ(keys, whole) << "split at " << first << " and " << second;
    }
  }
}

}  // namespace
