// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/kind_names.h"

#include <string_view>
#include <vector>

#include "station/element_kinds.h"

// Built from kElementKinds in table order, so a new two-address row joins by itself; now
// "signal-two-address, three-way and three-way-from-left".
std::string SecondAddressKindList() {
  std::vector<std::string_view> names;
  for (const ElementKind& kind : kElementKinds) {
    if (kind.addressCount == 2) names.push_back(kind.name);
  }
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  return list;
}
