// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/line_recovery.h"

#include <cstddef>

#include "core/desk.h"
#include "core/errors.h"
#include "core/halt.h"
#include "core/keyboard.h"
#include "link/command_monitor.h"
#include "link/commands.h"
#include "link/lost_line_notice.h"

namespace {

// The adapter is looked for again this often while the line is gone.
constexpr double kReopenInterval = 0.5;

enum class LineFault { kTimeout, kLost };

// The operator wants out while the interface stays silent or is gone. If F10's own STOP is the
// step that fails, it gets this one more attempt; otherwise F10 runs now.
void QuitIfF10Pressed(Desk& desk) {
  DetectEvents(desk);
  if (!desk.events.take(EventId::kF10)) return;
  desk.link.quitting = true;
  if (!desk.events.running(EventId::kF10)) QuitDesk(desk);
}

void HandleHandshakeTimeout(Desk& desk) {
  ShowHaltMessage(desk);
  desk.runningFlag = 0;
  desk.terminal.present(desk.console);
  QuitIfF10Pressed(desk);
}

void WaitBeforeReopening(Desk& desk) {
  Terminal& terminal = desk.terminal;
  const double deadline = terminal.steadySeconds() + kReopenInterval;
  for (;;) {
    terminal.present(desk.console);
    QuitIfF10Pressed(desk);
    if (desk.link.quitting || terminal.steadySeconds() >= deadline) return;
    terminal.waitForKeyOrDeadline(deadline);
  }
}

void EchoStop(Desk& desk) {
  if (!desk.settings.monitorSwitch) return;
  const CursorPosition remembered = desk.console.cursor();
  const Command stop = StopCommand();
  for (uint8_t byte : stop.view()) EchoByte(desk, byte);
  desk.console.restoreCursor(remembered);
}

// The interface still holds the first byte of a half-sent command and takes the next byte on
// the line as its partner: the rest must go before anything else.
bool HalfSent(const WriteInProgress* write) {
  return write && write->sent > 0 && write->sent < write->bytes.size();
}

// What the interface still needs before the next command can be read right: the rest of a
// half-sent command, or of a half-sent STOP. F10 pressed meanwhile sends it before its own STOP.
void NoteWhatTheLineIsOwed(Desk& desk, const WriteInProgress* write, const Command& stop,
                           size_t stopSent) {
  UnsentTail& owed = desk.link.unsentTail;
  owed.forget();
  if (HalfSent(write)) {
    owed.owe(write->bytes, write->sent);
  } else if (stopSent > 0 && stopSent < stop.size) {
    owed.owe(stop.view(), stopSent);
  }
}

// The layout ran unattended while the line was gone: once the device answers, STOP goes out
// before anything else but the rest of a half-sent command. The halt stays in force until F2.
void AwaitLineReturn(Desk& desk, const WriteInProgress* write) {
  ShowHaltMessage(desk);
  desk.runningFlag = 0;
  // Stays on the last picture when the desk ends meanwhile: it tells why no STOP went out.
  LostLineNotice notice;
  notice.show(desk.console);
  SerialLine& line = desk.line;
  line.closeChannel();
  const Command stop = StopCommand();
  size_t stopSent = 0;
  bool stopEchoed = false;
  for (;;) {
    NoteWhatTheLineIsOwed(desk, write, stop, stopSent);
    WaitBeforeReopening(desk);
    if (desk.link.quitting) return;  // F10 again during F10's own STOP: give the line up
    size_t* progress = &stopSent;
    try {
      if (!line.channelIsOpen()) line.openChannel(desk.link.openConfiguration);
      if (HalfSent(write)) {
        progress = &write->sent;
        line.writeChannel(write->bytes.subspan(write->sent));
        write->sent = write->bytes.size();
        progress = &stopSent;
      }
      if (!stopEchoed) EchoStop(desk);
      stopEchoed = true;
      line.writeChannel(stop.view().subspan(stopSent));
      desk.link.unsentTail.forget();
      notice.hide(desk.console);
      return;
    } catch (const HandshakeTimeout& timeout) {
      *progress += timeout.bytesSent();  // the line is back, only slow: keep it open
    } catch (const LineLost& lost) {
      *progress += lost.bytesSent();
      line.closeChannel();
    } catch (const DeskError&) {
      line.closeChannel();  // not back yet
    }
  }
}

}  // namespace

void RepeatUntilLineAnswers(Desk& desk, const std::function<void()>& step,
                            const WriteInProgress* write) {
  for (;;) {
    LineFault fault = LineFault::kTimeout;
    try {
      step();
      return;
    } catch (const HandshakeTimeout&) {
      if (desk.link.quitting) return;
    } catch (const LineLost&) {
      if (desk.link.quitting) return;
      fault = LineFault::kLost;
    }
    ErrorHandlerRunning handling(desk.events);
    if (fault == LineFault::kLost) {
      AwaitLineReturn(desk, write);
      if (desk.link.quitting) return;
    } else {
      HandleHandshakeTimeout(desk);
    }
  }
}
