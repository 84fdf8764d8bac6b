// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/way_out_notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "desk/error_handling.h"
#include "link/command_monitor.h"
#include "link/commands.h"
#include "support/desk_fixture.h"

namespace {

constexpr int kMonitorRow = 25;

// The desk ends; its last picture stays on the terminal and must claim nothing that did not go
// out: a byte the monitor shows that the line never got is marked, and a STOP or switch-off the
// way out could not deliver is said under the halt message.
class LastPictureTest : public DeskFixture {
 public:
  // For the ways out below, which the cases name.
  using DeskFixture::desk;
  using DeskFixture::fake;
  using DeskFixture::runUntilIdle;
  using DeskFixture::send;
  using DeskFixture::typeAndRun;

 protected:
  bool marked(int column) const {
    return desk->console.cell(kMonitorRow, column).code == kUnsentMark;
  }
  // A mark stands right before the number, within the slot that starts at `column`.
  bool slotMarked(int column) const {
    return text(kMonitorRow, column, column + 3).find('!') != std::string::npos;
  }

  // The bytes echoed since `mark`, each followed by '*' when its slot is marked as never sent,
  // e.g. "7* 5* 97* 97*".
  std::string echoesSince(uint64_t mark) const {
    std::string shown;
    const std::vector<int> values = echoedSince(mark);
    for (size_t i = 0; i < values.size(); ++i) {
      const int column = static_cast<int>((mark + i) % 18) * 4 + 1;
      if (!shown.empty()) shown += ' ';
      shown += std::to_string(values[i]);
      if (slotMarked(column)) shown += '*';
    }
    return shown;
  }

  int markedSlots() const {
    int count = 0;
    for (int column = 1; column <= Console::kColumns; ++column) count += marked(column) ? 1 : 0;
    return count;
  }

  // The row under the halt message, trimmed.
  std::string sayingUnderTheHalt() const {
    const std::string row = text(21, 21, 60);
    const size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return row.substr(first, row.find_last_not_of(' ') - first + 1);
  }
};

struct WayOut {
  const char* name;
  bool interface;
  std::function<std::optional<int>(LastPictureTest&)> end;
  int status;
  const char* echoes;  // since start-up
  const char* saying;
};

void PrintTo(const WayOut& wayOut, std::ostream* os) {
  *os << wayOut.name;
}

class LastPictureOfAWayOut : public LastPictureTest,
                             public ::testing::WithParamInterface<WayOut> {};

TEST_P(LastPictureOfAWayOut, MarksWhatNeverWentOut) {
  const WayOut& wayOut = GetParam();
  start(wayOut.interface ? WithInterface() : Settings{});
  const uint64_t mark = echoed();
  const int before = markedSlots();
  EXPECT_EQ(wayOut.end(*this), wayOut.status);
  EXPECT_EQ(echoesSince(mark), wayOut.echoes);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(markedSlots(),
            static_cast<int>(std::count(wayOut.echoes, wayOut.echoes + strlen(wayOut.echoes), '*')))
      << "a slot before the way out is marked";
  EXPECT_EQ(sayingUnderTheHalt(), wayOut.saying);
}

std::optional<int> F10OnAStalledLineWhileACommandWaits(LastPictureTest& test) {
  FakePlatform& fake = test.fake;
  fake.writeTimeoutSeconds = 10;
  fake.failWrites(1000);
  fake.atTime(fake.steadyNow() + 0.3, [&] { fake.pressF10(); });
  return test.send(SpeedCommand(5, 7, false));
}

// The speed command's first byte goes out, its second on the recovery's attempt, and only the
// first byte of F10's STOP before the line stalls for good.
std::optional<int> F10OnALineThatTakesOneByteAWrite(LastPictureTest& test) {
  FakePlatform& fake = test.fake;
  fake.failWrites(1000, 1);
  const int before = fake.writeAttempts();
  fake.beforeWriteAttempt = [&fake, before] {
    if (fake.writeAttempts() - before == 2) fake.pressF10();
  };
  return test.send(SpeedCommand(5, 7, false));
}

std::optional<int> F10(LastPictureTest& test) {
  test.fake.pressF10();
  return test.runUntilIdle();
}

// Key 1 leaves a solenoid energised; the STOP's first attempt times out and stays owed, and the
// switch-off's write pays it before its own byte.
std::optional<int> F10WhoseStopGoesAheadOfTheSwitchOff(LastPictureTest& test) {
  test.typeAndRun("1");
  test.fake.failWrites(1);
  return F10(test);
}

std::optional<int> AnErrorEndOnADeadLineWithASolenoidOn(LastPictureTest& test) {
  test.typeAndRun("1");
  test.fake.failWrites(1000);
  return RunGuarded(*test.desk, [] { RaiseError(error::kOutOfRange, ErrorModule::kLayout, 300); });
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, LastPictureOfAWayOut,
    ::testing::Values(WayOut{"StalledLine", true, F10OnAStalledLineWhileACommandWaits,
                             error::kDeviceIoError, "7* 5* 97* 97*", "STOP nicht gesendet."},
                      WayOut{"HalfSentStop", true, F10OnALineThatTakesOneByteAWrite,
                             error::kDeviceIoError, "7 5 97 97*", "STOP nicht gesendet."},
                      WayOut{"WorkingLine", true, F10, 0, "97 97", ""},
                      WayOut{"StopPaidAheadOfTheSwitchOff", true,
                             F10WhoseStopGoesAheadOfTheSwitchOff, 0, "33 1 97 97 32", ""},
                      WayOut{"ErrorEndOnADeadLine", true, AnErrorEndOnADeadLineWithASolenoidOn,
                             error::kOutOfRange, "33 1 97* 97* 32*",
                             "STOP und Abschalten nicht gesendet."},
                      // Without an interface the monitor is the output: what it shows has gone out.
                      WayOut{"NoInterface", false, F10, 0, "97 97", ""}),
    [](const ::testing::TestParamInfo<WayOut>& test) { return test.param.name; });

// A byte stays in view until 17 more have been echoed after it (the ring has 18 slots, one always
// blank); marked is only a slot that still shows it.
TEST_F(LastPictureTest, OnlyASlotThatStillShowsTheByteIsMarked) {
  for (const int commandsAfter : {8, 9}) {
    SCOPED_TRACE(commandsAfter);
    start(WithInterface());
    // Start-up's last GO byte, taken as one the line never got.
    const uint64_t lastGo = echoed() - 1;
    desk->link.unsentEchoes.echoed(lastGo, static_cast<int>(lastGo % 18) * 4 + 1);
    for (int i = 0; i < commandsAfter; ++i) {
      ASSERT_FALSE(send(SpeedCommand(5, 7, false)).has_value());
    }
    ShowWhatDidNotGoOut(*desk, false, false);
    EXPECT_EQ(markedSlots(), commandsAfter == 8 ? 1 : 0);
    EXPECT_EQ(sayingUnderTheHalt(), "");
  }
}

}  // namespace
