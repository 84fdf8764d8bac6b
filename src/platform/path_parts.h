// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

/// The folder a file named `path` lies in: "." for a bare name, "/" for one at the root.
std::string FolderOf(const std::string& path);
/// The last part of `path`, the file's own name.
std::string NameOf(const std::string& path);
