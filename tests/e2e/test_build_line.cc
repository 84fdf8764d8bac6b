// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/test_build_line.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>

// Reads the replacement time-out once, when the line is built, and swaps it into the configuration
// text at each openChannel before the base class sees that text. MakeDeskLine hands this class out
// as a plain InterfaceLine, so its caller needs no change.
TestBuildLine::TestBuildLine(std::string interfaceDevice, TerminalPlatform& terminal,
                             std::optional<DeviceHandle> checkedDevice)
    : InterfaceLine(std::move(interfaceDevice), terminal, std::move(checkedDevice)) {
  // Unset, the variable leaves the member empty, which WithCtsTimeout takes as "change nothing".
  if (const char* value = std::getenv("STELLPULT_TEST_CTS_MS")) ctsMilliseconds_ = value;
}

std::unique_ptr<InterfaceLine> MakeDeskLine(std::string interfaceDevice, TerminalPlatform& terminal,
                                            std::optional<DeviceHandle> checkedDevice) {
  return std::make_unique<TestBuildLine>(std::move(interfaceDevice), terminal,
                                         std::move(checkedDevice));
}

LineResult TestBuildLine::openChannel(std::string_view configuration) {
  return InterfaceLine::openChannel(WithCtsTimeout(configuration, ctsMilliseconds_));
}

std::string WithCtsTimeout(std::string_view configuration, const std::string& milliseconds) {
  std::string text(configuration);
  if (milliseconds.empty()) return text;
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Lowering works byte for byte, so a position found in the copy holds in the original: with
  // "300", ",CS10000,DS0" becomes ",CS300,DS0".
  const size_t option = lower.find(",cs");
  if (option == std::string::npos) return text;
  const size_t first = option + 3;
  size_t end = first;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  // Without digits after ",cs" the value is empty and passes for zero below, so the text stays
  // unchanged.
  const std::string value = text.substr(first, end - first);
  // Zero means no CTS check, which stays as it is.
  if (value.find_first_not_of('0') == std::string::npos) return text;
  return text.replace(first, end - first, milliseconds);
}
