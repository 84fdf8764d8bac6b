// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/faulting_terminal.h"

#include <sys/mman.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>

#include "core/errors.h"

namespace {

// Each frame keeps its array, so the compiler can neither drop nor merge the recursion; the
// limit, never reached, is read at run time.
volatile int gDepthLimit = 1 << 30;
int Overflow(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth >= gDepthLimit) return 0;
  return Overflow(depth + 1) + frame[0];
}

[[noreturn]] void Fail(const std::string& how) {
  if (how == "stack") Overflow(0);
  if (how == "abort") std::abort();
  if (how == "terminate") std::terminate();
  if (how == "exception") throw std::logic_error("a fault of the desk's own logic");
  if (how == "error") RaiseError(error::kOverflow, ErrorModule::kCore, 0, "raised by the test");
  // A page that may be read but not written: no sanitizer takes the write for its own error.
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
  std::abort();
}

}  // namespace

FaultingTerminal::FaultingTerminal() {
  const char* fault = std::getenv("STELLPULT_TEST_FAULT");
  fault_ = fault != nullptr ? fault : "segv";
}

std::unique_ptr<TerminalPlatform> MakeDeskTerminal() {
  return std::make_unique<FaultingTerminal>();
}

std::optional<KeyText> FaultingTerminal::nextKeyPress() {
  std::optional<KeyText> key = TerminalPlatform::nextKeyPress();
  if (key == KeyText("!")) Fail(fault_);
  return key;
}
