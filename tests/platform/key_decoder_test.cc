// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how raw terminal bytes become the desk's keys: plain characters in code page 437,
// function and cursor keys as extended codes, and everything else dropped without a trace. Bytes
// enter through feed, which returns the finished keys and holds back a beginning that could still
// mean several things; flush stands for the escape delay running out and settles what is held. The
// tables pair a byte string with the keys expected from it. The rule behind many of them is that
// F1, F10 and Ctrl+C get through whatever came before.
const KeyText kF1 = key::Extended(key::kF1);
const KeyText kF2 = key::Extended(key::kF2);
const KeyText kF10 = key::Extended(key::kF10);

// Flushing after the feed settles a trailing Escape or an unfinished sequence, so the result is
// complete and the same decoder can be used again with nothing held.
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
  // Literals such as "\x9b" "12~" are split because a hex escape takes in every hex digit that
  // follows: written together, the 1 and 2 would become part of the escape instead of being bytes
  // of the sequence.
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
      {"8-bit SS3 F1", "\x8fP", {kF1}},
      {"8-bit CSI F2",
       "\x9b"
       "12~",
       {kF2}},
      {"CSI in UTF-8, F10",
       "\xc2\x9b"
       "21~",
       {kF10}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

// Several byte forms lead to one code: Home is 71 whether it comes as ESC [ H, ESC O H, ESC [ 1 ~
// or ESC [ 7 ~. A Shift on a cursor key is ignored, so Shift+Up gives the same 72 as Up.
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

// A halt that does not happen is a collision; one too many costs an F2. So F1 with any modifier
// halts where the encoding says it is F1; F2 and F10 with a modifier are other keys.
TEST(KeyDecoderTest, AModifiedF1HaltsAndAModifiedF2OrF10DoesNot) {
  // The second parameter is 1 plus the modifier bits, with Shift 1, Alt 2, Ctrl 4 and Meta 8: 5
  // means Ctrl, 6 means Ctrl+Shift. A doubled ESC is read differently per key: before F1 and F10
  // it is an Escape of its own, before F2 it is Alt and gives the one code 105.
  const std::vector<Case> cases = {
      {"xterm Shift+F1", "\x1b[1;2P", {kF1}},
      {"xterm Alt+F1", "\x1b[1;3P", {kF1}},
      {"xterm Ctrl+F1", "\x1b[1;5P", {kF1}},
      {"xterm Ctrl+Shift+F1, no PC key of its own", "\x1b[1;6P", {kF1}},
      {"xterm Meta+F1", "\x1b[1;9P", {kF1}},
      {"old xterm Shift+F1", "\x1bO2P", {kF1}},
      {"vt220 style Ctrl+F1", "\x1b[11;5~", {kF1}},
      {"rxvt Ctrl+F1", "\x1b[11^", {kF1}},
      {"rxvt Alt+F1: Escape of its own, then F1", "\x1b\x1b[11~", {"\x1b", kF1}},
      {"Alt+F1 in SS3 form", "\x1b\x1bOP", {"\x1b", kF1}},
      {"Linux console Alt+F1", "\x1b\x1b[[A", {"\x1b", kF1}},
      // Where the modified F1 looks like another key, it is that key.
      {"rxvt Shift+F1 is xterm's F11", "\x1b[23~", {key::Extended(133)}},
      {"xterm Shift+F2", "\x1b[1;2Q", {key::Extended(85)}},
      {"xterm Ctrl+F2", "\x1b[1;5Q", {key::Extended(95)}},
      {"xterm Alt+F2", "\x1b[1;3Q", {key::Extended(105)}},
      {"Alt+F2 as a leading ESC", "\x1b\x1bOQ", {key::Extended(105)}},
      {"rxvt Ctrl+F2", "\x1b[12^", {key::Extended(95)}},
      {"xterm Shift+F10", "\x1b[21;2~", {key::Extended(93)}},
      {"xterm Ctrl+F10", "\x1b[21;5~", {key::Extended(103)}},
      {"rxvt Ctrl+F10", "\x1b[21^", {key::Extended(103)}},
      {"xterm Ctrl+Shift+F2: no PC key", "\x1b[1;6Q", {}},
      // The ESC typed just before F10 is no Alt: it is Escape, and F10 ends the desk.
      {"Escape, then F10", "\x1b\x1b[21~", {"\x1b", kF10}},
      {"Escape, then Ctrl+C", "\x1b\x03", {"\x1b", kF10}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

// Whatever came before, cut short or not, F1, F10 and Ctrl+C come through.
TEST(KeyDecoderTest, NoBytesInFrontSwallowF1F10OrCtrlC) {
  const std::vector<std::string> before = {
      "\x1b",
      "\x1b\x1b",
      "\x1b[",
      "\x1b[1;",
      "\x1b[?",
      "\x1bO",
      "\x1bO2",
      "\x1b[[",
      "\x1bN",
      "\x1b#",
      "\x1b(",
      "\x1b]",
      "\x1b]11;rgb:",
      "\x1b]0;\xc3",
      "\x1bP1$r",
      "\x1b_Gi=1",
      "\x1b^",
      "\x1bX",
      "\x1b]52;c;\x1b",
      "\x9b",
      "\x9b"
      "1",
      "\x90",
      "\x9d",
      "\xc2",
      "\xc2\x9b",
      "\xc2\x9d",
      "\xe2\x95",
      "\x1b[M",
      "\x1b[M !",
      "\x1b[M !\xc3",
      "\x1b[M\xc3",
      "\x1b\xc3",
      "\x1b\x9b",
      std::string(100, '\x1b'),
      "\x1b[" + std::string(100, '1'),
  };
  const std::vector<std::pair<std::string, KeyText>> safetyKeys = {
      {"\x1bOP", kF1}, {"\x1b[11~", kF1}, {"\x1b[[A", kF1}, {"\x1b[21~", kF10}, {"\x03", kF10}};
  for (const std::string& prefix : before) {
    for (const auto& [bytes, safetyKey] : safetyKeys) {
      const std::vector<KeyText> keys = Decode(prefix + bytes);
      // Without at least one key the call to back() below would be undefined, so this check has to
      // be fatal.
      ASSERT_FALSE(keys.empty()) << testing::PrintToString(prefix + bytes);
      // Only the last key is compared, since a prefix may rightly give keys of its own, such as an
      // Escape for a leading ESC.
      EXPECT_EQ(keys.back(), safetyKey) << testing::PrintToString(prefix + bytes);
    }
  }
}

// Terminal replies, title and clipboard strings, mouse reports: none of their bytes acts as a
// key. Before, ESC # 8 set route 8, and an OSC colour reply threw some 19 turnouts and signals.
TEST(KeyDecoderTest, EveryEscapeFamilyIsDroppedWhole) {
  // Each row ends with one ordinary key that must be the sole result; it shows both that nothing
  // leaked and that the decoder found the end. In the row with C5 9C the 9C belongs to a
  // character, so the 7 is still inside the string and only BEL ends it. C2 9C, by contrast, is
  // the string terminator itself in UTF-8. An X10 mouse report ends after three characters, and
  // one of them may be two bytes long.
  const std::vector<Case> cases = {
      {"ESC with an intermediate: screen alignment test",
       "\x1b#8"
       "1",
       {"1"}},
      {"ESC with intermediates: character set",
       "\x1b(B\x1b$)A"
       "2",
       {"2"}},
      {"ESC with a final only: keypad mode", "\x1b=\x1b>3", {"3"}},
      {"OSC colour reply ended by ST",
       "\x1b]11;rgb:0000/0000/0000\x1b\\"
       "4",
       {"4"}},
      {"OSC colour reply ended by BEL",
       "\x1b]10;rgb:ffff/ffff/ffff\x07"
       "5",
       {"5"}},
      {"OSC title in UTF-8, ended by 8-bit ST",
       "\x1b]2;M\xc3\xbchle 7\x9c"
       "6",
       {"6"}},
      {"a 0x9c inside a UTF-8 character does not end the string",
       "\x1b]2;\xc5\x9c"
       "7\x07"
       "8",
       {"8"}},
      {"OSC ended by ST in UTF-8",
       "\x1b]2;9\xc2\x9c"
       "0",
       {"0"}},
      {"DCS reply",
       "\x1bP1$r0;1m\x1b\\"
       "q",
       {"q"}},
      {"APC graphics reply",
       "\x1b_Gi=31;OK\x1b\\"
       "w",
       {"w"}},
      {"PM",
       "\x1b^privacy 1\x1b\\"
       "e",
       {"e"}},
      {"SOS",
       "\x1bXstart 2\x1b\\"
       "r",
       {"r"}},
      {"8-bit OSC",
       "\x9d"
       "0;3\x07"
       "t",
       {"t"}},
      {"OSC in UTF-8 C1",
       "\xc2\x9d"
       "0;4\x07"
       "z",
       {"z"}},
      {"8-bit DCS",
       "\x90"
       "5\x9c"
       "u",
       {"u"}},
      {"string cancelled by CAN",
       "\x1b]0;6\x18"
       "i",
       {"i"}},
      {"string cancelled by SUB",
       "\x1bP7\x1a"
       "o",
       {"o"}},
      {"SS2 with its character",
       "\x1bN8"
       "p",
       {"p"}},
      {"8-bit CSI report",
       "\x9b"
       "12;40R"
       "1",
       {"1"}},
      {"CSI in UTF-8 C1, cursor report",
       "\xc2\x9b"
       "3;5R"
       "2",
       {"2"}},
      {"8-bit single C1 control",
       "\x84\x85"
       "3",
       {"3"}},
      {"X10 mouse report",
       "\x1b[M !5"
       "4",
       {"4"}},
      {"X10 mouse report with high bytes",
       "\x1b[M\x80\xff\x90"
       "5",
       {"5"}},
      {"mouse report, coordinates in UTF-8",
       "\x1b[M \xc3\x80\xc2\x90"
       "6",
       {"6"}},
      {"SGR mouse report", "\x1b[<0;12;7M7", {"7"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

// Only ESC followed by a backslash closes a string as its terminator. With any other byte after
// it, the ESC ends the string and opens a sequence of its own, so ESC O P gives F1 and ESC # 8 is
// dropped as usual. Ctrl+C ends a string too, and still acts as F10.
TEST(KeyDecoderTest, AStringEndsAtAnEscapeThatStartsSomethingElse) {
  const std::vector<Case> cases = {
      {"F1 in an unterminated string",
       "\x1b]0;1\x1bOP"
       "2",
       {kF1, "2"}},
      {"Ctrl+C in a string ends it and acts",
       "\x1b]52;c;MTIz\x03"
       "3",
       {kF10, "3"}},
      {"Escape alone after a string", "\x1b]0;4\x1b", {"\x1b"}},
      {"an ESC that starts an escape sequence",
       "\x1bP5\x1b#8"
       "6",
       {"6"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

// A clipboard reply is base64: digits and letters that must never act, however long it is.
TEST(KeyDecoderTest, ALongStringIsDiscardedToItsEnd) {
  std::string base64;
  // The text repeats 16 characters that would each be a key of their own, so a single leaked byte
  // shows up as a key.
  for (int i = 0; i < 100000; ++i) base64 += "QWERTZ0123456789"[i % 16];
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b]52;c;").empty());
  for (size_t at = 0; at < base64.size(); at += 4096) {
    EXPECT_TRUE(decoder.feed(base64.substr(at, 4096)).empty());
    // A gap in the reply is no end of it.
    EXPECT_FALSE(decoder.pending());
    // Once content has followed the introducer, a flush must not end the string: its remaining
    // letters would otherwise act as keys.
    EXPECT_TRUE(decoder.flush().empty());
  }
  EXPECT_EQ(decoder.feed("\x07x"), std::vector<KeyText>{"x"});
}

// A terminal sends a string's introducer with what follows it; alone it was Alt with a key.
TEST(KeyDecoderTest, AStringIntroducerTypedAloneSwallowsNothing) {
  for (const std::string introducer : {"\x1bP", "\x1b]", "\x1bX", "\x1b^", "\x1b_"}) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(introducer).empty());
    EXPECT_TRUE(decoder.pending());
    EXPECT_TRUE(decoder.flush().empty());
    EXPECT_EQ(decoder.feed("1"), std::vector<KeyText>{"1"}) << introducer;
  }
}

// The desk tells the operator about a string left open: the decoder says whether one is, and
// which one, so that a string that ended and a new one that began count apart.
TEST(KeyDecoderTest, SaysWhileAStringIsOpenAndWhichOne) {
  struct StringCase {
    const char* name;
    std::string bytes;
    bool open;
    uint64_t begun;
  };
  const std::vector<StringCase> cases = {
      {"OSC cut short", "\x1b]11;rgb:00", true, 1},
      {"OSC ended by ST", "\x1b]11;rgb:00\x1b\\", false, 1},
      {"DCS cut short", "\x1bP1$r0", true, 1},
      {"SOS, PM, APC cut short", "\x1bXa\x18\x1b^b\x18\x1b_c", true, 3},
      {"8-bit OSC cut short",
       "\x9d"
       "0;title",
       true, 1},
      {"one ended, the next open", "\x1b]0;a\x07\x1b]0;b", true, 2},
      {"ended by Ctrl+C", "\x1b]0;a\x03", false, 1},
      {"no string", "x\x1b[A", false, 0},
  };
  for (const StringCase& c : cases) {
    KeyDecoder decoder;
    decoder.feed(c.bytes);
    EXPECT_EQ(decoder.inString(), c.open) << c.name;
    EXPECT_EQ(decoder.stringsBegun(), c.begun) << c.name;
  }
  // Esc discards an open string once the escape delay shows it stands alone.
  KeyDecoder decoder;
  decoder.feed("\x1b]11;rgb:00\x1b");
  EXPECT_TRUE(decoder.inString());
  EXPECT_EQ(decoder.flush(), std::vector<KeyText>{"\x1b"});
  EXPECT_FALSE(decoder.inString());
  // A string introducer typed alone is no string once the delay has passed.
  decoder.feed("\x1b]");
  decoder.flush();
  EXPECT_FALSE(decoder.inString());
}

// Before, the bytes of a sequence the desk did not know acted as keys: ESC [ 2 1 ~ threw
// turnouts 2 and 1.
TEST(KeyDecoderTest, AnUnknownSequenceIsDroppedWhole) {
  // The key after each sequence shows where it was taken to end. ESC O takes one final byte, so q
  // is dropped and 7 acts; ESC 1 is Alt with a digit, so the 1 is dropped and 8 acts. Three
  // parameters make ESC [ 1;2;3 P unknown although P alone would stand for F1.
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

// An ESC inside a sequence abandons it and begins anew, whereas another control character goes
// down with the sequence it breaks. In a run of ESCs only the last one belongs to the sequence
// that follows; the two before it are Escape keys.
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
      {"ESC ESC ESC", "\x1b\x1b\x1bOP", {"\x1b", "\x1b", kF1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.family;
}

// A sequence longer than the decoder accepts is still followed to its end, so none of the 500
// digits acts as a key. The final byte ~ ends the skipping and so does an ESC, which keeps an F1
// behind it usable.
TEST(KeyDecoderTest, AnOverlongSequenceIsSkippedToItsFinalByte) {
  const std::string parameters(500, '1');
  EXPECT_EQ(Decode("\x1b[" + parameters + "~x"), std::vector<KeyText>{"x"});
  EXPECT_EQ(Decode("\x1b[" + parameters + "\x1bOP"), std::vector<KeyText>{kF1});
}

// Ctrl+C arrives as byte 3 and acts like F10, while bytes 1A and 1C give no key. Line feed becomes
// carriage return, so a CR LF pair counts as two, and 7F becomes backspace.
TEST(KeyDecoderTest, SignalKeysAreKeys) {
  EXPECT_EQ(Decode("\x03"), std::vector<KeyText>{kF10});
  EXPECT_EQ(Decode("\x1a\x1c"), std::vector<KeyText>{});
  EXPECT_EQ(Decode("\x01\r\n\x7f"), (std::vector<KeyText>{"\x01", "\r", "\r", "\b"}));
}

// Characters with a place in code page 437 become its single byte: C3 BC is U+00FC and gives 81.
// Others vanish whole. The overlong C0 B1 would come out as 31, the digit 1, if it were decoded,
// so it must be rejected and not just converted. A lead byte cut short loses only itself; the byte
// that interrupts it is read afresh.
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

// pending tells the caller that bytes are held and a flush is due after the delay. A lone ESC then
// becomes the Escape key, but ESC [ 2 is dropped. The 1 and ~ that come later are ordinary keys,
// because the decoder no longer remembers the beginning of the sequence.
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
      "Q\x1bOP\x1b[21~x\x1b[[B\xc3\xbc\x1b[1;2P\x1b[99~7\x1bx\x03\x1b[2\x1bOQ\x1b\x1b[11~"
      "\x1b]11;rgb:0/0/0\x1b\\1\x1bP$r\x9c\x9b"
      "12~\xc2\x9d"
      "2\x07\x1b[M !\xc3\x80"
      "3";
  const std::vector<KeyText> whole = Decode(stream);
  // A fixed count guards the reference itself, as the comparisons below would also agree on an
  // empty result. Among the 15 are F1 for Shift+F1, Escape and F1 for the doubled ESC, and the
  // final 3 after a mouse report; ESC [ 99 ~ and ESC x add none.
  ASSERT_EQ(whole.size(), 15u);
  // The two cut points run over every position and may coincide or lie at the ends, so empty reads
  // are covered as well. The flush comes only after the third part: one in between would stand for
  // a real delay and could rightly change the meaning of a cut sequence.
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
