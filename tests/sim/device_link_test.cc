// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/device_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/virtual_serial_line.h"

namespace sim {

namespace {

namespace fs = std::filesystem;

class DeviceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/stellpult-link-test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir_ = folder;
    link_ = (dir_ / "interface").string();
    lock_ = DeviceLink::LockPath(link_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // What a simulator killed with SIGKILL leaves: its link, and its lock file, free.
  void LeaveKilledSimulator(const std::string& device) {
    fs::create_symlink(device, link_);
    std::ofstream(lock_) << device << "\n4242\n";
  }

  // Why a simulator is refused the link; empty when it gets it (and gives it up again).
  std::string Refusal(const std::string& device) {
    try {
      DeviceLink link(link_, device);
      return {};
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::string link_;
  std::string lock_;
};

TEST_F(DeviceLinkTest, StandsWithItsLockWhileTheSimulatorRunsAndGoesWithIt) {
  {
    DeviceLink link(link_, "/dev/pts/7");
    EXPECT_EQ(fs::read_symlink(link_), "/dev/pts/7");
    EXPECT_EQ(Names(), (std::vector<std::string>{"interface", "interface.lock"}));
  }
  EXPECT_TRUE(Names().empty());
  { DeviceLink none("", "/dev/pts/7"); }
  EXPECT_TRUE(Names().empty()) << "no link asked for, none made";
}

// However it looks from outside: the device the link names may even be there, as it is when
// the next terminal or the new simulator took its number.
TEST_F(DeviceLinkTest, ARunningSimulatorsLinkIsRefusedAndLeftAlone) {
  VirtualSerialLine live;
  DeviceLink first(link_, live.devicePath());
  const std::string refusal = Refusal("/dev/pts/7");
  EXPECT_EQ(refusal.rfind(link_ + " is the link of a stellpult-sim that is running (process " +
                              std::to_string(getpid()) + ")",
                          0),
            0u)
      << refusal;
  EXPECT_EQ(fs::read_symlink(link_), live.devicePath());
  EXPECT_TRUE(fs::exists(lock_));
}

TEST_F(DeviceLinkTest, AKilledSimulatorsLinkIsReplacedWhoeverHasItsNumberNow) {
  VirtualSerialLine newSimulators;
  VirtualSerialLine someonesTerminal;
  // The number went to the new simulator's own device, to somebody's terminal, or to nobody.
  for (const std::string& left : {newSimulators.devicePath(), someonesTerminal.devicePath(),
                                  std::string("/dev/pts/999999")}) {
    LeaveKilledSimulator(left);
    {
      DeviceLink link(link_, newSimulators.devicePath());
      EXPECT_EQ(fs::read_symlink(link_), newSimulators.devicePath()) << left;
    }
    EXPECT_TRUE(Names().empty()) << left;
  }
}

// Without a lock left behind the link is no simulator's of today: only one to a pseudo-terminal
// that is gone is taken for an earlier run's. A bridge's live link (socat's link=PATH), a link
// elsewhere and a plain file are someone's, also where a killed simulator's lock lies beside
// them, which names another device.
TEST_F(DeviceLinkTest, AnythingElseAtThePathIsLeftAlone) {
  EXPECT_EQ(Refusal("/dev/pts/7"), "");
  fs::create_symlink("/dev/pts/999999", link_);
  EXPECT_EQ(Refusal("/dev/pts/7"), "") << "an earlier run's link to a vanished device";

  VirtualSerialLine bridge;
  struct Case {
    const char* what;
    bool lockLeft;
  };
  for (const Case& c : {Case{"no lock", false}, Case{"a killed simulator's lock", true}}) {
    fs::create_symlink(bridge.devicePath(), link_);
    if (c.lockLeft) std::ofstream(lock_) << "/dev/pts/999998\n4242\n";
    EXPECT_EQ(Refusal("/dev/pts/7"), link_ + " exists already; not replaced") << c.what;
    EXPECT_EQ(fs::read_symlink(link_), bridge.devicePath()) << c.what;
    fs::remove(link_);

    fs::create_symlink("/etc/passwd", link_);
    EXPECT_NE(Refusal("/dev/pts/7"), "") << c.what;
    EXPECT_EQ(fs::read_symlink(link_), "/etc/passwd") << c.what;
    fs::remove(link_);

    std::ofstream(link_) << "notes";
    EXPECT_NE(Refusal("/dev/pts/7"), "") << c.what;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link_))) << c.what;
    fs::remove(link_);
    EXPECT_TRUE(Names().empty()) << c.what << ": the refused simulator leaves no lock";
  }
}

// Nothing is ever written through a lock name that points elsewhere.
TEST_F(DeviceLinkTest, ALockNameThatIsNoLockFileIsNotUsed) {
  std::ofstream(dir_ / "precious") << "keep";
  fs::create_symlink(dir_ / "precious", lock_);
  EXPECT_NE(Refusal("/dev/pts/7"), "");
  std::ifstream in(dir_ / "precious");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  EXPECT_FALSE(fs::exists(fs::symlink_status(link_)));
}

TEST_F(DeviceLinkTest, ReplacingAStaleLinkTouchesNoOtherName) {
  LeaveKilledSimulator("/dev/pts/999999");
  for (const char* suffix : {".new", ".tmp", "~"}) std::ofstream(link_ + suffix) << "notes";
  std::optional<DeviceLink> link;
  link.emplace(link_, "/dev/pts/7");
  EXPECT_EQ(fs::read_symlink(link_), "/dev/pts/7");
  EXPECT_EQ(Names(), (std::vector<std::string>{"interface", "interface.lock", "interface.new",
                                               "interface.tmp", "interface~"}));
  link.reset();
  EXPECT_EQ(Names(), (std::vector<std::string>{"interface.new", "interface.tmp", "interface~"}));
  for (const char* suffix : {".new", ".tmp", "~"}) {
    std::ifstream in(link_ + suffix);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "notes") << suffix;
  }
}

}  // namespace

}  // namespace sim
