// SPDX-License-Identifier: GPL-3.0-or-later
// Any channel configuration text gives line settings or error 5, and the settings it gives are
// ones a serial line can have.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/errors.h"
#include "platform/serial_config.h"

namespace {

[[noreturn]] void Broken(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const SerialSettings s = ParseSerialConfiguration(text);
    if (s.port.size() < 4 || s.port.compare(0, 3, "COM") != 0) Broken("bad port", text);
    if (s.baud < 1 || s.dataBits < 5 || s.dataBits > 8 || s.stopBits < 1 || s.stopBits > 2)
      Broken("line settings out of range", text);
    if (s.ctsTimeoutMs < 0 || s.dsrTimeoutMs < 0 || s.carrierDetectTimeoutMs < 0 ||
        s.openTimeoutMs < 0)
      Broken("negative time-out", text);
  } catch (const DeskError& e) {
    if (e.number() != error::kIllegalFunctionCall) Broken("an error other than 5", text);
  }
  return 0;
}
