// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/table_reader.h"

#include "core/errors.h"

// Checks the position before reading and advances it afterwards, so each successful call consumes
// exactly one value.
int16_t TableReader::next() {
  if (position_ >= table_.size()) {
    RaiseError(error::kIndexOutOfRange, ErrorModule::kScreen, static_cast<int>(position_),
               "read past the end of a built-in table");
  }
  return table_[position_++];
}
