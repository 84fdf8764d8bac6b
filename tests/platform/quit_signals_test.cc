// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/precise_wait.h"

namespace {

// Each case runs in a child of its own: the handlers stay installed for the rest of a process.
class QuitSignalsDeathTest : public ::testing::Test {};

TEST_F(QuitSignalsDeathTest, EverySignalThatWouldEndTheProgramIsARequest) {
  const int signals[] = {SIGTERM, SIGINT,  SIGHUP, SIGQUIT, SIGUSR1,   SIGUSR2,  SIGALRM, SIGVTALRM,
                         SIGPROF, SIGXCPU, SIGIO,  SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMAX};
  for (int signal : signals) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          quit_signals::Install();
          raise(signal);
          std::_Exit(quit_signals::Requested() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(QuitSignalsDeathTest, JobControlAndBrokenPipesAreIgnored) {
  EXPECT_EXIT(
      {
        quit_signals::Install();
        for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGXFSZ}) raise(signal);
        std::_Exit(quit_signals::Requested() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(QuitSignalsDeathTest, ASignalTheCallerIgnoresStaysIgnored) {
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);  // nohup
        quit_signals::Install();
        raise(SIGHUP);
        std::_Exit(quit_signals::Requested() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The signal comes after the desk looked for one and before it waits: the wait must still end
// at once, not at its deadline.
TEST_F(QuitSignalsDeathTest, ASignalJustBeforeTheWaitEndsItAtOnce) {
  EXPECT_EXIT(
      {
        quit_signals::Install();
        precise_wait::Waiter waiter;
        raise(SIGTERM);
        const double deadline = precise_wait::SteadyNow() + 30;
        waiter.untilInputOrDeadline(-1, -1, deadline);
        std::_Exit(precise_wait::SteadyNow() < deadline ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
