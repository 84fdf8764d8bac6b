// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/rate_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sim {

namespace {

struct Arrival {
  double t;
  size_t bytes;
};

struct RateCase {
  const char* what;
  std::vector<Arrival> arrivals;
  std::vector<long> reported;  ///< the rates reported, rounded, in order
};

std::vector<Arrival> Steady(double from, double to, double every, size_t bytes) {
  std::vector<Arrival> arrivals;
  for (int i = 0; from + i * every < to + 1e-9; ++i) arrivals.push_back({from + i * every, bytes});
  return arrivals;
}

std::vector<Arrival> Then(std::vector<Arrival> first, const std::vector<Arrival>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

void PrintTo(const RateCase& c, std::ostream* out) {
  *out << c.what;
}

class RateWatchTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateWatchTest, ReportsOnlyWhatALineCouldNotCarry) {
  RateWatch watch;
  std::vector<long> reported;
  for (const Arrival& a : GetParam().arrivals) {
    if (const std::optional<double> rate = watch.count(a.bytes, a.t)) {
      reported.push_back(std::lround(*rate));
    }
  }
  EXPECT_EQ(reported, GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, RateWatchTest,
    ::testing::Values(
        // A paste of fifteen keys at the desk: thirty bytes at once, then a route's pulses.
        RateCase{"desk burst", Then({{0.0, 30}}, Steady(0.2, 3.0, 0.2, 2)), {}},
        // A full line: one byte every 11 bit times, for three seconds.
        RateCase{"line at its limit", Steady(0.0, 3.0, 11.0 / 2400.0, 1), {}},
        // Far more in one moment than a second of line carries, but over no second at all.
        RateCase{"one big write, then quiet", {{0.0, 4000}, {5.0, 2}}, {}},
        RateCase{"flood, reported once", Steady(0.0, 3.0, 0.01, 40), {4000}},
        // The quiet second between the floods ends the first.
        RateCase{"two floods with quiet between",
                 Then(Then(Steady(0.0, 1.0, 0.1, 500), {{2.0, 1}, {3.0, 1}}),
                      Steady(3.1, 4.5, 0.1, 500)),
                 {5000, 5000}}),
    [](const auto& test) {
      std::string name = test.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace

}  // namespace sim
