// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/desk_fixture.h"

#include <cstdlib>
#include <utility>

#include "core/waits.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "link/send_command.h"

// Builds a Desk on the fake platform and drives it for the tests. create() or start() must come
// first, since the other helpers dereference the desk. Code that may end the desk runs inside
// RunGuarded, which hands back an exit status, or an empty optional if the desk goes on.
void DeskFixture::create(Settings settings) {
  desk = std::make_unique<Desk>(fake, fake, std::move(settings));
}

void DeskFixture::start(Settings settings) {
  create(std::move(settings));
  auto status = RunGuarded(*desk, [&] { StartUp(*desk); });
  // A failed ASSERT leaves start() only; the calling test goes on.
  ASSERT_FALSE(status.has_value()) << "start-up ended the desk";
}

std::optional<int> DeskFixture::runUntilIdle() {
  auto status = RunGuarded(*desk, [&] {
    for (;;) {
      const bool dispatched = MainLoopPass(*desk);
      // Keys can wait in two places, still in the fake or already in the desk's own queue, and
      // both must be empty. A pass that dispatched something may have caused more work, so it
      // never counts as idle.
      if (!dispatched && !desk->events.anyReady() && !fake.keysWaiting() &&
          desk->keyboard.waiting.empty()) {
        return;
      }
    }
  });
  return status;
}

std::optional<int> DeskFixture::runFor(double seconds) {
  const double end = fake.steadyNow() + seconds;
  auto status = RunGuarded(*desk, [&] {
    for (;;) {
      const bool dispatched = MainLoopPass(*desk);
      if (dispatched || desk->events.anyReady()) continue;
      // The deadline is tested only once nothing is ready, so work already due is finished before
      // the return.
      if (fake.steadyNow() >= end) return;
      Idle(*desk, end - fake.steadyNow());
    }
  });
  return status;
}

std::optional<int> DeskFixture::typeAndRun(const std::string& keys) {
  fake.type(keys);
  return runUntilIdle();
}

std::optional<int> DeskFixture::run(const std::function<void()>& body) {
  return RunGuarded(*desk, body);
}

std::optional<int> DeskFixture::send(const Command& command) {
  return RunGuarded(*desk, [&] { SendCommand(*desk, command); });
}

std::vector<int> DeskFixture::monitorSlots() const {
  std::vector<int> slots;
  for (int slot = 0; slot < 18; ++slot) {
    const std::string field = text(25, slot * 4 + 1, slot * 4 + 4);
    // A byte that never went out is marked right before its number.
    const size_t digits = field.find_first_of("0123456789");
    slots.push_back(digits == std::string::npos ? -1 : std::atoi(field.c_str() + digits));
  }
  return slots;
}

std::vector<int> DeskFixture::echoedSince(uint64_t mark) const {
  std::vector<int> bytes;
  const std::vector<int> slots = monitorSlots();
  const uint64_t total = echoed();
  EXPECT_LE(total - mark, 17u) << "the monitor ring has come round";
  // Echo number i lands in slot i % 18, so echo 20 is read from slot 2.
  for (uint64_t i = mark; i < total; ++i) bytes.push_back(slots[i % 18]);
  return bytes;
}

void DeskFixture::atNextEcho(std::function<void()> action) {
  echoWatch_.action = std::move(action);
  desk->console.setObserver(&echoWatch_);
}

void DeskFixture::EchoWatch::cellWritten(int row, int /*column*/) {
  constexpr int kMonitorRow = 25;
  if (row != kMonitorRow || !action) return;
  // The action is cleared before it runs, so its own writes to row 25 cannot start it again.
  std::exchange(action, nullptr)();
}

std::string DeskFixture::text(int row, int first, int last) const {
  return desk->console.rowText(row, first, last);
}

Settings WithInterface(bool monitor) {
  Settings settings;
  settings.monitorSwitch = monitor;
  settings.interfaceSwitch = true;
  settings.interfaceDevice = "/dev/fake";
  return settings;
}
