// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a state file. What is refused must say why; what is read must write back
// to what reads the same, and a desk started from it draws and keeps to its tables: start-up
// sends only GO twice, every state taken over is one its element's kind has, and every key
// pressed afterwards keeps the desk's rules. Aborts otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "desk/desk.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "station/element_kinds.h"
#include "station/state_file.h"
#include "support/desk_invariants.h"

namespace {

constexpr std::string_view kSomeKeys = "0123456789";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "state file fuzzer: %s\n", what);
  std::abort();
}

void CheckTakenOver(const Desk& desk) {
  for (const DrivenArea& area : desk.station.areas) {
    for (size_t key = 0; key < area.elements.size(); ++key) {
      const ElementKind* kind = KindOfType(area.elements[key].elementType);
      const std::optional<int16_t> line = area.lineStates[key];
      if (!line) continue;
      if (kind == nullptr || StateOf(*kind, *line) == nullptr) Fail("a state its kind lacks");
      if (area.elementStates[key] != *line) Fail("a state drawn that is not the one taken over");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = ReadStateFile(text);
  if (const auto* problem = std::get_if<StateFileProblem>(&read)) {
    if (problem->message.empty()) Fail("a file refused without a reason");
    if (problem->line < 0 || problem->column < 0) Fail("a problem at no place");
    return 0;
  }
  const StateFile& file = std::get<StateFile>(read);
  const auto again = ReadStateFile(WriteStateFile(file));
  if (!std::holds_alternative<StateFile>(again) || std::get<StateFile>(again) != file) {
    Fail("what was read does not write back to the same");
  }

  Settings settings;
  settings.interfaceSwitch = true;
  settings.interfaceDevice = "/dev/fake";
  settings.stateFile = "fuzz.state";
  settings.rememberedStates = std::make_shared<const StateFile>(file);
  ProbingPlatform platform;
  platform.invariants.abortOnViolation = true;
  Desk desk(platform, platform, settings);
  platform.invariants.watch(desk);
  if (RunGuarded(desk, [&] { StartUp(desk); })) Fail("the start-up ended");
  if (platform.writes().size() != 2) Fail("the start-up sent more than GO twice");
  CheckTakenOver(desk);
  for (const char key : kSomeKeys) {
    platform.press(std::string(1, key));
    const std::optional<int> status = RunGuarded(desk, [&] {
      while (MainLoopPass(desk) || desk.events.anyReady() || platform.keysWaiting() ||
             !desk.keyboard.waiting.empty()) {
      }
    });
    if (status) Fail("a key ended the desk");
  }
  CheckTakenOver(desk);
  return 0;
}
