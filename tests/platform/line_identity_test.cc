// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "platform/interface_device.h"
#include "platform/precise_wait.h"
#include "platform/serial_config.h"
#include "platform/termios_serial.h"
#include "support/pty_pair.h"

namespace {

namespace fs = std::filesystem;

const SerialSettings kSettings = ParseSerialConfiguration("COM1:2400,N,8,2,cs10000");
const std::vector<uint8_t> kStop = {97, 97};

dev_t DeviceOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_rdev;
}

std::string NumberOf(dev_t device) {
  return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "stellpult-identity.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
  }
  ~Scratch() { fs::remove_all(dir_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // A link put in place anew, as the simulator and bridges do when they start.
  void link(const std::string& name, const std::string& target) const {
    fs::remove(path(name));
    fs::create_symlink(target, path(name));
  }
  void write(const std::string& name, const std::string& text) const {
    fs::create_directories(fs::path(path(name)).parent_path());
    std::ofstream(path(name)) << text;
  }

 private:
  fs::path dir_;
};

// What the desk's line does with a name after its line was lost: opened again (done), told
// not to be the line (lost, with why), or refused as not there yet (a DeskError).
struct Outcome {
  bool opened = false;
  NotTheLine notTheLine = NotTheLine::kNone;
  std::string reason;
};

Outcome Reopen(TermiosSerial& serial, const std::string& name) {
  try {
    const LineResult result = serial.open(name, kSettings);
    return {result.done(), result.notTheLine, result.reason};
  } catch (const DeskError& error) {
    return {false, NotTheLine::kNone, error.what()};
  }
}

// The desk drives `line` through `name` until its other side goes, and lets it go then.
void DriveAndLose(TermiosSerial& serial, const std::string& name, PtyPair& line) {
  ASSERT_TRUE(serial.open(name, kSettings).done());
  ASSERT_TRUE(serial.write(kStop).done());
  EXPECT_EQ(line.written(), "aa");
  line.closeMaster();
  EXPECT_FALSE(serial.condition().done());
  serial.close();
}

// The kernel hands a freed pseudo-terminal number to the next program that asks for one: a
// stranger here asks until it has the number `follower` had. Not always had on a busy machine,
// where another program may be quicker.
std::unique_ptr<PtyPair> TakeNumber(const std::string& follower) {
  std::vector<std::unique_ptr<PtyPair>> others;
  for (int i = 0; i < 64; ++i) {
    auto pty = std::make_unique<PtyPair>();
    if (pty->follower() == follower) return pty;
    others.push_back(std::move(pty));
  }
  return nullptr;
}

// A lost pseudo-terminal never comes back: what has its number later is another program's,
// found directly or through a link that still leads there. Only a link renewed since the loss
// leads to the line again, and not when the simulator's lock beside it is free. Whatever is not
// the line is left exactly as it was.
TEST(LineComingBackTest, APseudoTerminalComesBackOnlyThroughARenewedLink) {
  enum class After { kStranger, kRenewedLink };
  enum class Lock { kNone, kHeld, kFree };
  struct Case {
    std::string what;
    bool throughLink;
    After after;  // what the name leads to after the loss
    Lock lock;    // the lock beside the link
    bool opened;
    NotTheLine notTheLine;  // when not opened
  };
  const Case cases[] = {
      {"its number taken by a stranger, through the unchanged link", true, After::kStranger,
       Lock::kNone, false, NotTheLine::kLinkNotRenewed},
      {"its number taken by a stranger, named directly", false, After::kStranger, Lock::kNone,
       false, NotTheLine::kNamedDirectly},
      {"a renewed link", true, After::kRenewedLink, Lock::kNone, true, NotTheLine::kNone},
      {"a renewed link whose simulator holds its lock", true, After::kRenewedLink, Lock::kHeld,
       true, NotTheLine::kNone},
      {"a renewed link whose lock nobody holds", true, After::kRenewedLink, Lock::kFree, false,
       NotTheLine::kLinkOwnerGone},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    PtyPair line;
    ASSERT_FALSE(line.follower().empty());
    scratch.link("line", line.follower());
    int holder = -1;
    if (c.lock != Lock::kNone) {
      scratch.write("line.lock", "");
      // Held through an open of its own, as a running simulator holds its lock.
      holder = open(scratch.path("line.lock").c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    }
    const std::string name = c.throughLink ? scratch.path("line") : line.follower();
    TermiosSerial serial;
    DriveAndLose(serial, name, line);
    if (c.lock == Lock::kFree) close(std::exchange(holder, -1));  // its simulator killed

    std::unique_ptr<PtyPair> there;
    if (c.after == After::kStranger) {
      there = TakeNumber(line.follower());
    } else {
      there = std::make_unique<PtyPair>();
      scratch.link("line", there->follower());
    }
    if (!there) {
      // No stranger could be had: the name must still not be taken for the line.
      EXPECT_FALSE(Reopen(serial, name).opened) << c.what;
      continue;
    }
    const termios before = there->modes();
    for (int look = 0; look < 3; ++look) {  // however often the desk looks
      const Outcome outcome = Reopen(serial, name);
      ASSERT_EQ(outcome.opened, c.opened) << c.what << ": " << outcome.reason;
      if (c.opened) break;
      EXPECT_EQ(outcome.notTheLine, c.notTheLine) << c.what << ": " << outcome.reason;
      EXPECT_FALSE(serial.isOpen()) << c.what;
    }
    if (c.opened) {
      ASSERT_TRUE(serial.write(kStop).done()) << c.what;
      EXPECT_EQ(there->written(), "aa") << c.what;
      continue;
    }
    EXPECT_EQ(there->written(), "") << c.what << ": a byte reached a stranger";
    EXPECT_TRUE(SameModes(there->modes(), before)) << c.what << ": a setting was changed";
    if (holder >= 0) close(holder);
  }
}

// F2 closes the channel and opens it again, keeping the device meanwhile; a simulator killed
// in between leaves a line as lost as one found gone while open.
TEST(LineComingBackTest, ALineLostBetweenAResetsCloseAndReopenIsALostLine) {
  Scratch scratch;
  PtyPair line;
  ASSERT_FALSE(line.follower().empty());
  scratch.link("line", line.follower());
  TermiosSerial serial;
  ASSERT_TRUE(serial.open(scratch.path("line"), kSettings).done());
  serial.close();
  line.closeMaster();
  EXPECT_FALSE(Reopen(serial, scratch.path("line")).opened) << "the link leads nowhere yet";
  std::unique_ptr<PtyPair> stranger = TakeNumber(line.follower());
  if (!stranger) GTEST_SKIP() << "another program took the number first";
  const Outcome outcome = Reopen(serial, scratch.path("line"));
  EXPECT_FALSE(outcome.opened);
  EXPECT_EQ(outcome.notTheLine, NotTheLine::kLinkNotRenewed) << outcome.reason;
  EXPECT_EQ(stranger->written(), "");
}

TEST(LineComingBackTest, TheNoticesReasonSaysWhatToDo) {
  Scratch scratch;
  PtyPair line;
  TermiosSerial serial;
  DriveAndLose(serial, line.follower(), line);
  const Outcome outcome = Reopen(serial, line.follower());
  EXPECT_EQ(outcome.notTheLine, NotTheLine::kNamedDirectly);
  EXPECT_NE(outcome.reason.find("Start the desk again on the link the simulator or bridge renews"),
            std::string::npos)
      << outcome.reason;
}

// A fake sysfs tree: the character device `number` belongs to a USB adapter at `port`.
void MapToAdapter(const Scratch& scratch, const std::string& number, const std::string& port,
                  const std::string& serialNumber) {
  const std::string device = "sys/devices/pci0000:00/usb1/" + port;
  scratch.write(device + "/idVendor", "0403\n");
  scratch.write(device + "/idProduct", "6001\n");
  if (!serialNumber.empty()) scratch.write(device + "/serial", serialNumber + "\n");
  const std::string tty = device + "/" + port + ":1.0/ttyUSB0/tty/ttyUSB0";
  fs::create_directories(scratch.path(tty));
  fs::create_directories(scratch.path("sys/dev/char"));
  fs::remove(scratch.path("sys/dev/char/" + number));
  fs::create_symlink(scratch.path(tty), scratch.path("sys/dev/char/" + number));
}

TEST(AdapterIdentityTest, IsVendorProductAndSerialNumberOrElseThePort) {
  Scratch scratch;
  MapToAdapter(scratch, "188:0", "1-2", "A1B2C3");
  MapToAdapter(scratch, "188:1", "1-3.4", "");
  const std::string sys = scratch.path("sys");
  EXPECT_EQ(AdapterIdentity(makedev(188, 0), sys), "USB 0403:6001 serial A1B2C3");
  EXPECT_EQ(AdapterIdentity(makedev(188, 1), sys), "USB 0403:6001 at port 1-3.4");
  EXPECT_EQ(AdapterIdentity(makedev(4, 64), sys), "") << "a built-in port tells nothing";
}

// After a loss the adapter under the line's name must be the line's adapter: /dev/ttyUSB0 is
// whichever was plugged in first. Told before the device is opened, from the kernel's word.
TEST(LineComingBackTest, AnAdapterComesBackOnlyAsItself) {
  struct Case {
    std::string what;
    std::string port;
    std::string serialNumber;
    bool opened;
  };
  const Case cases[] = {
      {"the same adapter plugged in again", "1-2", "A1B2C3", true},
      {"the same adapter in another port", "1-4", "A1B2C3", true},
      {"another adapter of the same kind", "1-2", "Z9Y8X7", false},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    PtyPair adapter;
    ASSERT_FALSE(adapter.follower().empty());
    MapToAdapter(scratch, NumberOf(DeviceOf(adapter.follower())), "1-2", "A1B2C3");
    scratch.link("ttyUSB0", adapter.follower());
    TermiosSerial serial;
    serial.useKernelFacts({scratch.path("sys"), "/dev/null", "/proc/locks"});
    DriveAndLose(serial, scratch.path("ttyUSB0"), adapter);

    PtyPair next;
    MapToAdapter(scratch, NumberOf(DeviceOf(next.follower())), c.port, c.serialNumber);
    scratch.link("ttyUSB0", next.follower());
    const termios before = next.modes();
    const Outcome outcome = Reopen(serial, scratch.path("ttyUSB0"));
    ASSERT_EQ(outcome.opened, c.opened) << c.what << ": " << outcome.reason;
    if (c.opened) continue;
    EXPECT_EQ(outcome.notTheLine, NotTheLine::kOtherDevice) << c.what;
    EXPECT_NE(outcome.reason.find("another device under this name (USB 0403:6001 serial Z9Y8X7; "
                                  "the line was USB 0403:6001 serial A1B2C3)"),
              std::string::npos)
        << outcome.reason;
    EXPECT_EQ(next.written(), "") << c.what;
    EXPECT_TRUE(SameModes(next.modes(), before)) << c.what;
  }
}

// A new pane or window whose shell takes the line as its terminal after the desk opened it:
// found at the next look, right before the way out's STOP, or at the reopen of a reset (F2),
// whose GO would start the layout; and given nothing more, ever.
TEST(LineComingBackTest, ALineThatASessionTakesIsLetGoAndNeverTakenBack) {
  enum class Found { kAtTheLook, kBeforeTheWayOutsStop, kAtTheResetsReopen };
  for (const Found when :
       {Found::kAtTheLook, Found::kBeforeTheWayOutsStop, Found::kAtTheResetsReopen}) {
    const std::string what = when == Found::kAtTheLook              ? "at the look"
                             : when == Found::kBeforeTheWayOutsStop ? "before the way out's STOP"
                                                                    : "at the reset's reopen";
    PtyPair line;
    ASSERT_FALSE(line.follower().empty());
    SessionHolding session(line.follower(), SessionHolding::When::kWhenTold);
    ASSERT_TRUE(session.opened());
    TermiosSerial serial;
    ASSERT_TRUE(serial.open(line.follower(), kSettings).done());
    ASSERT_TRUE(serial.write(kStop).done());
    EXPECT_TRUE(serial.condition().done()) << "a line no session has is the line";
    EXPECT_EQ(line.written(), "aa");
    ASSERT_TRUE(session.take()) << what;

    LineResult found = LineResult::Done();
    switch (when) {
      case Found::kAtTheLook:
        found = serial.condition();
        break;
      case Found::kBeforeTheWayOutsStop:
        serial.limitWaits(precise_wait::SteadyNow() + 60.0);
        found = serial.write(kStop);
        break;
      case Found::kAtTheResetsReopen:
        serial.close();  // the device is kept meanwhile
        found = serial.open(line.follower(), kSettings);
        break;
    }
    EXPECT_EQ(found.stop, LineStop::kLost) << what;
    EXPECT_EQ(found.notTheLine, NotTheLine::kBecameTerminal) << what;
    EXPECT_EQ(found.reason.rfind("the line became a session's terminal", 0), 0u) << found.reason;
    EXPECT_EQ(found.sent, 0u);
    if (serial.isOpen()) {
      EXPECT_FALSE(serial.write(kStop).done()) << what;
    }
    serial.close();
    const Outcome again = Reopen(serial, line.follower());
    EXPECT_FALSE(again.opened) << what;
    EXPECT_EQ(again.notTheLine, NotTheLine::kBecameTerminal) << what << ": " << again.reason;
    EXPECT_EQ(line.written(), "") << what << ": a byte reached the session's terminal";
  }
}

// The kernel's console may be a serial port (console=ttyS0): its messages would reach the
// interface as commands. Whatever the list of active consoles names is refused from its device
// number before it is opened; here the list names a pseudo-terminal of the test's own.
TEST(ConsoleListTest, ADeviceTheKernelNamesAsAConsoleIsRefusedBeforeItIsOpened) {
  Scratch scratch;
  PtyPair pty;
  ASSERT_FALSE(pty.follower().empty());
  const dev_t device = DeviceOf(pty.follower());
  scratch.write("consoles",
                "tty0                 -WU (EC p  )    4:7\n"
                "ttyS0                -W- (EC p a)    " +
                    NumberOf(device) + "\n");
  scratch.link("console-link", pty.follower());
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, pty.follower().c_str(), IN_OPEN), 0);
  const auto opened = [&] {
    char events[4096];
    return read(watch, events, sizeof events) > 0;
  };
  const termios before = pty.modes();
  const KernelFacts facts{"/sys", scratch.path("consoles"), "/proc/locks"};
  for (const std::string& name : {pty.follower(), scratch.path("console-link")}) {
    const auto result = OpenInterfaceDevice(name, OwnTerminal{}, facts);
    const auto* refusal = std::get_if<DeviceRefusal>(&result);
    ASSERT_NE(refusal, nullptr) << name;
    EXPECT_EQ(refusal->status, 25);
    EXPECT_EQ(refusal->reason.rfind("a console, not a serial line (the kernel's console", 0), 0u)
        << refusal->reason;
  }
  EXPECT_FALSE(opened()) << "the console was opened";
  EXPECT_TRUE(SameModes(pty.modes(), before));
  EXPECT_EQ(pty.written(), "");
  // The same device is a line where the list does not name it.
  KernelFacts without = facts;
  scratch.write("none", "");
  without.consoleList = scratch.path("none");
  EXPECT_TRUE(std::holds_alternative<DeviceHandle>(
      OpenInterfaceDevice(pty.follower(), OwnTerminal{}, without)));
  EXPECT_TRUE(opened()) << "the watch does not see opens";
  close(watch);
  EXPECT_EQ(ActiveConsoles(scratch.path("consoles")), (std::vector<dev_t>{makedev(4, 7), device}));
  EXPECT_TRUE(ActiveConsoles(scratch.path("missing")).empty());
}

TEST(LockHeldTest, TellsAHeldLockWithoutTakingIt) {
  Scratch scratch;
  scratch.write("line.lock", "");
  const std::string lock = scratch.path("line.lock");
  EXPECT_FALSE(LockHeld(lock, "/proc/locks"));
  const int holder = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_TRUE(LockHeld(lock, "/proc/locks"));
  // The asking took nothing: another can still see it held, and have it once it is given up.
  EXPECT_TRUE(LockHeld(lock, "/proc/locks"));
  close(holder);
  EXPECT_FALSE(LockHeld(lock, "/proc/locks"));
  const int taker = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(flock(taker, LOCK_EX | LOCK_NB), 0);
  close(taker);
}

}  // namespace
