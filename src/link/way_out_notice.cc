// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/way_out_notice.h"

#include <array>
#include <string_view>

#include "link/command_monitor.h"
#include "link/link_desk.h"
#include "screen/desk_notice.h"

namespace {

// Under the halt field (row 20, columns 33 to 47), centred below it, where the desk draws
// nothing; the lost-line notice below it stays as it is.
constexpr int kRow = 21;
constexpr int kFirstColumn = 21;
constexpr int kWidth = 40;

constexpr std::array<std::string_view, 1> kStop = {"STOP nicht gesendet."};
constexpr std::array<std::string_view, 1> kSwitchOff = {"Abschalten nicht gesendet."};
constexpr std::array<std::string_view, 1> kBoth = {"STOP und Abschalten nicht gesendet."};

}  // namespace

void ShowWhatDidNotGoOut(LinkDesk& desk, bool stopUndelivered, bool switchOffUndelivered) {
  MarkUnsentEchoes(desk);
  if (!stopUndelivered && !switchOffUndelivered) return;
  const std::span<const std::string_view> line = !switchOffUndelivered ? std::span(kStop)
                                                 : !stopUndelivered    ? std::span(kSwitchOff)
                                                                       : std::span(kBoth);
  DeskNotice(kRow, kFirstColumn, kWidth, line).show(desk.console);
}
