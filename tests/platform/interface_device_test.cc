// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/interface_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/serial_config.h"
#include "platform/termios_serial.h"
#include "support/pty_pair.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder with a pseudo-terminal pair: the desk's side is the slave.
class InterfaceDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stellpult-device.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = ptsname(master_);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    fs::remove_all(dir_);
  }

  std::string Scratch(const std::string& name) const { return (dir_ / name).string(); }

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

// What a pseudo-terminal is decides, not its modes: a terminal someone works in can have every
// mode of a line (an ssh or tmux client in a pane sets it raw), and a bridge's pseudo-terminal
// (socat without raw) every mode of a terminal. One that a session has is left exactly as it
// was; any other is a line, and is set up as every line is.
TEST(PseudoTerminalTest, OneThatASessionHasIsRefusedUntouchedInEveryModeAndAnyOtherIsALine) {
  struct Mode {
    const char* what;
    tcflag_t localOn;
    tcflag_t outputOn;
    tcflag_t inputOn;
  };
  const Mode modes[] = {
      {"raw: the simulator's line, an ssh or tmux client", 0, 0, 0},
      {"cooked: a fresh terminal, a bridge without raw", ICANON | ECHO | ISIG, OPOST | ONLCR,
       ICRNL | IXON},
      {"a shell's line editor at its prompt", ISIG, OPOST | ONLCR, 0},
      {"a full-screen program", 0, OPOST | ONLCR, 0},
      {"canonical only", ICANON, 0, 0},
      {"echo only", ECHO, 0, 0},
  };
  const SerialSettings settings = ParseSerialConfiguration("COM1:2400,N,8,2,cs10000");
  for (const Mode& mode : modes) {
    for (const bool sessionHasIt : {false, true}) {
      const std::string what = std::string(mode.what) + (sessionHasIt ? ", a session's" : "");
      PtyPair pty;
      ASSERT_FALSE(pty.follower().empty());
      termios wanted = pty.modes();
      cfmakeraw(&wanted);
      wanted.c_lflag |= mode.localOn;
      wanted.c_oflag |= mode.outputOn;
      wanted.c_iflag |= mode.inputOn;
      ASSERT_TRUE(pty.setModes(wanted));
      std::optional<SessionHolding> session;
      if (sessionHasIt) {
        session.emplace(pty.follower());
        ASSERT_TRUE(session->held()) << what;
      }
      const termios before = pty.modes();

      auto opened = OpenInterfaceDevice(pty.follower(), OwnTerminal{});
      if (sessionHasIt) {
        const DeviceRefusal refusal = Refused(opened);
        EXPECT_EQ(refusal.status, 68) << what;
        EXPECT_EQ(refusal.reason.rfind("a terminal in use, not the line", 0), 0u) << refusal.reason;
        EXPECT_TRUE(SameModes(pty.modes(), before)) << what << ": a setting was changed";
        EXPECT_EQ(pty.written(), "") << what;
        continue;
      }
      auto* device = std::get_if<DeviceHandle>(&opened);
      ASSERT_NE(device, nullptr) << what << ": " << std::get<DeviceRefusal>(opened).reason;
      TermiosSerial serial;
      ASSERT_TRUE(serial.open(std::move(*device), pty.follower(), settings).done());
      const std::vector<uint8_t> bytes = {10, 13, 17, 96};
      EXPECT_TRUE(serial.write(bytes).done()) << what;
      EXPECT_EQ(pty.written(), "\n\r\x11`") << what << ": not set up as a line";
      EXPECT_EQ(pty.modes().c_lflag & (ICANON | ECHO | ISIG), 0u) << what;
    }
  }
}

// The same pseudo-terminal is a line again once its session has ended; and the question leaves
// a line no session's, so that a session may still take it afterwards.
TEST(PseudoTerminalTest, WhatASessionHasIsAskedAnewAndTheAskingTakesNothing) {
  PtyPair pty;
  ASSERT_FALSE(pty.follower().empty());
  {
    SessionHolding session(pty.follower());
    ASSERT_TRUE(session.held());
    EXPECT_EQ(Refused(OpenInterfaceDevice(pty.follower(), OwnTerminal{})).status, 68);
  }
  auto opened = OpenInterfaceDevice(pty.follower(), OwnTerminal{});
  ASSERT_TRUE(std::holds_alternative<DeviceHandle>(opened));
  EXPECT_EQ(pty.written(), "");
  SessionHolding later(pty.follower());
  EXPECT_TRUE(later.held()) << "the question left the line a session's";
}

// The machine's own screens are no lines, whoever may open them. Each is refused from its
// device number, before it is opened; no serial port is tried here, as one may be the machine's.
TEST_F(InterfaceDeviceTest, ConsolesAreRefusedAsConsoles) {
  std::vector<std::string> consoles;
  for (const char* path : {"/dev/console", "/dev/tty0", "/dev/tty1", "/dev/tty63"}) {
    if (fs::exists(path)) consoles.emplace_back(path);
  }
  // A device node of its own where the machine lets the test make one.
  if (mknod(Scratch("tty63").c_str(), S_IFCHR | 0600, makedev(4, 63)) == 0) {
    consoles.push_back(Scratch("tty63"));
  }
  for (const std::string& path : consoles) {
    const DeviceRefusal refusal = Refused(OpenInterfaceDevice(path, OwnTerminal{}));
    EXPECT_EQ(refusal.status, 25) << path;
    EXPECT_EQ(refusal.reason.rfind("a console, not a serial line", 0), 0u) << refusal.reason;
  }
  if (consoles.empty()) GTEST_SKIP() << "no console here";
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
