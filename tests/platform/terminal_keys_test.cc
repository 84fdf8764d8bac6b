// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks how curses input turns into the optional KeyText the program works with: key codes go
// through KeyTextForKeyCode and typed characters through KeyTextForCharacter. Both tests walk a
// table of Case rows, and a row's name is printed when its result differs. The int key holds a
// curses code in one table and a character in the other. An expected std::nullopt means that the
// input yields no key text.
struct Case {
  std::string name;
  int key;
  std::optional<KeyText> expected;
};

TEST(TerminalKeysTest, KeyCodesBecomePcKeyTexts) {
  // Curses counts modified function keys in blocks of twelve: KEY_F(22) is 12 + 10, so Shift+F10,
  // and KEY_F(50) is 48 + 2, so Alt+F2. KEY_F(37) opens the Ctrl+Shift block and must give no
  // text.
  const std::vector<Case> cases = {
      // The three event keys and their neighbours.
      {"F1", KEY_F(1), key::Extended(key::kF1)},
      {"F2", KEY_F(2), key::Extended(key::kF2)},
      {"F3", KEY_F(3), key::Extended(61)},
      {"F10", KEY_F(10), key::Extended(key::kF10)},
      {"F11", KEY_F(11), key::Extended(133)},
      {"F12", KEY_F(12), key::Extended(134)},
      // Modified function keys must never pass for F1, F2 or F10.
      {"Shift+F1", KEY_F(13), key::Extended(84)},
      {"Shift+F10", KEY_F(22), key::Extended(93)},
      {"Shift+F12", KEY_F(24), key::Extended(136)},
      {"Ctrl+F1", KEY_F(25), key::Extended(94)},
      {"Ctrl+F12", KEY_F(36), key::Extended(138)},
      {"Ctrl+Shift+F1", KEY_F(37), std::nullopt},
      {"Alt+F1", KEY_F(49), key::Extended(104)},
      {"Alt+F2", KEY_F(50), key::Extended(105)},
      {"Alt+F12", KEY_F(60), key::Extended(140)},
      {"F63", KEY_F(63), std::nullopt},
      {"Up", KEY_UP, key::Extended(72)},
      {"Down", KEY_DOWN, key::Extended(80)},
      {"Left", KEY_LEFT, key::Extended(75)},
      {"Right", KEY_RIGHT, key::Extended(77)},
      {"Home", KEY_HOME, key::Extended(71)},
      {"End", KEY_END, key::Extended(79)},
      {"PgUp", KEY_PPAGE, key::Extended(73)},
      {"PgDn", KEY_NPAGE, key::Extended(81)},
      {"Insert", KEY_IC, key::Extended(82)},
      {"Delete", KEY_DC, key::Extended(83)},
      {"Shift+Left", KEY_SLEFT, key::Extended(75)},
      {"keypad centre", KEY_B2, key::Extended(76)},
      {"Shift+Tab", KEY_BTAB, key::Extended(15)},
      {"keypad Enter", KEY_ENTER, KeyText("\r")},
      {"Backspace", KEY_BACKSPACE, KeyText("\b")},
      {"resize", KEY_RESIZE, std::nullopt},
      {"mouse", KEY_MOUSE, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyTextForKeyCode(c.key), c.expected) << c.name;
}

TEST(TerminalKeysTest, TypedCharactersBecomeCodePage437Codes) {
  // Terminals differ in what Enter and Backspace send, so CR and LF must both give "\r", and DEL
  // and BS both "\b". Character 0 becomes an extended key, not a text holding a NUL.
  const std::vector<Case> cases = {
      {"Q", 'Q', KeyText("Q")},
      {"y", 'y', KeyText("y")},
      {"colon", ':', KeyText(":")},
      {"space", ' ', KeyText(" ")},
      {"Enter as CR", '\r', KeyText("\r")},
      {"Enter as LF", '\n', KeyText("\r")},
      {"Backspace as DEL", 127, KeyText("\b")},
      {"Backspace as BS", '\b', KeyText("\b")},
      {"Tab", '\t', KeyText("\t")},
      {"Escape", 27, KeyText("\x1b")},
      {"Ctrl+A", 1, KeyText("\x01")},
      {"Ctrl+@", 0, key::Extended(3)},
      {"u umlaut", U'ü', KeyText("\x81")},
      {"sharp s", U'ß', KeyText("\xe1")},
      {"section sign", U'§', KeyText("\x15")},
      {"euro sign, not in the code page", U'€', std::nullopt},
      {"C1 control, not in the code page", 0x85, std::nullopt},
  };
  for (const Case& c : cases) {
    // Case is shared with the key code test and stores an int, hence the cast back to a character.
    EXPECT_EQ(KeyTextForCharacter(static_cast<char32_t>(c.key)), c.expected) << c.name;
  }
}

}  // namespace
