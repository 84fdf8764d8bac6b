// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/unfinished_string_notice.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace {

// The core alone: each change is reported once, so the notice is drawn once and taken away
// once; drawn again at every service point, it would cover what was written over it since.
TEST(UnfinishedStringNoticeModelTest, ReportsEachChangeOnce) {
  FakePlatform terminal;
  UnfinishedStringNotice notice;
  EXPECT_FALSE(notice.watch(terminal)) << "no string open";
  terminal.stringOpenSince = terminal.steadyNow();
  EXPECT_FALSE(notice.watch(terminal)) << "not yet due";
  terminal.advance(UnfinishedStringNotice::kShownAfterSeconds);
  EXPECT_TRUE(notice.watch(terminal));
  EXPECT_TRUE(notice.shown());
  EXPECT_FALSE(notice.watch(terminal)) << "still shown";
  terminal.stringOpenSince.reset();
  EXPECT_TRUE(notice.watch(terminal));
  EXPECT_FALSE(notice.shown());
  EXPECT_FALSE(notice.watch(terminal)) << "still gone";
}

}  // namespace
