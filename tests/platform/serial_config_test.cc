// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"

namespace {

// Checks how a configuration text becomes SerialSettings, and that a malformed text ends in a
// DeskError. The expected values start from one base, COM1 at 2400 baud with no parity, 8 data
// bits and 2 stop bits, and the tests change single fields of it. Fields not set here keep the
// defaults of SerialSettings, so the whole-struct comparisons also cover the waits a text leaves
// out.
SerialSettings Expected(int ctsTimeoutMs) {
  SerialSettings s;
  s.port = "COM1";
  s.baud = 2400;
  s.parity = Parity::kNone;
  s.dataBits = 8;
  s.stopBits = 2;
  s.ctsTimeoutMs = ctsTimeoutMs;
  return s;
}

TEST(SerialConfigTest, TheDesksTwoConfigurations) {
  // The first is used only while GO is sent and leaves CTS unchecked; the second waits 10 s.
  EXPECT_EQ(ParseSerialConfiguration("com1:2400,n,8,2,cs0000"), Expected(0));
  EXPECT_EQ(ParseSerialConfiguration("COM1:2400,N,8,2,cs10000"), Expected(10000));
}

TEST(SerialConfigTest, WhatTheTextsLeaveOutIsFixed) {
  const SerialSettings s = ParseSerialConfiguration("COM1:2400,N,8,2,cs10000");
  EXPECT_TRUE(s.raiseRts);
  EXPECT_EQ(s.dsrTimeoutMs, 1000);
  EXPECT_EQ(s.carrierDetectTimeoutMs, 0);
  EXPECT_EQ(s.openTimeoutMs, 10000);
}

TEST(SerialConfigTest, OtherValidTexts) {
  struct Case {
    std::string text;
    SerialSettings expected;
  };
  SerialSettings odd7 = Expected(0);
  odd7.port = "COM2";
  odd7.baud = 9600;
  odd7.parity = Parity::kOdd;
  odd7.dataBits = 7;
  odd7.stopBits = 1;
  SerialSettings even = Expected(0);
  even.parity = Parity::kEven;
  SerialSettings longWaits = Expected(500);
  longWaits.dsrTimeoutMs = 2000;
  longWaits.carrierDetectTimeoutMs = 3000;
  // No text names this wait. The value is ten times the longer of ds2000 and cd3000, just as the
  // usual 10000 is ten times the DSR wait of 1000; cs500 plays no part.
  longWaits.openTimeoutMs = 30000;
  const std::vector<Case> cases = {
      {"com2:9600,o,7,1", odd7},
      {"Com1:2400,E,8,2", even},
      {"COM1:2400,N,8,2,CS500,ds2000,Cd3000", longWaits},
      {"COM1:2400,N,8,2", Expected(0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSerialConfiguration(c.text), c.expected) << c.text;
  }
}

TEST(SerialConfigTest, MalformedTextsAreAFaultOfTheProgram) {
  const std::vector<std::string> texts = {
      "",
      "COM1",
      "LPT1:2400,N,8,2",
      "COM:2400,N,8,2",
      "COMx:2400,N,8,2",
      "COM1:2400,N,8",
      "COM1:,N,8,2",
      "COM1:0,N,8,2",
      "COM1:24OO,N,8,2",
      "COM1:2400,X,8,2",
      "COM1:2400,N,9,2",
      "COM1:2400,N,8,3",
      "COM1:2400,N,8,2,cs",
      "COM1:2400,N,8,2,cs-1",
      "COM1:2400,N,8,2,cs70000",
      "COM1:2400,N,8,2,xx100",
      "COM1:2400,N,8,2,cs100,",
      " COM1:2400,N,8,2",
  };
  for (const std::string& text : texts) {
    try {
      ParseSerialConfiguration(text);
      // Reached only when the parser returns normally. It records a failure without throwing, so
      // the remaining texts are still tried.
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const DeskError& e) {
      EXPECT_EQ(e.number(), error::kIllegalFunctionCall) << text;
    }
  }
}

}  // namespace
