// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/termios_serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "platform/precise_wait.h"
#include "platform/serial_config.h"

namespace {

// A pseudo-terminal pair: the channel opens the slave side, the test reads the master side.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    // Left in the modes a new pseudo-terminal has, as a bridge's is: the desk sets it up.
    slavePath_ = ptsname(master_);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
  }

  // What has arrived on `master` once there are `expected` bytes, however many reads they take,
  // or less when the deadline passes first. The deadline is generous: a loaded machine may take its
  // time, and only a failing test waits for it all.
  std::vector<uint8_t> ReadMaster(size_t expected) { return ReadMaster(master_, expected); }
  static std::vector<uint8_t> ReadMaster(int master, size_t expected) {
    std::vector<uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < expected && std::chrono::steady_clock::now() < deadline) {
      pollfd readable{master, POLLIN, 0};
      if (poll(&readable, 1, 50) <= 0) continue;
      uint8_t buffer[256];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  // Nothing more than what has been read must be waiting (a hung-up master reads as empty).
  bool MasterIsEmpty() {
    pollfd readable{master_, POLLIN, 0};
    if (poll(&readable, 1, 20) == 0) return true;
    uint8_t byte = 0;
    return read(master_, &byte, 1) <= 0;
  }

  termios SlaveSettings() {
    const int fd = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    EXPECT_EQ(tcgetattr(fd, &t), 0);
    close(fd);
    return t;
  }

  int master_ = -1;
  std::string slavePath_;
};

const SerialSettings kGoSettings = ParseSerialConfiguration("com1:2400,n,8,2,cs0000");
const SerialSettings kCtsSettings = ParseSerialConfiguration("COM1:2400,N,8,2,cs10000");

TEST_F(PtyTest, EveryByteArrivesUnchanged) {
  // Line ends, NUL and the flow-control characters are data for the interface. With the CTS
  // check the pseudo-terminal, which has no modem lines, counts as ready.
  const std::vector<uint8_t> bytes = {10, 13, 0, 17, 19, 27, 96, 127, 128, 255, 10};
  for (const SerialSettings& settings : {kGoSettings, kCtsSettings}) {
    TermiosSerial serial;
    ASSERT_TRUE(serial.open(slavePath_, settings).done());
    EXPECT_TRUE(serial.write(bytes).done());
    EXPECT_EQ(ReadMaster(bytes.size()), bytes);
    EXPECT_TRUE(MasterIsEmpty());
  }
}

TEST_F(PtyTest, TheLineTakesItsSettings) {
  struct Case {
    SerialSettings settings;
    bool hardwareFlowControl;
  };
  for (const Case& c : {Case{kGoSettings, false}, Case{kCtsSettings, true}}) {
    TermiosSerial serial;
    ASSERT_TRUE(serial.open(slavePath_, c.settings).done());
    const termios t = SlaveSettings();
    EXPECT_EQ(cfgetospeed(&t), B2400);
    EXPECT_EQ(cfgetispeed(&t), B2400);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.hardwareFlowControl);
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  }
}

TEST_F(PtyTest, ReopeningSwitchesTheSettings) {
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(slavePath_, kGoSettings).done());
  EXPECT_TRUE(serial.write(std::vector<uint8_t>{96, 96}).done());
  ASSERT_TRUE(serial.open(slavePath_, kCtsSettings).done());
  EXPECT_TRUE(serial.write(std::vector<uint8_t>{97, 97}).done());
  EXPECT_EQ(ReadMaster(4), (std::vector<uint8_t>{96, 96, 97, 97}));
  EXPECT_TRUE(SlaveSettings().c_cflag & CRTSCTS);
}

