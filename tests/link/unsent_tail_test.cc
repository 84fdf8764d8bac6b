// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/unsent_tail.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/fake_platform.h"
#include "support/line_commands.h"

namespace {

class UnsentTailTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fake.openChannel("COM1:2400,N,8,2,cs10000").done()); }

  FakePlatform fake;
  UnsentTail owed;
};

TEST_F(UnsentTailTest, OnlyTheRestOfAHalfSentCommandIsPaid) {
  owed.owe(Bytes{33, 7}, 1);
  EXPECT_FALSE(owed.empty());
  EXPECT_TRUE(owed.pay(fake).done());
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
    const size_t mark = fake.writes().size();
    owed.owe(Bytes{97, 97, 96}, 0);
    c.fail(fake);
    EXPECT_EQ(owed.pay(fake).stop, c.stop);
    c.mend(fake);
    EXPECT_TRUE(owed.pay(fake).done());
    EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97}, {97, 96}}));
  }
}

TEST_F(UnsentTailTest, APaymentCutShortTellsWhyAfterPayingWhatWentOut) {
  owed.owe(Bytes{97, 97}, 0);
  fake.failWrites(1, 1);
  const LineResult cutShort = owed.pay(fake);
  EXPECT_EQ(cutShort.stop, LineStop::kTimedOut);
  EXPECT_EQ(cutShort.sent, 1u);
  EXPECT_TRUE(owed.pay(fake).done());
  EXPECT_TRUE(owed.empty());
  EXPECT_EQ(fake.lineBytes(), (Bytes{97, 97}));
}

TEST_F(UnsentTailTest, NothingOwedWritesNothing) {
  EXPECT_TRUE(owed.pay(fake).done());
  owed.owe(Bytes{33, 7}, 2);
  EXPECT_TRUE(owed.pay(fake).done());
  owed.owe(Bytes{33, 7}, 1);
  owed.forget();
  EXPECT_TRUE(owed.pay(fake).done());
  EXPECT_EQ(fake.writeAttempts(), 0);
}

}  // namespace
