// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/unsent_tail.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/errors.h"
#include "support/fake_platform.h"
#include "support/line_commands.h"

namespace {

class UnsentTailTest : public ::testing::Test {
 protected:
  void SetUp() override { fake.openChannel("COM1:2400,N,8,2,cs10000"); }

  FakePlatform fake;
  UnsentTail owed;
};

TEST_F(UnsentTailTest, OnlyTheRestOfAHalfSentCommandIsPaid) {
  owed.owe(Bytes{33, 7}, 1);
  EXPECT_FALSE(owed.empty());
  owed.payOrThrow(fake);
  EXPECT_TRUE(owed.empty());
  EXPECT_EQ(fake.lineBytes(), (Bytes{7}));
}

TEST_F(UnsentTailTest, WhatAFailedPaymentLeftUnsentStaysOwedAndGoesNextTime) {
  struct Case {
    const char* what;
    std::function<void(FakePlatform&)> fail;
    std::function<void(FakePlatform&)> mend;
  };
  const Case cases[] = {
      {"a time-out after one byte", [](FakePlatform& f) { f.failWrites(1, 1); },
       [](FakePlatform&) {}},
      {"the line lost after one byte", [](FakePlatform& f) { f.loseLine(1); },
       [](FakePlatform& f) { f.restoreLine(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t mark = fake.writes().size();
    owed.owe(Bytes{97, 97, 96}, 0);
    c.fail(fake);
    EXPECT_ANY_THROW(owed.payOrThrow(fake));
    EXPECT_FALSE(owed.empty());
    c.mend(fake);
    owed.payOrThrow(fake);
    EXPECT_TRUE(owed.empty());
    EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97}, {97, 96}}));
  }
}

TEST_F(UnsentTailTest, PayOrThrowPassesTheFaultOnAfterPayingWhatWentOut) {
  owed.owe(Bytes{97, 97}, 0);
  fake.failWrites(1, 1);
  EXPECT_THROW(owed.payOrThrow(fake), HandshakeTimeout);
  owed.payOrThrow(fake);
  EXPECT_TRUE(owed.empty());
  EXPECT_EQ(fake.lineBytes(), (Bytes{97, 97}));
}

TEST_F(UnsentTailTest, NothingOwedWritesNothing) {
  owed.payOrThrow(fake);
  owed.owe(Bytes{33, 7}, 2);
  EXPECT_TRUE(owed.empty());
  owed.payOrThrow(fake);
  owed.owe(Bytes{33, 7}, 1);
  owed.forget();
  EXPECT_TRUE(owed.empty());
  owed.payOrThrow(fake);
  EXPECT_EQ(fake.writeAttempts(), 0);
}

}  // namespace
