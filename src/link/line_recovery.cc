// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/line_recovery.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/keyboard.h"
#include "link/command_monitor.h"
#include "link/commands.h"
#include "link/link_desk.h"
#include "link/lost_line_notice.h"
#include "screen/halt_message.h"
#include "screen/screen_writer.h"

namespace {

// The adapter is looked for again this often while the line is gone.
constexpr double kReopenInterval = 0.5;

enum class LineFault { kTimeout, kLost };

LineFault FaultOf(const LineResult& result) {
  return result.stop == LineStop::kLost ? LineFault::kLost : LineFault::kTimeout;
}

void TraceFault(LinkDesk& desk, LineFault fault) {
  TraceEventWithCause(desk, fault == LineFault::kLost ? "line-lost" : "line-timeout");
}

// The operator wants out while the interface stays silent or is gone (F10, a quit signal or
// the terminal gone, also while the desk is still starting): the desk ends now. Its own writes
// are never repeated here, so F10 is never running at this point.
void QuitIfF10Pressed(LinkDesk& desk) {
  DetectEvents(desk);
  if (desk.events.take(EventId::kF10) || std::exchange(desk.keyboard.quitBeforeStart, false)) {
    desk.hooks.quit();
  }
}

void WaitBeforeReopening(LinkDesk& desk) {
  Terminal& terminal = desk.terminal;
  const double deadline = terminal.steadySeconds() + kReopenInterval;
  for (;;) {
    terminal.present(desk.console);
    QuitIfF10Pressed(desk);
    if (desk.link.quitting || terminal.steadySeconds() >= deadline) return;
    terminal.waitForKeyOrDeadline(deadline);
  }
}

// Returns the echoes' numbers; none with the monitor switch off.
std::vector<uint64_t> EchoStop(LinkDesk& desk) {
  std::vector<uint64_t> echoes;
  if (!desk.settings.monitorSwitch) return echoes;
  const Command stop = StopCommand();
  WithCursorKept(desk.console, [&] {
    for (uint8_t byte : stop.view()) echoes.push_back(EchoByte(desk, byte));
  });
  return echoes;
}

// The STOP of a recovery, how much of it has gone out, and its echoes on the monitor.
struct RecoveryStop {
  Command command = StopCommand();
  size_t sent = 0;
  bool echoed = false;
  std::vector<uint64_t> echoes;
};

// The interface still holds the first byte of a half-sent command and takes the next byte on
// the line as its partner: the rest must go before anything else.
bool HalfSent(const WriteInProgress* write) {
  return write && write->sent > 0 && write->sent < write->bytes.size();
}

// What the interface still needs before the next command can be read right: the rest of a
// half-sent command, or of a half-sent STOP. F10 pressed meanwhile sends it before its own STOP.
void NoteWhatTheLineIsOwed(LinkDesk& desk, const WriteInProgress* write, const RecoveryStop& stop) {
  UnsentTail& owed = desk.link.unsentTail;
  owed.forget();
  if (HalfSent(write)) {
    owed.owe(write->bytes, write->sent, write->echoes);
  } else if (stop.sent > 0 && stop.sent < stop.command.size) {
    owed.owe(stop.command.view(), stop.sent, stop.echoes);
  }
}

// Only an F2 pressed once the line is back may lift the halt a lost line brought: one pressed
// while it is gone, or waiting from before the desk knew, was pressed at no halt the operator
// saw end in STOP. It is dropped, and the keys typed after it belong to the halt.
void RefuseResumeWhileLost(LinkDesk& desk, LineFault fault, std::optional<EventRefused>& refused) {
  if (fault != LineFault::kLost || refused) return;
  refused.emplace(desk.events, EventId::kF2);
  desk.keyboard.resumePressedLast = false;
}

// One attempt once the line may answer: the channel opened if it is closed, the rest of a
// half-sent command, then the STOP (echoed once, however many attempts it takes). Stops at the
// first step that does not go through; what went out of each is counted.
LineResult TryToStop(LinkDesk& desk, const WriteInProgress* write, const std::string& origin,
                     RecoveryStop& stop) {
  SerialLine& line = desk.line;
  if (!line.channelIsOpen()) {
    LineResult opened = line.openChannel(desk.link.openConfiguration);
    if (!opened.done()) return opened;
  }
  if (HalfSent(write)) {
    const TraceCause cause(desk, "recovery", origin);
    LineResult rest = line.writeChannel(write->bytes.subspan(write->sent));
    desk.link.unsentEchoes.delivered(EchoesOf(write->echoes, write->sent, rest.sent));
    write->sent += rest.sent;
    if (!rest.done()) return rest;
  }
  if (!stop.echoed) stop.echoes = EchoStop(desk);
  stop.echoed = true;
  const TraceCause cause(desk, "recovery");
  LineResult sent = line.writeChannel(stop.command.view().subspan(stop.sent));
  desk.link.unsentEchoes.delivered(EchoesOf(stop.echoes, stop.sent, sent.sent));
  stop.sent += sent.sent;
  return sent;
}

// The layout ran unattended while the line was gone or took no byte: once the device answers,
// STOP goes out before anything else but the rest of a half-sent command, and the screen's halt
// is the layout's. The halt stays in force until F2.
void AwaitLineAnswer(LinkDesk& desk, const WriteInProgress* write, LineFault fault) {
  // The rest of a half-sent command finishes what this cause began.
  const std::string origin(desk.trace.cause());
  std::optional<EventRefused> resumeRefused;
  RefuseResumeWhileLost(desk, fault, resumeRefused);
  ShowHaltMessage(desk.console);
  desk.runningFlag = 0;
  DropKeysAtHalt(desk);
  // Stays on the last picture when the desk ends meanwhile: it tells why no STOP went out.
  LostLineNotice notice;
  notice.show(desk.console);
  SerialLine& line = desk.line;
  if (fault == LineFault::kLost) line.closeChannel();
  RecoveryStop stop;
  for (;;) {
    NoteWhatTheLineIsOwed(desk, write, stop);
    if (fault == LineFault::kLost) {
      WaitBeforeReopening(desk);
    } else {
      // The time-out itself was the wait.
      desk.terminal.present(desk.console);
      QuitIfF10Pressed(desk);
    }
    std::optional<LineResult> result;
    try {
      result = TryToStop(desk, write, origin, stop);
    } catch (const DeskError&) {
      // The device is refused (missing, in use, no serial line): not back yet.
    }
    if (result && result->done()) break;
    fault = result ? FaultOf(*result) : LineFault::kLost;
    // A time-out: the line is there, only slow, and stays open.
    if (fault == LineFault::kLost) line.closeChannel();
    // Not back yet is no new fault.
    if (result) TraceFault(desk, fault);
    RefuseResumeWhileLost(desk, fault, resumeRefused);
  }
  desk.link.unsentTail.forget();
  notice.hide(desk.console);
  TraceEvent(desk, "line-back");
}

}  // namespace

void RepeatUntilLineAnswers(LinkDesk& desk, const std::function<LineResult()>& step,
                            const WriteInProgress* write) {
  const std::string origin(desk.trace.cause());
  for (bool again = false;; again = true) {
    LineResult result;
    {
      std::optional<TraceCause> retry;
      if (again) retry.emplace(desk, "retry", origin);
      result = step();
    }
    // While the desk ends, nothing is waited for: the way out notes what did not go out.
    if (result.done() || desk.link.quitting) return;
    const LineFault fault = FaultOf(result);
    ++desk.link.lineFaults;
    TraceFault(desk, fault);
    ErrorHandlerRunning handling(desk.events);
    AwaitLineAnswer(desk, write, fault);
  }
}
