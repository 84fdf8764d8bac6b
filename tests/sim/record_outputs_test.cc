// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/record_outputs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/virtual_serial_line.h"

namespace sim {

namespace {

// Builds the record outputs with a target that leads back to the simulator's own device and checks
// that they refuse. RefusalStatus gives the status of the failure thrown, or 0 when the outputs
// could be opened.
int RefusalStatus(const SimOptions& options, const std::string& device) {
  try {
    RecordOutputs outputs(options, device);
  } catch (const OutputFailure& failure) {
    // The text is checked too, so that another failure cannot pass for this refusal.
    EXPECT_NE(std::string(failure.what()).find("the simulator's own device"), std::string::npos)
        << failure.what();
    return failure.status;
  }
  return 0;
}

// Whatever is written to the device comes out of the line as if the desk had sent it.
TEST(RecordOutputsTest, TheRecordMayNotGoOntoTheSimulatorsOwnDevice) {
  VirtualSerialLine line;
  SimOptions options;
  options.recordPath = line.devicePath();
  EXPECT_EQ(RefusalStatus(options, line.devicePath()), 2);
}

TEST(RecordOutputsTest, TheLogMayNotGoOntoTheSimulatorsOwnDevice) {
  VirtualSerialLine line;
  const int device = open(line.devicePath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(device, 0);
  const int savedStdout = dup(STDOUT_FILENO);
  ASSERT_GE(savedStdout, 0);
  dup2(device, STDOUT_FILENO);
  SimOptions options;
  options.log = true;
  // The status is kept and compared after standard output is restored, because a failure reported
  // before that would go to the device.
  const int status = RefusalStatus(options, line.devicePath());
  dup2(savedStdout, STDOUT_FILENO);
  close(savedStdout);
  close(device);
  EXPECT_EQ(status, 2);
  pollfd readable{line.readDescriptor(), POLLIN, 0};
  // With a timeout of 0 poll returns at once, and 0 means there is nothing to read.
  EXPECT_EQ(poll(&readable, 1, 0), 0) << "nothing was written to the line";
}

// A second simulator on the same record would cut it under the first one's writes. It is refused
// before it changes the file, which is the first one's again once that one has ended.
TEST(RecordOutputsTest, ARecordThatAnotherSimulatorWritesIsRefusedUntouched) {
  VirtualSerialLine line;
  char folder[] = "/tmp/stellpult-record-test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  SimOptions options;
  options.recordPath = std::string(folder) + "/record.jsonl";
  {
    RecordOutputs first(options, line.devicePath());
    first.write("{\"t\": 0.000}", false);
    first.flush();
    try {
      RecordOutputs second(options, line.devicePath());
      ADD_FAILURE() << "the second simulator got the record";
    } catch (const OutputFailure& failure) {
      EXPECT_EQ(failure.status, 1);
      EXPECT_NE(std::string(failure.what()).find("the record of a stellpult-sim that is running"),
                std::string::npos)
          << failure.what();
    }
    std::ifstream in(options.recordPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"t\": 0.000}\n");
  }
  EXPECT_NO_THROW(RecordOutputs again(options, line.devicePath()));
  std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace sim
