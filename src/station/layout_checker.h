// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_assignments.h"
#include "station/element_kinds.h"
#include "station/file_diagram.h"
#include "station/layout_found.h"
#include "station/layout_reader.h"
#include "station/station.h"
#include "station/station_file.h"
#include "station/table_limits.h"
#include "station/toml_parser.h"

// The checks of a layout file, part by part: its areas with their diagrams, elements and
// routes (each in a file of its own), its locomotives and decoders, and the accessories its
// elements share.

class LayoutChecker : LayoutReader {
 public:
  explicit LayoutChecker(std::string_view text) : LayoutReader(text) {}

  /// Every error and note of the file whose TOML tree is `root`, and its station when it has no
  /// errors.
  LayoutLoad check(const toml::table& root);

 private:
  // areas (layout_checker.cc)
  std::string elementHeader() const { return "[[" + section_ + "element]]"; }
  std::string routeHeader() const { return "[[" + section_ + "route]]"; }
  /// Names the area a key is looked for in, where there can be more than one.
  std::string inThisArea() const { return section_.empty() ? "" : " in this [[area]]"; }
  void checkArea(const toml::table& table);
  void checkOneArea(const toml::table& root);
  void checkAreas(const toml::table& root);
  void checkRoutesOfAreas(std::span<const toml::table* const> tables);
  /// Area `index` (from 0) as found so far; the one being read included.
  const AreaFound& areaFound(size_t index) const {
    return index == currentArea_ ? area_ : areas_[index];
  }
  std::vector<const toml::table*> tablesOfAreas(const toml::table& root);
  bool elementsBeforeEveryArea(const toml::table& root);
  void refuseMixedForms(const toml::table& root);
  static Place FirstPlaceOf(const Entry& entry);
  void checkStationName(const toml::table& root);
  void checkAreaName(const toml::table& table, bool required);

  // the diagram (diagram_checks.cc)
  void checkDiagram(const toml::table& root);
  void noteHiddenText();
  uint8_t diagramCell(int screenRow, int screenColumn) const;
  static int drawnCode(const ElementFound& element, const Symbol& symbol, int r, int c);
  void noteHidden(const ElementFound& element, int screenRow, int first, int last);
  std::optional<TextPlace> diagramStart(const toml::node& node);

  // elements (element_checks.cc)
  void checkElements(const toml::table& root);
  void checkElementKey(const ElementFound& element);
  static Symbol SymbolOf(const ElementKind& kind);
  void checkPlace(const toml::table& table, ElementFound& element);
  void checkAddresses(const toml::table& table, ElementFound& element);
  void checkOverlap(const ElementFound& first, const ElementFound& later);
  const ElementFound* elementOnKey(int key) const;
  static const ElementFound* ElementOnKey(const AreaFound& area, int key);

  // routes (route_checks.cc)
  void checkRoutes(const toml::table& root);
  void checkRouteKey(const RouteFound& route);
  void checkSteps(const toml::table& table, RouteFound& route);
  void checkStep(const toml::table& step, RouteFound& route);
  std::optional<size_t> stepArea(const toml::table& step);
  std::optional<size_t> areaNamed(const toml::node& node, const std::string& name);
  /// " in area 2 (Schattenbahnhof)" for another area than the one being read; for that one
  /// inThisArea().
  std::string inArea(size_t area) const;
  /// "element 1", and for another area's element "element 1 of area 2".
  std::string stepElementName(size_t area, int key) const;

  // locomotives, decoders and shared accessories (layout_checker.cc)
  template <size_t N>
  std::array<int16_t, N> checkSelection(const toml::table& root, std::string_view name,
                                        const std::array<char, N>& keys, table_limits::Range range,
                                        std::string_view what);
  template <size_t N>
  void noteRepeatedAddresses(const std::array<int16_t, N>& addresses,
                             const std::array<Place, N>& given, const std::array<char, N>& keys,
                             std::string_view what);
  void checkSharedAccessories();
  std::string elementName(size_t area, int key) const;

  /// The area being read; its diagram, elements and routes.
  AreaFound area_;
  Diagram& diagram_ = area_.diagram;
  std::optional<TextPlace>& diagramStart_ = area_.diagramStart;
  std::vector<ElementFound>& elements_ = area_.elements;
  std::vector<RouteFound>& routes_ = area_.routes;
  std::vector<AreaFound> areas_;
  std::string stationName_;
  /// While the routes are read: the station's areas, and the one whose routes they are.
  size_t areaCount_ = 0;
  size_t currentArea_ = 0;
  std::array<int16_t, desk_keys::kLocomotives.size()> locomotiveKeys_{};
  std::array<int16_t, desk_keys::kDecoders.size()> decoderAddresses_{};
};
