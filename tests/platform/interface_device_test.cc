// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/interface_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>

namespace {

namespace fs = std::filesystem;

// A scratch folder with a pseudo-terminal pair: the desk's side is the slave.
class InterfaceDeviceTest : public ::testing::Test {
 protected:
  // Builds what each test needs in order: the scratch folder, the master side, then the slave's
  // name, which can be opened only after grantpt and unlockpt. The slave is made raw at the end
  // because OpenInterfaceDevice refuses a pseudo-terminal in a terminal's mode. If an assertion
  // fails here, the test body is skipped but TearDown still runs.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stellpult-device.XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a modifiable buffer, and
    // the path is taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = ptsname(master_);
    SetSlaveModes([](termios& modes) { cfmakeraw(&modes); });
  }
  // A test that closes the master itself sets master_ to -1. Closing the same number twice could
  // hit a descriptor opened in the meantime.
  void TearDown() override {
    if (master_ >= 0) close(master_);
    fs::remove_all(dir_);
  }

  std::string Scratch(const std::string& name) const { return (dir_ / name).string(); }

  // The master shares the slave's modes, so nothing opens the slave for this.
  template <typename Change>
  void SetSlaveModes(Change change) {
    termios modes{};
    ASSERT_EQ(tcgetattr(master_, &modes), 0);
    change(modes);
    ASSERT_EQ(tcsetattr(master_, TCSANOW, &modes), 0);
  }

  termios SlaveModes() const {
    termios modes{};
    // A fatal assertion needs a function that returns void, so a failure is only recorded here and
    // zeroed modes are returned.
    EXPECT_EQ(tcgetattr(master_, &modes), 0);
    return modes;
  }

  dev_t SlaveDevice() const {
    struct stat status {};
    EXPECT_EQ(stat(slave_.c_str(), &status), 0);
    // st_rdev is the number of the terminal device itself, while st_dev would name the file system
    // that holds its entry. It stays the same through whichever link the device is reached.
    return status.st_rdev;
  }

  fs::path dir_;
  int master_ = -1;
  std::string slave_;
};

// If the device was opened after all, the failure is recorded and an empty refusal returned, so
// the caller's comparisons can still run without reading the wrong alternative of the variant.
DeviceRefusal Refused(const std::variant<DeviceHandle, DeviceRefusal>& opened) {
  if (const auto* refusal = std::get_if<DeviceRefusal>(&opened)) return *refusal;
  ADD_FAILURE() << "the device was opened";
  return {};
}

