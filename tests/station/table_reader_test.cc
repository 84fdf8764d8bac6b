// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/table_reader.h"

#include <gtest/gtest.h>

#include <array>

#include "core/errors.h"

// Reads three values through a TableReader, where 999 is an ordinary value and not an end mark,
// then expects the fourth next() to throw a DeskError naming number and module.
TEST(TableReaderTest, HandsOutTheValuesInOrderAndRaisesPastTheEnd) {
  constexpr std::array<int16_t, 3> kRows = {5, -1, 999};
  TableReader reader(kRows);
  EXPECT_EQ(reader.next(), 5);
  EXPECT_EQ(reader.next(), -1);
  EXPECT_EQ(reader.next(), 999);
  try {
    reader.next();
    FAIL() << "read past the end";
  } catch (const DeskError& error) {
    EXPECT_EQ(error.number(), error::kIndexOutOfRange);
    EXPECT_EQ(error.module(), ErrorModule::kScreen);
  }
}
