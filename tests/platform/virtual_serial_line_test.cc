// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual_serial_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/serial_config.h"
#include "platform/termios_serial.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Drives a virtual serial line from both ends: the tests open its device by path, with plain
// termios calls or through TermiosSerial, and look at the modes or at the bytes arriving on the
// line's side. ReadUntil collects those bytes in waits of up to 50 ms until the expected number is
// there or the deadline passes. It may return fewer bytes, or more if the last read brings them.
Bytes ReadUntil(VirtualSerialLine& line, size_t expected) {
  Bytes got;
  // Generous: a loaded machine may take its time, and only a failing test waits it out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.size() < expected && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{line.readDescriptor(), POLLIN, 0};
    if (poll(&readable, 1, 50) <= 0) continue;
    const Bytes more = line.readAvailable();
    got.insert(got.end(), more.begin(), more.end());
  }
  return got;
}

TEST(VirtualSerialLineTest, TheDeviceIsSetAsTheInterfacesLine) {
  VirtualSerialLine line;
  const int fd = open(line.devicePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios modes{};
  ASSERT_EQ(tcgetattr(fd, &modes), 0);
  close(fd);
  EXPECT_EQ(cfgetospeed(&modes), B2400);
  // CSIZE masks several bits, so the size is compared whole instead of tested as a flag.
  EXPECT_EQ(modes.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(modes.c_cflag & CSTOPB);
  EXPECT_FALSE(modes.c_cflag & PARENB);
  // Raw: a byte 10 (decoder 10's address) must not become 13, 10.
  EXPECT_FALSE(modes.c_oflag & OPOST);
  EXPECT_FALSE(modes.c_lflag & (ICANON | ECHO));
}

TEST(VirtualSerialLineTest, NoByteIsLostWhenTheDeskClosesAndReopensTheDevice) {
  VirtualSerialLine line;
  TermiosSerial desk;
  ASSERT_TRUE(
      desk.open(line.devicePath(), ParseSerialConfiguration("com1:2400,n,8,2,cs0000")).done());
  EXPECT_TRUE(desk.write(Bytes{96, 96}).done());
  // Nothing has been read yet, so 96, 96 must outlast a moment in which the desk has the device
  // closed.
  desk.close();
  ASSERT_TRUE(
      desk.open(line.devicePath(), ParseSerialConfiguration("COM1:2400,N,8,2,cs10000")).done());
  EXPECT_TRUE(desk.write(Bytes{72, 10, 13, 97, 97}).done());
  desk.close();
  // Two bytes from the first opening and five from the second, in order; 10 and 13 arrive
  // unchanged.
  EXPECT_EQ(ReadUntil(line, 7), (Bytes{96, 96, 72, 10, 13, 97, 97}));
  EXPECT_TRUE(line.readAvailable().empty()) << "nothing more, and no hang-up";
}

}  // namespace
