// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "station/layout_checker.h"

namespace {

constexpr std::array<std::string_view, 2> kRouteFields = {"key", "steps"};
constexpr std::array<std::string_view, 2> kStepFields = {"element", "state"};

constexpr NumberField kRouteKey{"key", "a route key 7, 8 or 9", kRouteKeys};
constexpr NumberField kStepElement{"element", "the key 0 to 9 of a turnout or signal",
                                   table_limits::kElementKeys};

}  // namespace

void LayoutChecker::checkRoutes(const toml::table& root) {
  for (const toml::table* table : tablesOf(root, "route")) {
    RouteFound route;
    route.at = PlaceOf(*table);
    rejectUnknownFields(*table, routeHeader(), kRouteFields);
    if (const std::optional<int> key = number(*table, route.at, routeHeader(), kRouteKey)) {
      route.key = *key;
      route.keyAt = PlaceOf(*table->get("key"));
      checkRouteKey(route);
    }
    checkSteps(*table, route);
    const bool first = std::none_of(routes_.begin(), routes_.end(),
                                    [&](const RouteFound& r) { return r.key == route.key; });
    if (route.key >= 0 && first) routes_.push_back(std::move(route));
  }
  for (const ElementFound& element : elements_) {
    if (element.kind == nullptr || element.kind->type != element_type::kRouteKey) continue;
    if (!kRouteKeys.contains(element.key)) continue;
    const bool found = std::any_of(routes_.begin(), routes_.end(),
                                   [&](const RouteFound& r) { return r.key == element.key; });
    if (!found) {
      error(element.at, "element " + std::to_string(element.key) + " is a route key, but no " +
                            routeHeader() + " has key = " + std::to_string(element.key) +
                            "; give its steps");
    }
  }
}

void LayoutChecker::checkRouteKey(const RouteFound& route) {
  for (const RouteFound& earlier : routes_) {
    if (earlier.key == route.key) {
      error(route.keyAt, "route key " + std::to_string(route.key) + " is given twice (first at " +
                             LineOf(earlier.keyAt) + ")");
      return;
    }
  }
  const ElementFound* element = elementOnKey(route.key);
  if (element == nullptr) {
    error(route.keyAt, routeHeader() + " for key " + std::to_string(route.key) +
                           ", but no element is on key " + std::to_string(route.key) +
                           inThisArea() + "; place an " + elementHeader() +
                           " of kind \"route\" there");
  } else if (element->kind != nullptr && element->kind->type != element_type::kRouteKey) {
    error(route.keyAt, routeHeader() + " for key " + std::to_string(route.key) + ", but element " +
                           std::to_string(route.key) + " is a " + std::string(element->kind->name) +
                           "; a route belongs to an element of kind \"route\"");
  }
}

void LayoutChecker::checkSteps(const toml::table& table, RouteFound& route) {
  const toml::node* node = table.get("steps");
  if (node == nullptr) {
    error(route.at, routeHeader() +
                        " has no steps; give steps = [ { element = 1, state = "
                        "\"straight\" }, … ], 0 to 10 of them");
    return;
  }
  const toml::array* steps = node->as_array();
  if (steps == nullptr) {
    error(PlaceOf(*node),
          "steps must be a list in [ ], of 0 to 10 steps such as { element = "
          "1, state = \"straight\" }");
    return;
  }
  size_t count = 0;
  for (const toml::node& item : *steps) {
    if (++count > static_cast<size_t>(table_limits::kRouteSteps.high)) {
      error(PlaceOf(item), "more than 10 steps; a route sets at most 10");
      return;
    }
    const toml::table* step = item.as_table();
    if (step == nullptr) {
      error(PlaceOf(item), "a step must be written { element = 1, state = \"straight\" }");
      continue;
    }
    checkStep(*step, route);
  }
}

void LayoutChecker::checkStep(const toml::table& step, RouteFound& route) {
  const Place at = PlaceOf(step);
  rejectUnknownFields(step, "a step", kStepFields);
  const std::optional<int> key = number(step, at, "a step", kStepElement);
  const ElementFound* element = key ? elementOnKey(*key) : nullptr;
  if (key && element == nullptr) {
    error(PlaceOf(*step.get("element")), "the step names element " + std::to_string(*key) +
                                             ", but no element is on key " + std::to_string(*key) +
                                             inThisArea());
  } else if (element != nullptr && element->kind != nullptr &&
             element->kind->type == element_type::kRouteKey) {
    error(PlaceOf(*step.get("element")), "the step names element " + std::to_string(*key) +
                                             ", a route key; steps set turnouts and signals");
    element = nullptr;
  }
  const ElementKind* kind = element != nullptr ? element->kind : nullptr;
  const std::string allowed =
      kind != nullptr ? Joined(kind->stateNames()) : "the states of the element's kind";
  const toml::value<std::string>* state = text(step, at, "a step", "state", allowed);
  if (state == nullptr || kind == nullptr) return;
  const std::optional<int16_t> code = StateCode(*kind, state->get());
  if (!code) {
    error(PlaceOf(*state),
          "state " + Quoted(state->get()) + " is not a state of element " + std::to_string(*key) +
              " (" + std::string(kind->name) + ")" +
              NearestOr(state->get(), kind->stateNames(), "; allowed: " + allowed));
    return;
  }
  route.steps.push_back(Int16(*key));
  route.steps.push_back(*code);
}
