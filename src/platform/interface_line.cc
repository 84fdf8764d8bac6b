// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/interface_line.h"

#include <utility>

#include "core/errors.h"
#include "platform/serial_config.h"
#include "platform/terminal_platform.h"

InterfaceLine::InterfaceLine(std::string interfaceDevice, TerminalPlatform& terminal,
                             std::optional<DeviceHandle> checkedDevice)
    : interfaceDevice_(std::move(interfaceDevice)),
      terminal_(terminal),
      checkedDevice_(std::move(checkedDevice)) {
  // F1, F10 and the quit signals are not left waiting behind a stalled line.
  serial_.setGiveUp([this] { return terminal_.haltOrQuitWaiting(); });
}

LineResult InterfaceLine::openChannel(std::string_view configuration) {
  const SerialSettings settings = ParseSerialConfiguration(configuration);
  if (interfaceDevice_.empty()) {
    return LineResult::Refused(error::kDeviceUnavailable, "no interface device given");
  }
  terminal_.watchForHangUp(-1);
  LineResult opened = LineResult::Done();
  if (checkedDevice_) {
    DeviceHandle device = std::move(*checkedDevice_);
    checkedDevice_.reset();
    opened = serial_.open(std::move(device), interfaceDevice_, settings);
  } else {
    opened = serial_.open(interfaceDevice_, settings);
  }
  if (opened.done()) terminal_.watchForHangUp(serial_.descriptor());
  return opened;
}

LineResult InterfaceLine::writeChannel(std::span<const uint8_t> bytes) {
  // The bytes go first: copying the screen to the terminal takes longer than handing a byte to
  // the line, and can wait for the terminal. Only a line that makes the write wait gets the
  // screen shown meanwhile; otherwise the next idle presents it.
  const Console* screen = terminal_.takeScreenForLineWait();
  return serial_.write(bytes, [&] {
    if (screen != nullptr) terminal_.present(*std::exchange(screen, nullptr));
  });
}

void InterfaceLine::closeChannel() {
  terminal_.watchForHangUp(-1);
  serial_.close();
}

bool InterfaceLine::channelHungUp() {
  if (!serial_.isOpen() || !terminal_.watchedHungUp()) return false;
  serial_.hungUp();
  return true;
}
