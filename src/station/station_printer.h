// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "station/station.h"

/// `station` as a layout file, with comments that explain every field: what
/// `stellpult --print-layout` writes for the built-in station, the starting point for one's own.
/// Loading the text gives the same station again.
std::string PrintLayout(const Station& station);
