// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scheduler_slice.h"

#include <linux/sched.h>
#include <linux/sched/types.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace {

// The shortest slice the kernel grants; the desk's way from a key to the line takes a fraction
// of it.
constexpr uint64_t kSliceNanoseconds = 100'000;

}  // namespace

void RequestShortSchedulerSlice() {
  sched_attr attributes{};
  if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0) return;
  if (attributes.sched_policy != SCHED_NORMAL) return;
  attributes.sched_runtime = kSliceNanoseconds;
  attributes.sched_flags = 0;  // policy and nice as read
  syscall(SYS_sched_setattr, 0, &attributes, 0);
}
