// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/dispatch.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/commands.h"
#include "support/desk_fixture.h"

namespace {

// Each key reaches the handler of the first row of the dispatch table that holds its code; the
// state that handler alone changes shows which one ran.
class DispatchTest : public DeskFixture {
 protected:
  // Holds copies of the desk's values, so a snapshot taken before a key press keeps its contents
  // when the handler changes the desk.
  struct Snapshot {
    int16_t selectedLoco;
    int16_t speedStep;
    char light;
    int16_t selectedDecoder;
    int16_t functionBits;
    std::array<int16_t, kElements> elementState;
    uint64_t bytesEchoed;
  };
  Snapshot snapshot() const {
    const Desk& d = *desk;
    // The values fill Snapshot by position. Neighbouring int16_t fields swapped here or in the
    // struct would still compile, so both orders must change together. Step and light are read
    // through the current selection: after a key that selects another locomotive they come from
    // that one's record.
    return {d.loco.selected,
            d.loco.records[d.loco.selected].speedStep,
            d.loco.records[d.loco.selected].light,
            d.layout.decoders.selected,
            d.layout.decoders.functionBits[d.layout.decoders.selected],
            d.station.shownArea().elementStates,
            d.link.bytesEchoed};
  }
};

TEST_F(DispatchTest, EveryKeyReachesTheHandlerOfItsRow) {
  struct Case {
    KeyText key;
    std::function<bool(const Snapshot& before, const Snapshot& after)> acted;
  };
  const auto lightOn = [](const Snapshot&, const Snapshot& a) { return a.light == kOnLetter; };
  // The inner lambda keeps n by value, because it runs after this call has returned.
  const auto decoder = [](int16_t n) {
    return [n](const Snapshot&, const Snapshot& a) { return a.selectedDecoder == n; };
  };
  const auto step = [](int16_t s) {
    return [s](const Snapshot&, const Snapshot& a) { return a.speedStep == s; };
  };
  const auto element = [](int e) {
    return [e](const Snapshot&, const Snapshot& a) { return a.elementState[e] == 1; };
  };
  const auto loco = [](int16_t address) {
    return [address](const Snapshot&, const Snapshot& a) { return a.selectedLoco == address; };
  };
  const auto functionF1 = [](const Snapshot&, const Snapshot& a) { return a.functionBits == 8; };
  // Comparing the echo count as well catches a key that leaves the other fields alone but still
  // echoes bytes.
  const auto nothing = [](const Snapshot& b, const Snapshot& a) {
    return a.selectedLoco == b.selectedLoco && a.speedStep == b.speedStep && a.light == b.light &&
           a.selectedDecoder == b.selectedDecoder && a.functionBits == b.functionBits &&
           a.elementState == b.elementState && a.bytesEchoed == b.bytesEchoed;
  };
  // The colon is the character right after 9, so it tests the code just past the digit keys.
  const Case cases[] = {
      {"V", lightOn},
      {"v", lightOn},
      {"S", decoder(2)},
      {"d", decoder(3)},
      {"y", step(0)},
      {"x", step(1)},
      {"X", step(1)},
      {"c", step(15)},
      {"0", element(0)},
      {"6", element(6)},
      {":", nothing},
      {"f", functionF1},
      {"F", functionF1},
      {"w", loco(10)},
      {"P", loco(26)},
      {"B", nothing},
      {" ", nothing},
      {"\r", nothing},
      {"\x1b", nothing},
      {key::Extended(72), nothing},  // cursor up
      {key::Extended(61), nothing},  // F3
  };
  for (const Case& c : cases) {
    // Starting again for each case lets the expected values be absolute: x and X both expect step
    // 1, whichever ran before.
    start();
    const Snapshot before = snapshot();
    fake.press(c.key);
    runUntilIdle();
    EXPECT_TRUE(c.acted(before, snapshot())) << "key code " << int(uint8_t(c.key[0]));
  }
}

TEST_F(DispatchTest, KeysDoNothingWhileTheRunningFlagIsNot1) {
  start();
  desk->runningFlag = 0;
  const Snapshot before = snapshot();
  // DispatchKey is called directly, so it is the dispatcher itself that must heed the flag, not
  // the keyboard reading ahead of it.
  for (const char* key : {"X", "V", "1", "W", "F"}) DispatchKey(*desk, key);
  const Snapshot after = snapshot();
  EXPECT_EQ(after.selectedLoco, before.selectedLoco);
  EXPECT_EQ(after.speedStep, before.speedStep);
  EXPECT_EQ(after.elementState, before.elementState);
  EXPECT_EQ(after.bytesEchoed, before.bytesEchoed);
}

}  // namespace
