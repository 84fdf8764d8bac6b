// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/error_handling.h"

#include "core/errors.h"
#include "desk/desk.h"
#include "desk/error_end.h"

// Turns the two exceptions that end the desk into its exit status; an exception of another type
// passes to the caller.
std::optional<int> RunGuarded(Desk& desk, const std::function<void()>& body) {
  try {
    body();
    return std::nullopt;
  } catch (const ProgramEnd& end) {
    desk.line.closeChannel();
    return end.exitStatus;
  } catch (const DeskError& error) {
    return ErrorEnd(desk, error);
  }
}
