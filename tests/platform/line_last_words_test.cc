// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_last_words.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The two parts are passed to Note in this order: the bytes of one write that went out, then those
// that did not. The cut may fall inside a two-byte command, as with {1} and {5}.
struct Write {
  Bytes sent;
  Bytes unsent;
};

// What the line still gets after these writes when the desk dies of a fault.
TEST(LineLastWordsTest, StopWithWhatTheLineIsOwed) {
  struct Case {
    const char* what;
    std::vector<Write> writes;
    Bytes expected;
  };
  const Case cases[] = {
      {"nothing sent yet", {}, {97, 97}},
      {"speed command", {{{1, 5}, {}}}, {97, 97}},
      {"solenoid on", {{{33, 1}, {}}}, {97, 97, 32}},
      {"solenoid on, then off", {{{33, 1}, {}}, {{32}, {}}}, {97, 97}},
      {"two solenoid commands in one write", {{{34, 2, 33, 3}, {}}}, {97, 97, 32}},
      {"half a speed command", {{{1}, {5}}}, {5, 97, 97}},
      {"half a command, then its rest", {{{1}, {5}}, {{5}, {}}}, {97, 97}},
      {"solenoid on, then half a function command", {{{33, 1, 72}, {3}}}, {3, 97, 97, 32}},
      {"a time-out before the first byte", {{{}, {1, 5}}}, {97, 97}},
      {"half a solenoid command", {{{34}, {2}}}, {2, 97, 97}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The notes outlive a case. Without this, the solenoid left on by {34, 2, 33, 3} would add a
    // 32 to the next case, which expects only 5, 97, 97.
    line_last_words::Reset();
    for (const Write& write : c.writes) line_last_words::Note(write.sent, write.unsent);
    const std::span<const uint8_t> pending = line_last_words::Pending();
    // The order matters: after {33, 1, 72} with 3 unsent, the 3 comes first and completes the half
    // command, then 97, 97, and last the 32 for the solenoid still on.
    EXPECT_EQ(Bytes(pending.begin(), pending.end()), c.expected);
  }
}

TEST(LineLastWordsTest, SendsThemOnceOnTheLine) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int device = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(device, 0);
  termios raw{};
  tcgetattr(device, &raw);
  cfmakeraw(&raw);
  tcsetattr(device, TCSANOW, &raw);

  line_last_words::Reset();
  line_last_words::Note(std::vector<uint8_t>{33, 1, 1}, std::vector<uint8_t>{5});
  line_last_words::SetLine(device);
  line_last_words::Send();
  line_last_words::Send();  // a second fault on the way out sends nothing more

  Bytes got;
  // Asking for five bytes where four are due keeps the loop reading for up to 50 waits of 20 ms,
  // so a repeated sending would show up in got.
  for (int tries = 0; tries < 50 && got.size() < 5; ++tries) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 20) <= 0) continue;
    uint8_t buffer[16];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) got.insert(got.end(), buffer, buffer + n);
  }
  pollfd more{master, POLLIN, 0};
  EXPECT_EQ(poll(&more, 1, 20), 0);
  EXPECT_EQ(got, (Bytes{5, 97, 97, 32}));
  line_last_words::Reset();
  close(device);
  close(master);
}

}  // namespace
