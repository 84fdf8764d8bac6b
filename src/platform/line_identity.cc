// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_identity.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// As the kernel follows them; a longer chain is a loop.
constexpr int kMostLinks = 40;

// Unix98 pseudo-terminal followers, /dev/pts/N.
bool IsPseudoTerminal(dev_t device) {
  // The eight majors 136 to 143, both ends included, belong to these followers: a device 136:3
  // passes and 4:64, a built-in serial port, does not.
  return major(device) >= 136 && major(device) <= 143;
}

// Gives an empty string for a file that cannot be opened as well as for an empty one.
// AdapterIdentity relies on this to pass over folders without the attribute it asks for.
std::string ReadFirstLine(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// Path, device and inode are not enough, since a file system may give a deleted link's inode
// number to the next one made. The change time, down to the nanosecond, tells a link made anew
// from the old one even when it leads to the same target.
bool SameStamp(const LinkStamp& a, const LinkStamp& b) {
  return a.path == b.path && a.device == b.device && a.inode == b.inode &&
         a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

// Both ends are passed for each list, so chains of different length compare unequal instead of
// being read past the shorter one.
bool SameLinks(const std::vector<LinkStamp>& a, const std::vector<LinkStamp>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameStamp);
}

// A simulator's lock lies beside its link; one that nobody holds was left by a simulator that
// is gone, and the link's pseudo-terminal number may have been given to anyone since.
std::optional<std::string> FreeLockBeside(const std::vector<LinkStamp>& links,
                                          const std::string& lockList) {
  for (const LinkStamp& link : links) {
    const std::string lock = link.path + ".lock";
    struct stat status {};
    // lstat does not follow a link at the lock's place: only a regular file counts as a lock. A
    // link with no such file beside it is no ground for refusal.
    if (lstat(lock.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (!LockHeld(lock, lockList)) return lock;
  }
  return std::nullopt;
}

std::optional<LineResult> NotThePseudoTerminal(const std::string& name,
                                               const LineIdentity& lastWorking, NotTheLine lostAs,
                                               const KernelFacts& facts) {
  const bool becameTerminal = lostAs == NotTheLine::kBecameTerminal;
  const std::string what = becameTerminal
                               ? name +
                                     ": the line became a session's terminal and is not taken "
                                     "back"
                               : name + ": the line, a pseudo-terminal, was lost";
  // Without links there is nothing whose renewal could show that the line came back, so this
  // refusal holds however often the name is tried.
  if (lastWorking.links.empty()) {
    return LineResult::Lost(
        0,
        what +
            "; named by its number, it cannot come back: whatever has that number now is "
            "another program's. Start the desk again on the link the simulator or bridge "
            "renews when it starts (stellpult-sim --link PATH, socat pty,link=PATH)",
        becameTerminal ? lostAs : NotTheLine::kNamedDirectly);
  }
  const std::vector<LinkStamp> links = LinksOf(name);
  if (SameLinks(links, lastWorking.links)) {
    // A dangling link is the simulator or bridge not back yet, as a missing device is.
    struct stat status {};
    // stat follows the whole chain, so it fails when the last target is missing. A line that
    // became a session's terminal is refused even then, as long as its links are unchanged.
    if (!becameTerminal && stat(name.c_str(), &status) != 0) return std::nullopt;
    return LineResult::Lost(0,
                            what +
                                "; its link has not been renewed since, so the pseudo-terminal "
                                "it leads to is another program's: left untouched, until the "
                                "simulator or bridge starts again",
                            becameTerminal ? lostAs : NotTheLine::kLinkNotRenewed);
  }
  if (const auto lock = FreeLockBeside(links, facts.lockList)) {
    return LineResult::Lost(0,
                            name + ": the link was renewed, but nobody holds its lock " + *lock +
                                ": the simulator that made it is gone, and the pseudo-terminal "
                                "it leads to may be anyone's; left untouched",
                            NotTheLine::kLinkOwnerGone);
  }
  return std::nullopt;
}

}  // namespace

// Follows the chain one link at a time, because resolving it in one go would lose the stamps in
// between. Only links in the last part of each path are recorded, not linked folders on the way. A
// missing name or one that is no link gives an empty list.
std::vector<LinkStamp> LinksOf(const std::string& name) {
  std::vector<LinkStamp> links;
  fs::path path = name;
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    links.push_back({path.string(), status.st_dev, status.st_ino, status.st_ctim});
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    // A relative target counts from the link's own folder: /dev/serial/by-id/x leading to
    // ../../ttyUSB0 becomes /dev/serial/by-id/../../ttyUSB0, which the next lstat resolves.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return links;
}

std::string AdapterIdentity(dev_t device, const std::string& sysFolder) {
  std::error_code error;
  const fs::path root = fs::canonical(sysFolder, error);
  if (error) return {};
  const fs::path entry =
      root / "dev" / "char" / (std::to_string(major(device)) + ":" + std::to_string(minor(device)));
  // The entry is itself a link into the device tree. Resolving it makes each parent folder a
  // hardware ancestor, and the loop can stop at root because both paths are canonical.
  fs::path dir = fs::canonical(entry, error);
  if (error) return {};
  // The USB device is the nearest ancestor that tells a vendor and a product; its name is the
  // port path (1-2.3) the adapter sits in.
  for (; dir != root && dir.has_relative_path() && dir != dir.parent_path();
       dir = dir.parent_path()) {
    const std::string vendor = ReadFirstLine(dir / "idVendor");
    const std::string product = ReadFirstLine(dir / "idProduct");
    if (vendor.empty() || product.empty()) continue;
    const std::string serial = ReadFirstLine(dir / "serial");
    const std::string usb = "USB " + vendor + ":" + product;
    // NotTheLostLine compares this text as a whole, so an adapter without a serial number that
    // moves from port 1-2 to 1-3 counts as another device.
    return serial.empty() ? usb + " at port " + dir.filename().string() : usb + " serial " + serial;
  }
  return {};
}

LineIdentity IdentifyLine(const std::string& name, dev_t device, const KernelFacts& facts) {
  return {device, IsPseudoTerminal(device), LinksOf(name),
          AdapterIdentity(device, facts.sysFolder)};
}

std::vector<dev_t> ActiveConsoles(const std::string& consoleList) {
  std::vector<dev_t> consoles;
  std::ifstream file(consoleList);
  for (std::string line; std::getline(file, line);) {
    // "ttyS0                -W- (EC p a)    4:64": the device number comes last.
    const size_t last = line.find_last_of(" \t");
    const std::string number = last == std::string::npos ? line : line.substr(last + 1);
    unsigned int majorNumber = 0;
    unsigned int minorNumber = 0;
    char end = 0;
    // The %c catches anything after the number: "4:64" fills two fields and is taken, "4:64x"
    // fills three and "4" one, and both are skipped.
    if (std::sscanf(number.c_str(), "%u:%u%c", &majorNumber, &minorNumber, &end) == 2) {
      consoles.push_back(makedev(majorNumber, minorNumber));
    }
  }
  return consoles;
}

// Matches the file by device and inode, as the list holds no paths. A missing file or an
// unreadable list gives false, which FreeLockBeside takes as a lock nobody holds.
bool LockHeld(const std::string& path, const std::string& lockList) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  std::ifstream file(lockList);
  for (std::string line; std::getline(file, line);) {
    // "1: FLOCK  ADVISORY  WRITE 17074 fe:00:10952839 0 EOF"; a waiter's line has "->" and
    // holds nothing.
    std::istringstream fields(line);
    std::string number;
    std::string kind;
    fields >> number >> kind;
    if (kind == "->") continue;
    std::string field;
    for (int i = 0; i < 3; ++i) fields >> field;  // mode, access, process
    fields >> field;
    unsigned int majorNumber = 0;
    unsigned int minorNumber = 0;
    unsigned long long inode = 0;
    // Device numbers are hexadecimal here and the inode decimal: fe:00:10952839 is device 254:0,
    // inode 10952839.
    if (std::sscanf(field.c_str(), "%x:%x:%llu", &majorNumber, &minorNumber, &inode) != 3) {
      continue;
    }
    if (majorNumber == major(status.st_dev) && minorNumber == minor(status.st_dev) &&
        inode == status.st_ino) {
      return true;
    }
  }
  return false;
}

// The adapter is checked first, as the stronger evidence; the pseudo-terminal rules apply only
// where none was identified. A line with neither has just its name to go by and is let through.
std::optional<LineResult> NotTheLostLine(const std::string& name, const LineIdentity& lastWorking,
                                         NotTheLine lostAs, const KernelFacts& facts) {
  if (!lastWorking.adapter.empty()) {
    struct stat status {};
    // Not there yet is no other device.
    if (stat(name.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return std::nullopt;
    const std::string adapter = AdapterIdentity(status.st_rdev, facts.sysFolder);
    // An empty answer differs from the recorded adapter too, so a device that sysfs cannot
    // identify is refused as well.
    if (adapter == lastWorking.adapter) return std::nullopt;
    return LineResult::Lost(
        0,
        name + ": another device under this name (" +
            (adapter.empty() ? std::string("one the kernel tells nothing of") : adapter) +
            "; the line was " + lastWorking.adapter +
            "): not the line, left "
            "untouched",
        NotTheLine::kOtherDevice);
  }
  if (lastWorking.pseudoTerminal) return NotThePseudoTerminal(name, lastWorking, lostAs, facts);
  return std::nullopt;
}
