// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/unsent_tail.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/fake_platform.h"
#include "support/line_commands.h"

namespace {

// Checks how the unsent rest of a command is kept and sent later. Each test hands bytes to the
// tail with a count of those already sent, then has it pay over a fake line that can be made to
// fail part way. What a payment could not send stays owed, so a second payment on a working line
// completes the command. The echoes go into the same call, because a byte's echo stops waiting
// only once that byte has gone out.
class UnsentTailTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.openChannel("COM1:2400,N,8,2,cs10000").done()); }

  FakePlatform fake;
  UnsentTail owed;
  UnsentEchoes echoes;
};

TEST_F(UnsentTailTest, OnlyTheRestOfAHalfSentCommandIsPaid) {
  // The second argument counts the bytes already sent: 33 has gone, so paying writes 7 alone.
  owed.owe(Bytes{33, 7}, 1);
  EXPECT_FALSE(owed.empty());
  EXPECT_TRUE(owed.pay(fake, echoes).done());
  EXPECT_TRUE(owed.empty());
  EXPECT_EQ(fake.lineBytes(), (Bytes{7}));
}

TEST_F(UnsentTailTest, WhatAFailedPaymentLeftUnsentStaysOwedAndGoesNextTime) {
  struct Case {
    const char* what;
    std::function<void(FakePlatform&)> fail;
    std::function<void(FakePlatform&)> mend;
    LineStop stop;
  };
  const Case cases[] = {
      {"a time-out after one byte", [](FakePlatform& f) { f.failWrites(1, 1); },
       [](FakePlatform&) {}, LineStop::kTimedOut},
      {"the line lost after one byte", [](FakePlatform& f) { f.loseLine(1); },
       [](FakePlatform& f) { f.restoreLine(); }, LineStop::kLost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fake line, so the mark keeps the first case's writes out of the second's
    // comparison.
    const size_t mark = fake.writes().size();
    owed.owe(Bytes{97, 97, 96}, 0);
    c.fail(fake);
    EXPECT_EQ(owed.pay(fake, echoes).stop, c.stop);
    c.mend(fake);
    EXPECT_TRUE(owed.pay(fake, echoes).done());
    // The first attempt gets one of three bytes through. The second payment starts at the next
    // byte, so 97 is not repeated and the other two go out in one write.
    EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97}, {97, 96}}));
  }
}

TEST_F(UnsentTailTest, APaymentCutShortTellsWhyAfterPayingWhatWentOut) {
  owed.owe(Bytes{97, 97}, 0);
  fake.failWrites(1, 1);
  const LineResult cutShort = owed.pay(fake, echoes);
  EXPECT_EQ(cutShort.stop, LineStop::kTimedOut);
  // A payment that fails still reports the bytes it got through; here one of two.
  EXPECT_EQ(cutShort.sent, 1u);
  EXPECT_TRUE(owed.pay(fake, echoes).done());
  EXPECT_TRUE(owed.empty());
  EXPECT_EQ(fake.lineBytes(), (Bytes{97, 97}));
}

// The monitor shows each owed byte's echo; only those the line got stop waiting.
TEST_F(UnsentTailTest, ThePaidBytesEchoesAreDeliveredTheOthersWait) {
  const std::vector<uint64_t> numbers = {5, 6, 7};
  for (size_t i = 0; i < numbers.size(); ++i) {
    // Numbers 5, 6 and 7 get columns 1, 5 and 9. The cut-short payment sends only the first byte,
    // so column 1 stops waiting while 5 and 9 remain.
    echoes.echoed(numbers[i], 1 + 4 * static_cast<int>(i));
  }
  owed.owe(Bytes{97, 97, 96}, 0, numbers);
  fake.failWrites(1, 1);
  EXPECT_FALSE(owed.pay(fake, echoes).done());
  EXPECT_EQ(echoes.shownColumns(8), (std::vector<int>{5, 9}));
  EXPECT_TRUE(owed.pay(fake, echoes).done());
  EXPECT_TRUE(echoes.shownColumns(8).empty());
}

TEST_F(UnsentTailTest, NothingOwedWritesNothing) {
  EXPECT_TRUE(owed.pay(fake, echoes).done());
  // Both bytes count as sent, so there is no rest to pay.
  owed.owe(Bytes{33, 7}, 2);
  EXPECT_TRUE(owed.pay(fake, echoes).done());
  owed.owe(Bytes{33, 7}, 1);
  owed.forget();
  EXPECT_TRUE(owed.pay(fake, echoes).done());
  // Attempts are counted, not bytes, so even an empty write would show here.
  EXPECT_EQ(fake.writeAttempts(), 0);
}

}  // namespace
