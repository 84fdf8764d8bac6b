// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A medium the test controls: it can hold every write until released, and fail the next few.
struct Medium {
  // Guards the fields below, which the test and the writer's thread share.
  std::mutex mutex;
  // Serves two waits, the test's for a started write and the writer's for the release, so both
  // sides use notify_all.
  std::condition_variable changed;
  std::vector<std::string> lines;
  bool stuck = false;
  // Counts writes on entry, including those that are held or will fail.
  int writesStarted = 0;
  int failing = 0;

  void release() {
    std::lock_guard lock(mutex);
    stuck = false;
    changed.notify_all();
  }
  void awaitWritesStarted(int count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return writesStarted >= count; });
  }
};

class FakeOutput : public TraceOutput {
 public:
  explicit FakeOutput(std::shared_ptr<Medium> medium) : medium_(std::move(medium)) {}
  bool writeWhole(std::string_view text) override {
    std::unique_lock lock(medium_->mutex);
    ++medium_->writesStarted;
    // The outcome is settled before the wait: a write already held here still succeeds when the
    // test raises `failing` afterwards.
    const bool fails = medium_->failing > 0;
    if (fails) --medium_->failing;
    // Told before the wait below, or awaitWritesStarted would never see a write that is stuck.
    medium_->changed.notify_all();
    medium_->changed.wait(lock, [&] { return !medium_->stuck; });
    if (fails) return false;
    medium_->lines.emplace_back(text);
    return true;
  }

 private:
  std::shared_ptr<Medium> medium_;
};

constexpr double kPatience = 30;  // only a broken writer needs it

class TraceWriterTest : public ::testing::Test {
 protected:
  std::unique_ptr<TraceWriter> Writer(size_t queueLines = TraceWriter::kDefaultQueueLines) {
    return std::make_unique<TraceWriter>(std::make_unique<FakeOutput>(medium_), queueLines);
  }
  // Copies the lines under the lock, as the thread may still be adding to them.
  std::vector<std::string> Written() {
    std::lock_guard lock(medium_->mutex);
    return medium_->lines;
  }
  // Shared with each FakeOutput, so the medium outlives the fixture if a thread is still inside a
  // write.
  std::shared_ptr<Medium> medium_ = std::make_shared<Medium>();
};

TEST_F(TraceWriterTest, WritesEachLineWithItsLineEndInOrder) {
  auto writer = Writer();
  writer->writeLine(0.5, "{\"a\": 1}");
  writer->writeLine(0.6, "{\"b\": 2}");
  writer->close(kPatience);
  EXPECT_EQ(Written(), (std::vector<std::string>{"{\"a\": 1}\n", "{\"b\": 2}\n"}));
  EXPECT_EQ(writer->linesLost(), 0u);
}

TEST_F(TraceWriterTest, AStuckMediumNeverHoldsTheCallerAndTheGapIsNotedWhereItIs) {
  auto writer = Writer(2);
  medium_->stuck = true;
  writer->writeLine(1, "one");
  medium_->awaitWritesStarted(1);  // "one" is in the stuck write, the queue is empty
  // The queue holds two lines: "two" and "three" fit, "four" and "five" are dropped, and "six"
  // after them makes three lost. The note follows "three", where the gap is, and carries time 2,
  // not the 3 of "six".
  for (const char* line : {"two", "three", "four", "five"}) writer->writeLine(2, line);
  writer->writeLine(3, "six");
  EXPECT_EQ(writer->linesLost(), 3u);
  medium_->release();
  writer->close(kPatience);
  EXPECT_EQ(Written(),
            (std::vector<std::string>{"one\n", "two\n", "three\n",
                                      R"({"t": 2.000000, "event": "trace-lost", "lines": 3})"
                                      "\n"}));
}

TEST_F(TraceWriterTest, FailedWritesAreCountedAndNotedOnceTheMediumTakesWritesAgain) {
  auto writer = Writer();
  medium_->stuck = true;
  writer->writeLine(1, "one");
  medium_->awaitWritesStarted(1);
  {
    // "one" is already held in its write, so the three failures fall on the writes after it.
    std::lock_guard lock(medium_->mutex);
    medium_->failing = 3;  // "two", the first try of the note, "three"
  }
  writer->writeLine(2, "two");
  writer->writeLine(3, "three");
  writer->writeLine(4, "four");
  medium_->release();
  writer->close(kPatience);
  // Three writes fail but only two lines are lost: the failed note is not counted, and its next
  // try reports both lines at once, ahead of "four".
  EXPECT_EQ(writer->linesLost(), 2u);
  EXPECT_EQ(Written(),
            (std::vector<std::string>{"one\n",
                                      R"({"t": 3.000000, "event": "trace-lost", "lines": 2})"
                                      "\n",
                                      "four\n"}));
}

TEST_F(TraceWriterTest, CloseGivesUpOnAStuckMediumAfterItsPatience) {
  auto writer = Writer();
  medium_->stuck = true;
  writer->writeLine(1, "one");
  medium_->awaitWritesStarted(1);
  // The medium is still stuck, so the close can return only by running out of patience.
  writer->close(0.01);
  // Nothing is asserted from here on: the test passes if neither this call nor the destruction
  // hangs or crashes.
  writer->writeLine(2, "after the end");
  writer.reset();  // the thread still sits in its write and keeps what it needs
  medium_->release();
}

}  // namespace
