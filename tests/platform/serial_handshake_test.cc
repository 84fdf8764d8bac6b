// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_handshake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A serial line on a virtual clock. A byte handed to the driver reaches the device `byteTime`
// later; the device may then drop CTS for `busyAfterByte`, as the interface does while it works.
class FakeLine : public HandshakeLine {
 public:
  double t = 0;
  double byteTime = 0.005;
  double busyAfterByte = 0;
  bool ctsRaised = true;  ///< outside the busy windows
  bool hasModemLines = true;
  double roomFrom = 0;                ///< the driver takes no byte before this time
  bool queueStuck = false;            ///< handed bytes never leave the driver
  double giveUpFrom = 1e9;            ///< F1, F10 or a quit signal waits from this time on
  size_t goneAfterHanded = SIZE_MAX;  ///< the device goes once this many bytes were handed over

  struct Handed {
    uint8_t byte;
    double time;
    bool cts;
  };
  std::vector<Handed> handed;
  std::vector<uint8_t> arrived;
  int discards = 0;
  int drainChecks = 0;

  double now() override { return t; }
  LineAnswer clearToSend() override {
    Update();
    if (gone()) return LineAnswer::kGone;
    return Answer(!hasModemLines || (ctsRaised && t >= busyUntil_));
  }
  LineAnswer offerByte(uint8_t byte) override {
    Update();
    if (gone()) return LineAnswer::kGone;
    if (t < roomFrom) return LineAnswer::kNotNow;
    handed.push_back({byte, t, clearToSend() == LineAnswer::kYes});
    queue_.push_back({byte, t + byteTime});
    return LineAnswer::kYes;
  }
  LineAnswer outputDrained() override {
    ++drainChecks;
    Update();
    if (gone()) return LineAnswer::kGone;
    return Answer(queue_.empty());
  }
  std::string whyGone() const override { return "unplugged"; }
  // A key or a quit signal wakes the wait as room in the driver does.
  void waitForRoom(double deadline) override {
    t = std::min({std::max(t, roomFrom), deadline, std::max(t, giveUpFrom)});
  }
  void pause(double deadline) override { t = std::min(t + 0.001, deadline); }
  void discardOutput() override {
    ++discards;
    queue_.clear();
  }
  bool shouldGiveUp() override { return t >= giveUpFrom; }

 private:
  static LineAnswer Answer(bool yes) { return yes ? LineAnswer::kYes : LineAnswer::kNotNow; }
  bool gone() const { return handed.size() >= goneAfterHanded; }

  struct Queued {
    uint8_t byte;
    double arrives;
  };
  void Update() {
    while (!queueStuck && !queue_.empty() && queue_.front().arrives <= t) {
      arrived.push_back(queue_.front().byte);
      busyUntil_ = queue_.front().arrives + busyAfterByte;
      queue_.erase(queue_.begin());
    }
  }
  std::vector<Queued> queue_;
  double busyUntil_ = 0;
};

const std::vector<uint8_t> kStop = {97, 97};

TEST(SerialHandshakeTest, AReadyLineTakesTheBytesInOrder) {
  FakeLine line;
  const LineResult result = WriteWithHandshake(line, std::vector<uint8_t>{10, 13, 0}, true, 10.0);
  EXPECT_TRUE(result.done());
  EXPECT_EQ(result.sent, 3u);
  EXPECT_EQ(line.arrived, (std::vector<uint8_t>{10, 13, 0}));
  EXPECT_EQ(line.discards, 0);
}

TEST(SerialHandshakeTest, EachByteWaitsForTheBusyInterface) {
  // The interface drops CTS for half a second after every byte: the second byte must wait,
  // a check once per command would let it through at once.
  FakeLine line;
  line.busyAfterByte = 0.5;
  EXPECT_TRUE(WriteWithHandshake(line, kStop, true, 10.0).done());
  EXPECT_EQ(line.arrived, kStop);
  ASSERT_EQ(line.handed.size(), 2u);
  for (const FakeLine::Handed& h : line.handed) EXPECT_TRUE(h.cts);
  EXPECT_GE(line.handed[1].time, line.handed[0].time + line.byteTime + line.busyAfterByte);
}

TEST(SerialHandshakeTest, CtsNeverRaisedTimesOutWithNothingSent) {
  FakeLine line;
  line.ctsRaised = false;
  const LineResult result = WriteWithHandshake(line, kStop, true, 10.0);
  EXPECT_EQ(result.stop, LineStop::kTimedOut);
  EXPECT_EQ(result.sent, 0u);
  EXPECT_EQ(result.reason, "the interface was not ready in time, after 0 of 2 bytes");
  EXPECT_TRUE(line.handed.empty());
  EXPECT_EQ(line.discards, 1);
  EXPECT_DOUBLE_EQ(line.t, 10.0);
}

