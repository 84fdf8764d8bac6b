// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_last_words.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "link/command_decoder.h"
#include "link/commands.h"

namespace line_last_words {
namespace {

// Follows the bytes that left for the line and keeps a short farewell ready for a signal handler.
// Note updates the decoder, the owed byte and the solenoid flag, then Publish builds the bytes in
// the spare copy and switches the index. Send only reads the current copy, so whatever changes
// that state must publish before a fault can use it.
constexpr long kSendLimitNs = 500'000'000;
constexpr int kRoomPollMs = 5;

struct Words {
  // Must hold an owed byte, STOP and the switch-off together; Publish adds them without checking
  // the room.
  std::array<uint8_t, 4> bytes{};
  sig_atomic_t size = 0;
};

// Two copies: the handler reads the one the index names, the desk writes the other and then
// switches the index, so the handler never sees a copy half written.
std::array<Words, 2> gWords{};
volatile sig_atomic_t gCurrent = 0;
volatile sig_atomic_t gLineFd = -1;
volatile sig_atomic_t gSent = 0;

CommandDecoder gDecoder;
std::optional<uint8_t> gOwed;  // the partner of a first byte that went out alone
bool gSolenoidOn = false;

void Publish() {
  Words& next = gWords[1 - gCurrent];
  next.size = 0;
  const auto add = [&](uint8_t byte) { next.bytes[static_cast<size_t>(next.size++)] = byte; };
  // The owed byte goes first: a receiver still waiting for it would otherwise take the first byte
  // of STOP as its partner.
  if (gDecoder.holdsByte() && gOwed) add(*gOwed);
  const Command stop = StopCommand();
  for (uint8_t byte : stop.view()) add(byte);
  if (gSolenoidOn) add(SwitchOffCommand().bytes[0]);
  gCurrent = 1 - gCurrent;
}

long NanosecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1'000'000'000L + (now.tv_nsec - start.tv_nsec);
}

}  // namespace

void SetLine(int fd) {
  // Send never builds the words itself, so they must exist before it can see a descriptor.
  if (gWords[gCurrent].size == 0) Publish();
  gLineFd = fd;
}

void Note(std::span<const uint8_t> sent, std::span<const uint8_t> unsent) {
  for (const DecodedCommand& command : gDecoder.feed(sent)) {
    if (command.kind == CommandKind::kSolenoid) gSolenoidOn = true;
    if (command.kind == CommandKind::kSwitchOff) gSolenoidOn = false;
  }
  // With a first byte sent and its partner unsent, the decoder holds the one and gOwed the other;
  // once the partner leaves, the decoder is empty and the next line forgets it.
  if (!unsent.empty()) gOwed = unsent.front();
  if (!gDecoder.holdsByte()) gOwed.reset();
  Publish();
}

std::span<const uint8_t> Pending() {
  const Words& words = gWords[gCurrent];
  if (words.size == 0) Publish();
  const Words& now = gWords[gCurrent];
  return {now.bytes.data(), static_cast<size_t>(now.size)};
}

void Send() {
  const int fd = gLineFd;
  if (fd < 0 || gSent) return;
  // Set before the first write, so a fault during the sending cannot start it again.
  gSent = 1;
  const int saved = errno;
  const Words& words = gWords[gCurrent];
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (sig_atomic_t i = 0; i < words.size;) {
    const ssize_t n = write(fd, &words.bytes[static_cast<size_t>(i)], 1);
    if (n == 1) {
      ++i;
      continue;
    }
    // A full or interrupted line is tried again, in rounds of up to 5 ms, until the limit has
    // passed; other errors end the sending.
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (NanosecondsSince(start) > kSendLimitNs) break;
    pollfd room{fd, POLLOUT, 0};
    poll(&room, 1, kRoomPollMs);
  }
  errno = saved;
}

void Reset() {
  gDecoder = CommandDecoder{};
  gOwed.reset();
  gSolenoidOn = false;
  gSent = 0;
  gLineFd = -1;
  gWords = {};
  Publish();
}

}  // namespace line_last_words
