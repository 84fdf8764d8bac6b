#include "support/loco_fixture.h"

#include "core/startup.h"
#include "loco/loco_table.h"

void FillShippedLocoTables(Tables& tables) {
  constexpr int16_t kKeys[] = {5, 10, 21, 22, 59, 14, 74, 16, 39, 26};
  constexpr int16_t kDial[][2] = {{67, 22}, {66, 21}, {66, 20}, {67, 19}, {68, 19},
                                  {69, 18}, {70, 18}, {71, 18}, {72, 18}, {73, 19},
                                  {74, 19}, {75, 20}, {75, 21}, {74, 22}};
  for (int i = 1; i <= 10; ++i) tables.locoKeys[i] = kKeys[i - 1];
  for (int i = 1; i <= 14; ++i) {
    tables.dialColumn[i] = kDial[i - 1][0];
    tables.dialRow[i] = kDial[i - 1][1];
  }
}

void LocoFixture::startDesk(Settings settings) {
  create(std::move(settings));
  FillShippedLocoTables(desk->tables);
  auto status = RunGuarded(*desk, [&] { StartUp(*desk); });
  ASSERT_FALSE(status.has_value()) << "start-up ended the desk";
}

void LocoFixture::createWithDefaults() {
  create();
  FillShippedLocoTables(desk->tables);
  ApplyLocoDefaults(*desk);
}

std::vector<int> LocoFixture::dial() const {
  std::vector<int> codes;
  for (int position = 1; position <= 14; ++position) {
    codes.push_back(code(desk->tables.dialRow[position], desk->tables.dialColumn[position]));
  }
  return codes;
}

std::vector<int> LocoFixture::dialShowing(int step) {
  std::vector<int> codes;
  for (int position = 1; position <= 14; ++position) codes.push_back(position <= step ? 178 : 176);
  return codes;
}

std::vector<std::vector<uint8_t>> LocoFixture::commandsSince(size_t mark) const {
  std::vector<std::vector<uint8_t>> commands;
  for (size_t i = mark; i < fake.writes().size(); ++i) commands.push_back(fake.writes()[i].bytes);
  return commands;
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
    if (generation != observers_) return;
    observe();
    observeFrom(generation, observe);
  });
}

void LocoFixture::nextReadingAt(double seconds) {
  fake.setTimeOfDay(seconds - FakePlatform::kReadStep);
}