TEST_F(PtyTest, ADeviceCheckedBeforeTheTerminalIsSetUpServesTheFirstOpen) {
  auto checked = OpenInterfaceDevice(slavePath_, OwnTerminal{});
  ASSERT_TRUE(std::holds_alternative<DeviceHandle>(checked));
  TermiosSerial serial;
  ASSERT_TRUE(
      serial.open(std::get<DeviceHandle>(std::move(checked)), slavePath_, kGoSettings).done());
  EXPECT_TRUE(serial.write(std::vector<uint8_t>{96, 96}).done());
  EXPECT_EQ(ReadMaster(2), (std::vector<uint8_t>{96, 96}));
  EXPECT_FALSE(SlaveSettings().c_cflag & CRTSCTS);
  // It is still held against a second desk.
  EXPECT_TRUE(std::holds_alternative<DeviceRefusal>(OpenInterfaceDevice(slavePath_, {})));
}

TEST_F(PtyTest, ALineThatTakesNoByteTimesOutAndTheRetrySendsOnce) {
  // A stopped terminal accepts nothing, as a line held back by flow control.
  SerialSettings quick = kCtsSettings;
  quick.ctsTimeoutMs = 20;
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(slavePath_, quick).done());
  const int slave = open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);
  const std::vector<uint8_t> stop = {97, 97};
  EXPECT_EQ(serial.write(stop).stop, LineStop::kTimedOut);
  ASSERT_EQ(tcflow(slave, TCOON), 0);
  EXPECT_TRUE(serial.write(stop).done());
  EXPECT_EQ(ReadMaster(2), stop);
  EXPECT_TRUE(MasterIsEmpty());
  close(slave);
}

TEST_F(PtyTest, AVanishedLineIsALostLine) {
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(slavePath_, kCtsSettings).done());
  close(master_);
  master_ = -1;
  const LineResult result = serial.write(std::vector<uint8_t>{96, 96});
  EXPECT_EQ(result.stop, LineStop::kLost);
  EXPECT_EQ(result.sent, 0u);
  EXPECT_NE(result.reason.find("Input/output error"), std::string::npos) << result.reason;
}

// Still holding a device that has gone would keep its name taken: the adapter plugged in again
// would come back under another one.
TEST_F(PtyTest, ALineFoundGoneBetweenWritesIsLetGoAtTheClose) {
  const auto descriptorsOnTheLine = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      // The whole name: /dev/pts/1 must not count the terminal /dev/pts/12 the test runs in.
      if (std::filesystem::read_symlink(entry.path(), error).string() == slavePath_) {
        ++count;
      }
    }
    return count;
  };
  for (const bool seenByAWait : {false, true}) {
    if (seenByAWait) SetUp();  // a fresh pair: the first one has gone
    TermiosSerial serial;
    ASSERT_TRUE(serial.open(slavePath_, kCtsSettings).done());
    EXPECT_TRUE(serial.condition().done()) << "a pseudo-terminal has no modem lines and is there";
    close(master_);
    master_ = -1;
    if (seenByAWait) {
      serial.hungUp();
    } else {
      EXPECT_FALSE(serial.condition().done());
    }
    serial.close();
    EXPECT_EQ(descriptorsOnTheLine(), 0) << seenByAWait;
  }
}

// Two desks on one line would each lift the other's emergency halt.
TEST_F(PtyTest, ASecondChannelOnTheSameDeviceIsRefusedUntilTheFirstCloses) {
  TermiosSerial first;
  ASSERT_TRUE(first.open(slavePath_, kCtsSettings).done());
  TermiosSerial second;
  const LineResult refused = second.open(slavePath_, kCtsSettings);
  EXPECT_EQ(refused.stop, LineStop::kRefused) << "the second channel opened";
  EXPECT_EQ(refused.error, error::kDeviceUnavailable);
  EXPECT_NE(refused.reason.find("in use"), std::string::npos) << refused.reason;
  EXPECT_FALSE(second.isOpen());
  EXPECT_TRUE(first.write(std::vector<uint8_t>{97, 97}).done());
  first.releaseDevice();
  ASSERT_TRUE(second.open(slavePath_, kCtsSettings).done());
  EXPECT_TRUE(second.write(std::vector<uint8_t>{96, 96}).done());
  EXPECT_EQ(ReadMaster(4), (std::vector<uint8_t>{97, 97, 96, 96}));
}

