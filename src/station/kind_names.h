// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

/// The kinds with a second address, by their names in the layout file, as "a, b and c": the
/// layout file's help and its checks name them so.
std::string SecondAddressKindList();
