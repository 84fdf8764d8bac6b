// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a layout file. A file with errors must say so; a file without must give a
// desk that draws inside its frame and whose every key stays inside the tables: each key is
// pressed on the fake platform, and none may end the desk. Aborts otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/console.h"
#include "desk/desk.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "screen/desk_drawing.h"
#include "station/station_file.h"
#include "support/desk_invariants.h"

namespace {

// Every key the desk knows, in both cases, the colon after the digits and two it ignores.
constexpr std::string_view kEveryKey = "0123456789:QWERTZUIOPqwertzuiopXxYyCcVvASDasdFGHJfghjBK";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "layout fuzzer: %s\n", what);
  std::abort();
}

/// Outside the frame, each area of a station's desk looks like the built-in one, and the frame
/// is whole but for the title of a station of several areas, " name k/n ", from column 3.
void CheckDrawing(const Station& station) {
  static const Console builtin = DrawnDesk(nullptr);
  // A space, at most 30 characters of the name, a space, "k/n" and a space.
  constexpr int kLastTitleColumn = 3 + 1 + 30 + 1 + 3;
  for (size_t area = 0; area < station.areas.size(); ++area) {
    const Console drawn = DrawnDesk(&station, area);
    for (int row = 1; row <= 24; ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        const bool inside = row >= 2 && row <= 11 && column >= 2 && column <= 79;
        const bool title =
            station.areas.size() > 1 && row == 1 && column >= 3 && column <= kLastTitleColumn;
        if (!inside && !title && !(drawn.cell(row, column) == builtin.cell(row, column))) {
          Fail("a station drew outside the inside of its frame");
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LayoutLoad load = ParseLayout(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!load.station) {
    if (load.errors.empty()) Fail("a layout refused without an error");
    return 0;
  }
  if (!load.errors.empty()) Fail("a layout loaded in spite of errors");
  CheckDrawing(*load.station);

  Settings settings;
  settings.interfaceSwitch = true;
  settings.interfaceDevice = "/dev/fake";
  settings.station = std::make_shared<const Station>(std::move(*load.station));
  ProbingPlatform platform;
  platform.invariants.abortOnViolation = true;
  Desk desk(platform, platform, settings);
  platform.invariants.watch(desk);
  if (RunGuarded(desk, [&] { StartUp(desk); })) Fail("the start-up of a loaded layout ended");
  // One key at a time, each run to its end (a route with all its pauses) before the next, in
  // every area; Page Down after each area, round to the first again.
  const auto press = [&](const KeyText& key) {
    platform.press(key);
    const std::optional<int> status = RunGuarded(desk, [&] {
      while (MainLoopPass(desk) || desk.events.anyReady() || platform.keysWaiting() ||
             !desk.keyboard.waiting.empty()) {
      }
    });
    if (status) Fail("a key of a loaded layout ended the desk");
  };
  for (size_t area = 0; area < desk.station.areas.size(); ++area) {
    for (const char key : kEveryKey) press(std::string(1, key));
    press(key::Extended(key::kPageDown));
  }
  if (desk.station.shown != 0) Fail("Page Down after the last area did not show the first");
  return 0;
}
