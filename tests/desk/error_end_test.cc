// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/error_end.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "desk/error_handling.h"
#include "support/desk_fixture.h"

namespace {

// Checks how an error ends the desk: its number becomes a German text, the text becomes a line
// naming module and address, and RunGuarded turns the raised error into the exit status once that
// line is on the screen. The fixture tests start the desk first, because they read the line back
// from its console. An interactive terminal adds a prompt and a wait for a key.
TEST(ErrorTextTest, EveryNumberHasItsText) {
  struct Case {
    int16_t number;
    const char* text;
  };
  // The numbers 24 and 1 have no text of their own and get that of 255.
  const Case cases[] = {
      {255, "Fehler kann nicht ausgegeben werden"},
      {5, "Unzulässiger Funktionsaufruf"},
      {6, "Überlauf"},
      {9, "Index außerhalb des Bereichs"},
      {25, "Gerätefehler"},
      {52, "Falscher Dateiname oder Dateinummer"},
      {57, "Geräte-E/A-Fehler"},
      {68, "Gerät nicht verfügbar"},
      {24, "Fehler kann nicht ausgegeben werden"},
      {1, "Fehler kann nicht ausgegeben werden"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.number), c.text) << c.number;
}

TEST(ErrorLineTest, HasTheFixedFormWithModuleAndLocation) {
  // The module name is padded to eight characters, and 81 is printed as hexadecimal 0051.
  EXPECT_EQ(ErrorLine(DeskError(255, ErrorModule::kLoco, 81)),
            "Fehler kann nicht ausgegeben werden in Zeile 0 von Modul LOK      an Adresse "
            "0003:0051");
  EXPECT_EQ(ErrorLine(DeskError(57, ErrorModule::kLink, 0xFFFF)),
            "Geräte-E/A-Fehler in Zeile 0 von Modul VERBIND  an Adresse 0002:FFFF");
}

class ErrorEndTest : public DeskFixture {
 protected:
  std::optional<int> raise(int16_t number) {
    return RunGuarded(*desk, [&] { RaiseError(number, ErrorModule::kLayout, 257); });
  }
};

TEST_F(ErrorEndTest, WritesTheErrorLineAtTheCursorAndPromptsAtATerminal) {
  start(WithInterface());
  fake.interactive = true;
  desk->console.placeCursor(21, 1);
  EXPECT_EQ(raise(255), 255);
  // The line end after the prompt on row 25 scrolled the screen up by one row.
  EXPECT_EQ(text(21, 1, 80),
            "Fehler kann nicht ausgegeben werden in Zeile 0 von Modul ANLAGE   an Adresse 000");
  // The line is longer than 80 columns, so the address 0004:0101 breaks after 000; 0101 is 257 in
  // hexadecimal.
  EXPECT_EQ(text(22, 1, 7), "4:0101 ");
  EXPECT_EQ(text(24, 1, 38), "Beliebige Taste zum Fortsetzen drücken");
  EXPECT_EQ(fake.anyKeyWaits(), 1);
  EXPECT_FALSE(fake.channelIsOpen());
}

TEST_F(ErrorEndTest, WithoutATerminalThereIsNoPrompt) {
  start();
  desk->console.placeCursor(21, 1);
  EXPECT_EQ(raise(6), 6);
  EXPECT_EQ(fake.anyKeyWaits(), 0);
  // The line begins on the row below the cursor, here 22 after 21.
  EXPECT_EQ(text(22, 1, 8), "Überlauf");
  EXPECT_EQ(desk->console.cursor(), (CursorPosition{23, 1}));
  // Nothing scrolled, so the echo of start-up's two GO commands is still on row 25.
  EXPECT_EQ(text(25, 1, 16), "  96  96  96  96");
}

}  // namespace
