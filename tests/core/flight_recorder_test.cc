// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/flight_recorder.h"

#include <gtest/gtest.h>

#include <string>

#include "core/desk_core.h"
#include "support/fake_platform.h"
#include "support/trace_lines.h"

namespace {

// Checks the one line that TraceStart writes for desks with different settings. Each case builds
// its own platform, trace and desk, attaches the trace and then calls TraceStart; the start of the
// line is compared with its time masked, the end with the interface and layout of the case.
TEST(TraceStartTest, TellsTheInterfaceAndTheLayoutTheDeskRunsWith) {
  struct Case {
    bool interface;
    std::string layout;
    std::string expected;
  };
  // An empty layout name is told as "built-in", and a desk without an interface as "none". The
  // last case has quotes in the file name, which must come out escaped to keep the line valid
  // JSON.
  const Case cases[] = {
      {false, "", R"("interface": "none", "monitor": true, "layout": "built-in"})"},
      {true, "", R"("interface": "/dev/fake", "monitor": true, "layout": "built-in"})"},
      {false, "my \"station\".toml",
       R"("interface": "none", "monitor": true, "layout": "my \"station\".toml"})"},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    RecordingTrace trace;
    Settings settings;
    if (c.interface) {
      settings.interfaceSwitch = true;
      settings.interfaceDevice = "/dev/fake";
    }
    settings.layoutFile = c.layout;
    DeskCore desk(fake, settings);
    desk.trace.attach(trace, fake.steadyNow(), "9.9");
    TraceStart(desk);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_TRUE(WithoutTime(trace.lines[0])
                    .starts_with(R"({"t": _, "event": "start", "version": "9.9", )"
                                 R"("wall-clock": "2026-12-24T10:00:00.000Z", )"))
        << trace.lines[0];
    EXPECT_TRUE(trace.lines[0].ends_with(c.expected)) << trace.lines[0];
  }
}

}  // namespace