TEST(SerialHandshakeTest, OneDeadlineCoversTheWholeCommand) {
  // Each single wait (0.6 s) is shorter than the deadline (1 s), their sum is not.
  FakeLine line;
  line.busyAfterByte = 0.6;
  const LineResult result = WriteWithHandshake(line, std::vector<uint8_t>{1, 2, 3}, true, 1.0);
  EXPECT_EQ(result.stop, LineStop::kTimedOut);
  EXPECT_EQ(result.sent, 2u);
  EXPECT_EQ(line.arrived, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(line.discards, 1);
}

TEST(SerialHandshakeTest, AQueueThatNeverDrainsIsDiscarded) {
  // The kernel holds the byte back (hardware flow control) until the deadline passes: it must
  // not go out later behind the retry.
  FakeLine line;
  line.queueStuck = true;
  EXPECT_EQ(WriteWithHandshake(line, kStop, true, 2.0).stop, LineStop::kTimedOut);
  EXPECT_EQ(line.handed.size(), 1u);
  EXPECT_EQ(line.discards, 1);
}

TEST(SerialHandshakeTest, ALineWithoutModemLinesCountsAsReady) {
  FakeLine line;
  line.ctsRaised = false;
  line.hasModemLines = false;
  EXPECT_TRUE(WriteWithHandshake(line, kStop, true, 10.0).done());
  EXPECT_EQ(line.arrived, kStop);
}

TEST(SerialHandshakeTest, WithoutCtsCheckNeitherCtsNorDrainIsAwaited) {
  FakeLine line;
  line.ctsRaised = false;
  EXPECT_TRUE(WriteWithHandshake(line, kStop, false, 10.0).done());
  EXPECT_EQ(line.handed.size(), 2u);
  EXPECT_EQ(line.drainChecks, 0);
  EXPECT_DOUBLE_EQ(line.t, 0.0);
}

// A driver without room holds bytes of earlier commands that were counted as sent (a
// pseudo-terminal whose reader stalls holds thousands); throwing them away on the time-out
// would cut commands in half on the line.
TEST(SerialHandshakeTest, ATimeOutForRoomInTheDriverDiscardsNothingAlreadySent) {
  for (bool checkCts : {false, true}) {
    FakeLine line;
    line.hasModemLines = false;  // a pseudo-terminal
    line.roomFrom = 12.0;
    EXPECT_EQ(WriteWithHandshake(line, kStop, checkCts, 10.0).stop, LineStop::kTimedOut);
    EXPECT_EQ(line.discards, 0) << "checkCts " << checkCts;
  }
}

TEST(SerialHandshakeTest, AFullDriverIsWaitedForWithinTheDeadline) {
  struct Case {
    double roomFrom;
    bool timesOut;
  };
  for (const Case c : {Case{3.0, false}, Case{12.0, true}}) {
    FakeLine line;
    line.roomFrom = c.roomFrom;
    const LineResult result = WriteWithHandshake(line, kStop, false, 10.0);
    if (c.timesOut) {
      EXPECT_EQ(result.stop, LineStop::kTimedOut);
      EXPECT_TRUE(line.handed.empty());
    } else {
      EXPECT_TRUE(result.done());
      EXPECT_EQ(line.handed.size(), 2u);
    }
  }
}

// F1, F10 or a quit signal while the write waits: the desk halts or ends instead of waiting out
// the line's ten seconds. The write gives up as on a time-out, with what went out counted.
TEST(SerialHandshakeTest, AWaitThatTheDeskCutsShortEndsAsATimeOut) {
  struct Case {
    const char* stall;
    bool cts;
    double roomFrom;
    size_t sentBefore;
  };
  const Case cases[] = {
      {"CTS held low", false, 0, 0},
      {"the driver takes no byte", true, 1e9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stall);
    FakeLine line;
    line.ctsRaised = c.cts;
    line.roomFrom = c.roomFrom;
    line.giveUpFrom = 0.3;
    const std::vector<uint8_t> bytes{7, 5};
    const LineResult result = WriteWithHandshake(line, bytes, true, 10.0);
    EXPECT_EQ(result.stop, LineStop::kTimedOut);
    EXPECT_EQ(result.sent, c.sentBefore);
    EXPECT_LT(line.t, 0.4);
  }
}

// The device goes while a command is on its way: the write stops there and says how far it got,
// with nothing discarded (there is no driver left to hold anything).
TEST(SerialHandshakeTest, ALineThatGoesStopsTheWriteWhereItWas) {
  struct Case {
    const char* when;
    bool checkCts;
    size_t goneAfterHanded;
    size_t sent;
  };
  const Case cases[] = {
      {"before the first byte", true, 0, 0},
      {"while the first byte drains", true, 1, 0},
      {"after the first byte, without a CTS check", false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    FakeLine line;
    line.goneAfterHanded = c.goneAfterHanded;
    const LineResult result = WriteWithHandshake(line, kStop, c.checkCts, 10.0);
    EXPECT_EQ(result.stop, LineStop::kLost);
    EXPECT_EQ(result.sent, c.sent);
    EXPECT_EQ(result.reason, "unplugged");
    EXPECT_EQ(line.discards, 0);
  }
}

}  // namespace
