// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>
#include <time.h>

#include <optional>
#include <string>
#include <vector>

#include "link/serial_line.h"

/// Where the kernel tells what a device is. The machine's own files in the desk; a test names
/// a folder and files of its own, so that no test has to read a real console or adapter. Only
/// code can set them: no option or environment variable switches a refusal off.
struct KernelFacts {
  /// The sysfs tree: /sys/dev/char/MAJOR:MINOR leads to a device and its USB ancestors.
  std::string sysFolder = "/sys";
  /// The active consoles, a device number "MAJOR:MINOR" at the end of each line.
  std::string consoleList = "/proc/consoles";
  /// The file locks held, as the kernel lists them.
  std::string lockList = "/proc/locks";
};

/// One symbolic link on the way from a name to its device, as it was when last seen.
struct LinkStamp {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
};

/// What the line was when it was last seen working: enough to tell it, after a loss, from
/// another device that has come under its name meanwhile.
struct LineIdentity {
  dev_t device = 0;
  bool pseudoTerminal = false;
  /// The symbolic links from the name to the device, the name's own first; none for a device
  /// named directly.
  std::vector<LinkStamp> links;
  /// The USB adapter: vendor, product and serial number, or its port where it has none; empty
  /// where the kernel tells nothing (a built-in port, a pseudo-terminal).
  std::string adapter;
};

/// The identity of `device`, the line open under `name`.
LineIdentity IdentifyLine(const std::string& name, dev_t device, const KernelFacts& facts);

/// The links on the way from `name` to what it names, the name's own first.
std::vector<LinkStamp> LinksOf(const std::string& name);

/// The USB adapter behind the character device `device`, as sysfs under `sysFolder` tells it:
/// "vendor:product serial S", or "vendor:product at port P" for one without a serial number;
/// empty for a device with no USB ancestor.
std::string AdapterIdentity(dev_t device, const std::string& sysFolder);

/// The device numbers of the consoles listed in `consoleList`; none when it cannot be read.
std::vector<dev_t> ActiveConsoles(const std::string& consoleList);

/// Whether some process holds a lock on the file at `path`, as `lockList` tells, without taking
/// one: a simulator starting at this moment must find its lock free.
bool LockHeld(const std::string& path, const std::string& lockList);

/// Why what `name` leads to now is not the line `lastWorking`, which was lost (`lostAs`: how),
/// decided before anything is opened; nothing when it may be the line come back. A
/// pseudo-terminal comes back only through a link renewed since (its simulator or bridge
/// started again), and not where the lock beside the link is free; an adapter the kernel
/// identifies only as itself; any other device by its name.
std::optional<LineResult> NotTheLostLine(const std::string& name, const LineIdentity& lastWorking,
                                         NotTheLine lostAs, const KernelFacts& facts);
