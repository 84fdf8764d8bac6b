#include "core/error_handling.h"

#include "core/desk.h"
#include "core/errors.h"
#include "core/halt.h"
#include "core/keyboard.h"

namespace {

class ErrorHandlerRunning {
 public:
  explicit ErrorHandlerRunning(EventService& events) : events_(events) {
    events_.setHandlingError(true);
  }
  ~ErrorHandlerRunning() { events_.setHandlingError(false); }

 private:
  EventService& events_;
};

void HandleHandshakeTimeout(Desk& desk) {
  ShowHaltMessage(desk);
  desk.runningFlag = 0;
  desk.platform.present(desk.console);
  DetectEvents(desk);
  if (!desk.events.take(EventId::kF10)) return;
  // The operator wants out while the interface stays silent. If F10's own STOP is the step
  // that fails, it gets this one more attempt; otherwise F10 runs now.
  desk.link.quitting = true;
  if (!desk.events.running(EventId::kF10)) QuitDesk(desk);
}

}  // namespace

void RepeatUntilLineAnswers(Desk& desk, const std::function<void()>& step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const HandshakeTimeout&) {
      if (desk.link.quitting) return;
    }
    ErrorHandlerRunning handling(desk.events);
    HandleHandshakeTimeout(desk);
  }
}
