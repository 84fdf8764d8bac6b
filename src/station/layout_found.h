// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "station/element_kinds.h"
#include "station/file_diagram.h"
#include "station/layout_reader.h"
#include "station/station.h"

// What the checks of a layout file found of each area, with the places that messages name.

struct ElementFound {
  int key = -1;
  const ElementKind* kind = nullptr;
  std::optional<int> row;
  std::optional<int> column;
  bool placed = false;  ///< row and column known and the symbol inside the frame
  int address = 0;
  int secondAddress = 0;
  Place at;
  Place keyAt;
  Place rowAt;
  Place addressAt;
  Place secondAddressAt;
};

/// A step as the station's route rows hold it.
struct StepFound {
  int16_t area = 0;  ///< 0: the route's own; else the number 1 to 9 of another area
  int16_t element = 0;
  int16_t state = 0;
};

struct RouteFound {
  int key = -1;
  std::vector<StepFound> steps;
  Place at;
  Place keyAt;
};

struct AreaFound {
  std::string name;
  Place at;
  Diagram diagram{};
  /// Where the diagram's text begins in the file, once it has been read.
  std::optional<TextPlace> diagramStart;
  std::vector<ElementFound> elements;
  std::vector<RouteFound> routes;
};

inline int16_t Int16(int value) {
  return static_cast<int16_t>(value);
}
