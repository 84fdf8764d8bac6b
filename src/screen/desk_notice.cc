// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/desk_notice.h"

#include <cstddef>
#include <string>

#include "core/cp437.h"

namespace {

// The PC's reverse video: black on light grey, the cleared screen's colours swapped.
constexpr int kForeground = 0;
constexpr int kBackground = 7;

// The text of one line centred in `width`, in code-page-437 codes.
std::string Centred(std::string_view utf8, size_t width) {
  const std::string codes = Cp437FromUtf8(utf8);
  const size_t left = codes.size() < width ? (width - codes.size()) / 2 : 0;
  std::string line(left, ' ');
  line += codes.substr(0, width - left);
  line.resize(width, ' ');
  return line;
}

}  // namespace

DeskNotice::DeskNotice(int firstRow, int firstColumn, int width,
                       std::span<const std::string_view> lines)
    : firstRow_(firstRow), firstColumn_(firstColumn), width_(width), lines_(lines) {}

int DeskNotice::row(size_t index) const {
  return firstRow_ + static_cast<int>(index / static_cast<size_t>(width_));
}

int DeskNotice::column(size_t index) const {
  return firstColumn_ + static_cast<int>(index % static_cast<size_t>(width_));
}

void DeskNotice::show(Console& console) {
  const size_t cells = lines_.size() * static_cast<size_t>(width_);
  if (!shown_) {
    covered_.clear();
    for (size_t i = 0; i < cells; ++i) covered_.push_back(console.cell(row(i), column(i)));
  }
  // Cell by cell, so that neither the cursor nor the colours in force move.
  for (size_t line = 0; line < lines_.size(); ++line) {
    const std::string codes = Centred(lines_[line], static_cast<size_t>(width_));
    for (int offset = 0; offset < width_; ++offset) {
      const auto code = static_cast<uint8_t>(codes[static_cast<size_t>(offset)]);
      console.restoreCell(firstRow_ + static_cast<int>(line), firstColumn_ + offset,
                          Cell{code, kForeground, kBackground});
    }
  }
  drawn_.clear();
  for (size_t i = 0; i < cells; ++i) drawn_.push_back(console.cell(row(i), column(i)));
  shown_ = true;
}

void DeskNotice::hide(Console& console) {
  if (!shown_) return;
  for (size_t i = 0; i < covered_.size(); ++i) {
    // A cell written over the notice holds news of its own: it stays.
    if (console.cell(row(i), column(i)) == drawn_[i]) {
      console.restoreCell(row(i), column(i), covered_[i]);
    }
  }
  shown_ = false;
}

bool DeskNotice::shownOn(const Console& console) const {
  for (size_t line = 0; line < lines_.size(); ++line) {
    const std::string codes = Centred(lines_[line], static_cast<size_t>(width_));
    for (int offset = 0; offset < width_; ++offset) {
      const auto code = static_cast<uint8_t>(codes[static_cast<size_t>(offset)]);
      if (console.cell(firstRow_ + static_cast<int>(line), firstColumn_ + offset).code != code) {
        return false;
      }
    }
  }
  return true;
}
