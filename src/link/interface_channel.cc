// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/interface_channel.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/record_line.h"
#include "link/commands.h"
#include "link/line_recovery.h"
#include "link/link_desk.h"
#include "link/lost_line_notice.h"

void OpenInterfaceChannel(LinkDesk& desk, std::string_view configuration) {
  desk.link.openConfiguration = std::string(configuration);
  RepeatUntilLineAnswers(desk, [&] {
    // A recovery after a time-out of this open has opened the channel already.
    if (desk.line.channelIsOpen()) return LineResult::Done();
    LineResult opened = desk.line.openChannel(desk.link.openConfiguration);
    if (opened.stop != LineStop::kRefused) return opened;
    // Refused at start-up is a wrong device name; refused later (missing, in use, replaced by
    // something that is no serial line) is an adapter unplugged or swapped: the desk halts and
    // waits for it, as for any lost line, instead of ending with the layout running.
    if (desk.link.openedOnce) return LineResult::Lost(0, ErrorMessage(opened.error, opened.reason));
    RaiseError(opened.error, ErrorModule::kLink, opened.errorValue, opened.reason);
  });
  desk.link.openedOnce = true;
}

namespace {

bool IsGo(std::span<const uint8_t> bytes) {
  const Command go = GoCommand();
  return std::ranges::equal(bytes, go.view());
}

// One attempt while the desk ends: the channel opened if it is closed, what the line is still
// owed, then the part of `bytes` after `sent`, to which it adds what of that went out. Stops at
// the first step that does not go through: a fault while the rest is paid counts none of this
// command's bytes, even one that took the whole rest leaves the command unstarted.
LineResult AttemptBeforeTheEnd(LinkDesk& desk, std::span<const uint8_t> bytes,
                               std::span<const uint64_t> echoes, size_t& sent) {
  SerialLine& line = desk.line;
  if (!line.channelIsOpen()) {
    LineResult opened = line.openChannel(desk.link.openConfiguration);
    if (!opened.done()) return opened;
  }
  {
    const TraceCause cause(desk, "recovery");
    LineResult paid = desk.link.unsentTail.pay(line, desk.link.unsentEchoes);
    if (!paid.done()) return paid;
  }
  LineResult result = line.writeChannel(bytes.subspan(sent));
  desk.link.unsentEchoes.delivered(EchoesOf(echoes, sent, result.sent));
  sent += result.sent;
  return result;
}

// A line found at the way out to have become somebody's terminal is said on the last picture as
// the recovery says it while it waits, under the notice that stays there then.
void SayWhyOnTheLastPicture(LinkDesk& desk, NotTheLine why) {
  if (why != NotTheLine::kBecameTerminal || LostLineNotice::shownOn(desk.console)) return;
  LostLineNotice::showToTheEnd(desk.console, why);
}

// While the desk ends, nobody waits for a lost or stalled line: the write, after what the line
// is still owed, gets one attempt on the open channel and, if that finds the line gone, one
// more on the device opened again; the line bounds both by the quit's deadline. What did not
// go out is noted for the operator, and stays owed behind the rest, so that a later write (the
// switch-off after the STOP) sends it first or not at all.
void WriteBeforeTheEnd(LinkDesk& desk, std::span<const uint8_t> bytes,
                       std::span<const uint64_t> echoes) {
  SerialLine& line = desk.line;
  UnsentTail& owed = desk.link.unsentTail;
  desk.link.undelivered.clear();
  bool reopened = !line.channelIsOpen();
  size_t sent = 0;
  for (;;) {
    LineResult result;
    try {
      result = AttemptBeforeTheEnd(desk, bytes, echoes, sent);
    } catch (const DeskError& error) {
      // A write that fails otherwise than by a lost line (error 57): noted, and the way out
      // goes on.
      desk.link.undelivered = error.what();
      break;
    }
    if (result.done()) {
      desk.link.undelivered.clear();
      return;
    }
    desk.link.undelivered = result.stop == LineStop::kRefused
                                ? ErrorMessage(result.error, result.reason)
                                : result.reason;
    if (result.notTheLine != NotTheLine::kNone) {
      TraceEvent(desk, "line-refused",
                 [&](RecordLine& record) { record.text("reason", result.reason); });
      SayWhyOnTheLastPicture(desk, result.notTheLine);
    }
    if (result.stop != LineStop::kLost) break;
    line.closeChannel();
    if (std::exchange(reopened, true)) break;
  }
  owed.oweAlso(bytes, sent, echoes);
}

}  // namespace

void WriteInterfaceChannel(LinkDesk& desk, std::span<const uint8_t> bytes,
                           std::span<const uint64_t> echoes) {
  if (desk.link.quitting) {
    WriteBeforeTheEnd(desk, bytes, echoes);
    return;
  }
  // The write may wait for the interface: the echo must be in view by then.
  desk.terminal.presentWhenLineWaits(desk.console);
  // A retry sends only what has not gone out: repeating a byte the interface already has would
  // pair it with the wrong partner and make a different command.
  size_t sent = 0;
  const uint64_t faultsBefore = desk.link.lineFaults;
  RepeatUntilLineAnswers(desk, [&] {
    if (sent == bytes.size()) return LineResult::Done();
    // The rest of this command was owed to the line, and the recovery paid it before its STOP.
    if (sent > 0) {
      sent = bytes.size();
      return LineResult::Done();
    }
    // The line failed under a GO and got STOP since: starting the layout again now would run
    // it behind the halt on the screen. F2 sends the next GO.
    if (desk.link.lineFaults != faultsBefore && IsGo(bytes)) {
      sent = bytes.size();
      return LineResult::Done();
    }
    LineResult result = desk.line.writeChannel(bytes);
    desk.link.unsentEchoes.delivered(EchoesOf(echoes, 0, result.sent));
    sent = result.sent;
    // The interface holds the first part and takes the next byte on the line as the rest.
    if (!result.done() && sent > 0) desk.link.unsentTail.owe(bytes, sent, echoes);
    return result;
  });
}

void CloseInterfaceChannel(LinkDesk& desk) {
  desk.line.closeChannel();
}
