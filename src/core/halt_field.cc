// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/halt_field.h"

#include <string>

#include "core/console.h"

namespace {
constexpr int kHaltRow = 20;
constexpr int kHaltColumn = 33;
constexpr std::string_view kHaltFieldBlank = "               ";
static_assert(kHaltMessage.size() == kHaltFieldBlank.size());

void WriteField(Console& console, std::string_view text) {
  console.placeCursor(kHaltRow, kHaltColumn);
  console.writeText(text);
  console.endLine();
}
}  // namespace

void ShowHaltMessage(Console& console) {
  WriteField(console, kHaltMessage);
}

void BlankHaltField(Console& console) {
  WriteField(console, kHaltFieldBlank);
}

bool ShowsHaltMessage(const Console& console) {
  const int last = kHaltColumn + static_cast<int>(kHaltMessage.size()) - 1;
  return console.rowText(kHaltRow, kHaltColumn, last) == kHaltMessage;
}
