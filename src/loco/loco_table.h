// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

struct LocoRecord {
  int16_t speedValue = 0;
  int16_t targetValue = 0;
  int16_t baseStep = 0;
  int16_t stepFactor = 0;  ///< 0 marks a record that has not yet received the default record
  float updateTime = 0.0f;
  int16_t valueRate = 0;
  int16_t speedStep = 0;
  char light = '\0';  ///< kOnLetter = light on; anything else off
  bool operator==(const LocoRecord&) const = default;
};

inline constexpr LocoRecord kDefaultLocoRecord{0, 0, 3, 11, 0.0f, 150, 0, '\0'};
inline constexpr int kLocoAddresses = 81;  ///< addresses 0 to 80; 0 is never used

struct LocoState {
  std::array<LocoRecord, kLocoAddresses> records{};
  int16_t selected = 0;    ///< address of the selected locomotive
  int16_t scanCursor = 0;  ///< address the momentum scan visited last
};

struct LocoDesk;

/// Gives every record 1 to 80 whose stepFactor is 0 the default record.
void ApplyLocoDefaults(LocoDesk& desk);