// The exclusive mode would outlive the close while another descriptor keeps the device open,
// and refuse the desk's own reopen.
TEST_F(PtyTest, TheDeviceIsExclusiveWhileOpenAndFreeAgainAfterTheClose) {
  const int watcher = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(watcher, 0);
  const auto exclusive = [&] {
    int value = 0;
    EXPECT_EQ(ioctl(watcher, TIOCGEXCL, &value), 0);
    return value != 0;
  };
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(slavePath_, kCtsSettings).done());
  EXPECT_TRUE(exclusive());
  ASSERT_TRUE(serial.open(slavePath_, kGoSettings).done());  // a reopen closes first
  EXPECT_TRUE(exclusive());
  serial.releaseDevice();
  EXPECT_FALSE(exclusive());
  close(watcher);
}

// An interface reset closes the channel and opens it again: another desk must not get in
// between, and a desk refused must not open the device to others on its way out.
TEST_F(PtyTest, TheDeviceStaysLockedFromTheCloseToTheReopen) {
  const int other = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  const auto exclusive = [&] {
    int value = 0;
    EXPECT_EQ(ioctl(other, TIOCGEXCL, &value), 0);
    return value != 0;
  };
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(slavePath_, kGoSettings).done());
  serial.close();
  EXPECT_FALSE(serial.isOpen());
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "another desk could take the device";
  EXPECT_TRUE(exclusive());

  TermiosSerial refused;  // root here, whom the exclusive mode does not keep out
  EXPECT_EQ(refused.open(slavePath_, kCtsSettings).stop, LineStop::kRefused);
  EXPECT_TRUE(exclusive()) << "the refused desk cleared the exclusive mode";

  ASSERT_TRUE(serial.open(slavePath_, kCtsSettings).done());
  EXPECT_TRUE(serial.write(std::vector<uint8_t>{96, 96}).done());
  EXPECT_EQ(ReadMaster(2), (std::vector<uint8_t>{96, 96}));
  serial.releaseDevice();
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

// A device name such as /dev/serial/by-id/... that leads to another device by the next open:
// the kept device is let go and the new one taken.
TEST_F(PtyTest, ANameThatLeadsToAnotherDeviceOpensThatOne) {
  char folder[] = "/tmp/stellpult-serial-test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string link = std::string(folder) + "/adapter";
  ASSERT_EQ(symlink(slavePath_.c_str(), link.c_str()), 0);
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(link, kCtsSettings).done());
  serial.close();

  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  unlink(link.c_str());
  ASSERT_EQ(symlink(ptsname(master), link.c_str()), 0);
  ASSERT_TRUE(serial.open(link, kCtsSettings).done());
  EXPECT_TRUE(serial.write(std::vector<uint8_t>{97, 97}).done());
  EXPECT_EQ(ReadMaster(master, 2), (std::vector<uint8_t>{97, 97}));
  EXPECT_TRUE(MasterIsEmpty()) << "the first device got the bytes";
  const int first = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  EXPECT_EQ(flock(first, LOCK_EX | LOCK_NB), 0) << "the first device is still held";
  close(first);
  serial.releaseDevice();
  close(master);
  unlink(link.c_str());
  rmdir(folder);
}

TEST_F(PtyTest, AWriteAfterCloseIsAWriteToAChannelNotOpen) {
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(slavePath_, kCtsSettings).done());
  serial.close();
  try {
    static_cast<void>(serial.write(std::vector<uint8_t>{96}));
    ADD_FAILURE() << "no error";
  } catch (const DeskError& e) {
    EXPECT_EQ(e.number(), error::kChannelNotOpen);
  }
  EXPECT_TRUE(MasterIsEmpty());
}

TEST_F(PtyTest, WhatShouldShowWhileTheLineWaitsRunsOnlyWhenItWaits) {
  // The desk shows its screen from here: a line that takes the bytes at once must get them
  // before any screen work, a line that holds them back must not hide the echo meanwhile.
  SerialSettings quick = kCtsSettings;
  quick.ctsTimeoutMs = 20;
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(slavePath_, quick).done());
  int calls = 0;
  const auto count = [&] { ++calls; };
  EXPECT_TRUE(serial.write(std::vector<uint8_t>{96, 96}, count).done());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ReadMaster(2), (std::vector<uint8_t>{96, 96}));

  const int slave = open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);
  EXPECT_EQ(serial.write(std::vector<uint8_t>{97, 97}, count).stop, LineStop::kTimedOut);
  EXPECT_EQ(calls, 1) << "once per write, before its first wait";
  ASSERT_EQ(tcflow(slave, TCOON), 0);
  close(slave);
}