// Status 68 stands for a line that is not there at the moment, status 25 for a path that leads to
// something else. A link whose target is missing counts as the first kind, since the target may
// come back.
TEST_F(InterfaceDeviceTest, WhatIsNoSerialLineIsRefusedWithItsReason) {
  std::FILE* file = std::fopen(Scratch("file").c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  ASSERT_EQ(mkfifo(Scratch("fifo").c_str(), 0600), 0);
  fs::create_symlink(Scratch("unplugged"), Scratch("by-id-link"));

  struct Case {
    std::string path;
    int status;
    std::string reason;
  };
  const Case cases[] = {
      {Scratch("missing"), 68, "no such device"},
      {Scratch("missing/ttyUSB0"), 68, "no such device"},
      {Scratch("by-id-link"), 68, "no such device"},  // the adapter's name while it is away
      {dir_.string(), 25, "a directory, not a serial line"},
      {Scratch("file"), 25, "a regular file, not a serial line"},
      {Scratch("fifo"), 25, "not a serial line"},
      {"/dev/null", 25, "not a serial line (a device, but no terminal line)"},
      // Each open makes a new pseudo-terminal whose other side nothing can ever open.
      {"/dev/ptmx", 25, "not a serial line (the master side of a pseudo-terminal"},
  };
  for (const Case& c : cases) {
    const DeviceRefusal refusal = Refused(OpenInterfaceDevice(c.path, OwnTerminal{}));
    EXPECT_EQ(refusal.status, c.status) << c.path;
    // rfind with position 0 tests for a prefix. Some reasons go on after the part given in the
    // table, as the open bracket in the /dev/ptmx row shows.
    EXPECT_EQ(refusal.reason.rfind(c.reason, 0), 0u) << c.path << ": " << refusal.reason;
  }
}

TEST_F(InterfaceDeviceTest, ASerialLineOpensWithoutWaitingAndWithoutBecomingTheControllingOne) {
  auto opened = OpenInterfaceDevice(slave_, OwnTerminal{});
  const auto* device = std::get_if<DeviceHandle>(&opened);
  ASSERT_NE(device, nullptr) << std::get<DeviceRefusal>(opened).reason;
  EXPECT_TRUE(isatty(device->fd()));
  // Non-blocking mode is still set after the open, so later reads and writes on this descriptor do
  // not wait either.
  EXPECT_NE(fcntl(device->fd(), F_GETFL) & O_NONBLOCK, 0);
  // Close-on-exec keeps a program started by the desk from inheriting the descriptor and holding
  // the line open.
  EXPECT_NE(fcntl(device->fd(), F_GETFD) & FD_CLOEXEC, 0);
}

// The terminal is recognised by its device number, not by its path: the link stdin-link has
// another name but leads to the same device, and it is refused with the same usage status 2.
TEST_F(InterfaceDeviceTest, TheDesksOwnTerminalIsRefusedAsAUsageError) {
  const OwnTerminal own{{SlaveDevice()}};
  fs::create_symlink(slave_, Scratch("stdin-link"));
  for (const std::string& path : {slave_, Scratch("stdin-link")}) {
    const DeviceRefusal refusal = Refused(OpenInterfaceDevice(path, own));
    EXPECT_EQ(refusal.status, 2) << path;
    EXPECT_NE(refusal.reason.find("own terminal"), std::string::npos) << refusal.reason;
  }
  // The controlling terminal's name, whichever terminal it stands for and also where there is
  // none to open.
  EXPECT_EQ(Refused(OpenInterfaceDevice("/dev/tty", OwnTerminal{})).status, 2);
}

// The first handle has to stay alive while the second open is tried, because the line is held only
// as long as that handle exists.
TEST_F(InterfaceDeviceTest, ALineAnotherDeskHoldsIsInUse) {
  auto first = OpenInterfaceDevice(slave_, OwnTerminal{});
  ASSERT_TRUE(std::holds_alternative<DeviceHandle>(first));
  const DeviceRefusal refusal = Refused(OpenInterfaceDevice(slave_, OwnTerminal{}));
  EXPECT_EQ(refusal.status, 68);
  EXPECT_EQ(refusal.reason, "in use by another program (another desk?)");

  first = DeviceRefusal{};  // the first desk ends: its lock goes with its descriptor
  EXPECT_TRUE(std::holds_alternative<DeviceHandle>(OpenInterfaceDevice(slave_, OwnTerminal{})));
}

// A link left by a killed simulator names the pseudo-terminal number the next terminal window
// gets: only a raw one is a line, and one in a terminal's mode is left as it was.
TEST_F(InterfaceDeviceTest, APseudoTerminalInATerminalsModeIsNotTheLine) {
  struct Case {
    const char* what;
    tcflag_t localOn;
    tcflag_t outputOn;
    bool accepted;
  };
  const Case cases[] = {
      {"raw, as the simulator's line", 0, 0, true},
      {"a fresh terminal", ICANON | ECHO | ISIG, OPOST, false},
      {"a shell's line editor at its prompt", ISIG, OPOST, false},
      {"a full-screen program", 0, OPOST, false},
      {"canonical only", ICANON, 0, false},
      {"echo only", ECHO, 0, false},
  };
  for (const Case& c : cases) {
    // Each case starts again from raw modes, which have ICANON, ECHO, ISIG and OPOST off, so flags
    // from the case before cannot decide the result. In this table a single one of the added flag
    // sets is enough for a refusal.
    SetSlaveModes([&](termios& modes) {
      cfmakeraw(&modes);
      modes.c_lflag |= c.localOn;
      modes.c_oflag |= c.outputOn;
    });
    const termios before = SlaveModes();
    // In the accepted case the handle lives until the end of this loop pass; its lock is gone
    // before the next case opens the same slave.
    auto opened = OpenInterfaceDevice(slave_, OwnTerminal{});
    EXPECT_EQ(std::holds_alternative<DeviceHandle>(opened), c.accepted) << c.what;
    if (!c.accepted) {
      const DeviceRefusal refusal = Refused(opened);
      EXPECT_EQ(refusal.status, 68) << c.what;
      EXPECT_EQ(refusal.reason.rfind("a terminal in use, not the line", 0), 0u) << refusal.reason;
      const termios after = SlaveModes();
      EXPECT_EQ(after.c_lflag, before.c_lflag) << c.what;
      EXPECT_EQ(after.c_oflag, before.c_oflag) << c.what;
      EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before)) << c.what;
    }
  }
}

// The errno values in common use get a text of their own, with EISDIR as the only one here of
// status 25. EMFILE shows the fallback: status 68 with the system's own message. The group in the
// permission advice comes from the second argument, so "uucp" changes the command shown.
TEST(RefusalForErrnoTest, SaysWhatToDoAboutTheCommonFaults) {
  struct Case {
    int errorNumber;
    int status;
    std::string reason;
  };
  const Case cases[] = {
      {EACCES, 68,
       "permission denied: add your user to the group dialout (sudo adduser $USER dialout), "
       "then log in again"},
      {EPERM, 68,
       "permission denied: add your user to the group dialout (sudo adduser $USER dialout), "
       "then log in again"},
      {EBUSY, 68,
       "in use by another program (another desk?); if none runs, a desk may have been killed "
       "and left the device locked: restarting the simulator or replugging the adapter clears "
       "it"},
      {ENXIO, 68, "no device behind this name (is the adapter plugged in?)"},
      {ENODEV, 68, "no device behind this name (is the adapter plugged in?)"},
      {EISDIR, 25, "a directory, not a serial line"},
      {EMFILE, 68, "Too many open files"},
  };
  for (const Case& c : cases) {
    const DeviceRefusal refusal = RefusalForErrno(c.errorNumber, "dialout");
    EXPECT_EQ(refusal.status, c.status) << c.errorNumber;
    EXPECT_EQ(refusal.reason, c.reason) << c.errorNumber;
  }
  EXPECT_NE(RefusalForErrno(EACCES, "uucp").reason.find("sudo adduser $USER uucp"),
            std::string::npos);
}

// A pseudo-terminal has no modem lines to ask about, and that must not be taken for a lost
// adapter. What counts is the hang-up, which the slave side sees once the last descriptor of the
// master is closed.
TEST_F(InterfaceDeviceTest, ALineIsGoneOnceItHasHungUpButAPtyWithoutModemLinesIsNot) {
  auto opened = OpenInterfaceDevice(slave_, OwnTerminal{});
  const auto* device = std::get_if<DeviceHandle>(&opened);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(QueryLine(device->fd()), LineCondition::kPresent);
  close(master_);  // the other side goes, as an unplugged adapter does
  master_ = -1;
  EXPECT_EQ(QueryLine(device->fd()), LineCondition::kGone);
}

}  // namespace
