// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/momentum_scan.h"

#include "core/service_point.h"
#include "loco/loco_desk.h"
#include "loco/momentum.h"
#include "loco/speed_command.h"

namespace {
constexpr int16_t kScannedAddresses = 80;
}

void MomentumScan(LocoDesk& desk, int16_t& budget) {
  for (int visit = 0; visit < kScannedAddresses; ++visit) {
    ServeEvents(desk);
    // Goes on right after the address where the previous scan stopped.
    const int16_t address = static_cast<int16_t>(desk.loco.scanCursor % kScannedAddresses + 1);
    desk.loco.scanCursor = address;
    ServeEvents(desk);
    LocoRecord& record = desk.loco.records[address];
    if (record.speedValue <= record.targetValue) continue;
    ServeEvents(desk);
    const int16_t old = record.speedStep;
    UpdateMomentum(desk, record);
    ServeEvents(desk);
    if (record.speedStep > old) {
      SendSpeedCommand(desk, address);
      --budget;
      // Tested after the send, so a budget of 0 or less still lets one command through.
      if (budget < 1) return;
    }
  }
}