// Once the desk ends, nothing is served any more: F10 or F1 pressed again, or a quit signal,
// must not cut the last STOP's attempt short, nor wake its wait over and over. A line that
// answers within the way out gets the STOP.
TEST_F(PtyTest, OnTheWayOutAKeyOrSignalWaitingDoesNotCutTheWriteShort) {
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(slavePath_, kCtsSettings).done());
  serial.setGiveUp([] { return true; });
  serial.limitWaits(precise_wait::SteadyNow() + 60.0);
  const int slave = open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);
  // The line answers as soon as the write waits for it.
  const auto release = [&] { tcflow(slave, TCOON); };
  const std::vector<uint8_t> stop = {97, 97};
  EXPECT_TRUE(serial.write(stop, release).done());
  EXPECT_EQ(ReadMaster(2), stop);
  close(slave);
}

// Found before anything is drawn, not at the first reset: a pseudo-terminal keeps 8 data bits
// and no parity whatever it is told, as a driver without a setting keeps its own.
TEST_F(PtyTest, ADeviceThatDoesNotTakeTheSettingsIsRefusedBeforehandAndLeftAsItWas) {
  auto opened = OpenInterfaceDevice(slavePath_, OwnTerminal{});
  ASSERT_TRUE(std::holds_alternative<DeviceHandle>(opened));
  const int fd = std::get<DeviceHandle>(opened).fd();
  const termios before = SlaveSettings();
  SerialSettings sevenEven = kCtsSettings;
  sevenEven.dataBits = 7;
  sevenEven.parity = Parity::kEven;

  const std::optional<DeviceRefusal> refusal = RefusalForSettings(fd, {kGoSettings, sevenEven});
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->status, 25);
  EXPECT_EQ(refusal->reason,
            "does not take the line's settings (2400 baud, 7 data bits, 2 stop bits, CTS "
            "handshake): data bits, parity, stop bits or flow control");
  const termios after = SlaveSettings();
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_TRUE(MasterIsEmpty());

  EXPECT_FALSE(RefusalForSettings(fd, {kGoSettings, kCtsSettings}).has_value());
  EXPECT_TRUE(SlaveSettings().c_cflag & CRTSCTS) << "left with the last of them";
  EXPECT_TRUE(MasterIsEmpty());
}

// A device that cannot be the line is refused with its error number; a write without a channel
// is the desk's own fault and raises it.
TEST(TermiosSerialTest, DeviceFaultsComeWithTheirErrors) {
  struct Case {
    std::string name;
    std::string device;  // empty: write without opening
    int16_t number;
  };
  const std::vector<Case> cases = {
      {"missing device", "/dev/stellpult-no-such-device", error::kDeviceUnavailable},
      {"not a terminal", "/dev/null", error::kDeviceFault},
      {"not open", "", error::kChannelNotOpen},
  };
  for (const Case& c : cases) {
    TermiosSerial serial;
    if (!c.device.empty()) {
      const LineResult opened = serial.open(c.device, kCtsSettings);
      EXPECT_EQ(opened.stop, LineStop::kRefused) << c.name;
      EXPECT_EQ(opened.error, c.number) << c.name;
      EXPECT_FALSE(serial.isOpen()) << c.name;
      continue;
    }
    try {
      static_cast<void>(serial.write(std::vector<uint8_t>{96, 96}));
      ADD_FAILURE() << c.name << ": no error";
    } catch (const DeskError& e) {
      EXPECT_EQ(e.number(), c.number) << c.name;
    }
    EXPECT_FALSE(serial.isOpen()) << c.name;
  }
}

}  // namespace
