// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/halt_message.h"

#include <string_view>

#include "core/halt_field.h"
#include "screen/screen_writer.h"

namespace {
// One blank for each character of kHaltMessage, so a write at the same place covers the whole
// message; the assertion stops the build if the two lengths ever differ.
constexpr std::string_view kHaltFieldBlank = "               ";
static_assert(kHaltMessage.size() == kHaltFieldBlank.size());
}  // namespace

void ShowHaltMessage(Console& console) {
  WriteText(console, kHaltRow, kHaltColumn, kHaltMessage, kDeskColours, CursorAfter::kNextRow);
}

void BlankHaltField(Console& console) {
  WriteText(console, kHaltRow, kHaltColumn, kHaltFieldBlank, kDeskColours, CursorAfter::kNextRow);
}
