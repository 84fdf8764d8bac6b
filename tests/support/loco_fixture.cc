// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/loco_fixture.h"

#include "loco/loco_table.h"

// Starts or merely creates a desk for locomotive tests, reads its dial back as codes and runs test
// code at service points. The hooks rest on one-shot callbacks of the fake platform, which
// register themselves again after each service point. One kind ends once its condition has held,
// the other when observation is stopped.
void LocoFixture::startDesk(Settings settings) {
  start(std::move(settings));
}

void LocoFixture::createWithDefaults() {
  create();
  ApplyLocoDefaults(*desk);
}

std::vector<int> LocoFixture::dial() const {
  std::vector<int> codes;
  for (int position = 1; position <= 14; ++position) {
    codes.push_back(
        code(desk->station.tables.dialRow[position], desk->station.tables.dialColumn[position]));
  }
  return codes;
}

std::vector<int> LocoFixture::dialShowing(int step) {
  std::vector<int> codes;
  for (int position = 1; position <= 14; ++position) codes.push_back(position <= step ? 178 : 176);
  return codes;
}

void LocoFixture::whenFirst(std::function<bool()> condition, std::function<void()> action) {
  fake.afterServicePoints(1, [this, condition, action] {
    if (condition()) {
      action();
    } else {
      whenFirst(condition, action);
    }
  });
}

void LocoFixture::atEveryServicePoint(std::function<void()> observe) {
  observeFrom(observers_, std::move(observe));
}

void LocoFixture::observeFrom(int generation, std::function<void()> observe) {
  fake.afterServicePoints(1, [this, generation, observe] {
    // stopObserving() raises observers_, so a callback still pending, say generation 0 against 1,
    // ends here without registering again.
    if (generation != observers_) return;
    observe();
    observeFrom(generation, observe);
  });
}

void LocoFixture::nextReadingAt(double seconds) {
  // A reading first moves the clock on by kReadStep, so it is set that much early.
  fake.setTimeOfDay(seconds - FakePlatform::kReadStep);
}
