// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "core/escaped_text.h"
#include "station/layout_checker.h"

namespace {

// Checks the routes of the area being read and stores them, with their steps as codes, in routes_.
// checkRoutes takes each route table through checkRouteKey and checkSteps, which passes single
// steps to checkStep; there the area, the element and the state are resolved in that order. Steps
// may name elements of other areas, so the names and elements of all areas, as well as areaCount_
// and currentArea_, must be in place before checkRoutes runs. A mistake is reported and checking
// goes on where it can, so one run can show several.
constexpr std::array<std::string_view, 2> kRouteFields = {"key", "steps"};
constexpr std::array<std::string_view, 3> kStepFields = {"area", "element", "state"};

constexpr NumberField kRouteKey{"key", "the digit key 0 to 9 of an element of kind \"route\"",
                                table_limits::kElementKeys};
constexpr NumberField kStepElement{"element", "the key 0 to 9 of a turnout or signal",
                                   table_limits::kElementKeys};
constexpr std::string_view kAreaAllowed =
    "an area's number 1 to 9 as row 1 shows it, or its name in quotes, such as area = "
    "\"Schattenbahnhof\"";
constexpr NumberField kStepArea{"area", kAreaAllowed, {1, static_cast<int16_t>(kMaxAreas)}};
// IsAreaNumber depends on this limit too, as it reads a single digit.
static_assert(kMaxAreas == 9, "kAreaAllowed names the areas 1 to 9");

// For messages only: checkSteps compares with table_limits::kRouteSteps.high, so the two limits
// must be the same number.
const std::string kMostSteps = std::to_string(kMaxRouteSteps);

/// "2" in a station of two areas or more: a number written in quotes, as a name.
bool IsAreaNumber(const std::string& text, size_t areaCount) {
  // With three areas "3" passes and "4" does not. The test against '1' is what refuses "0", which
  // the comparison with areaCount would let through.
  return text.size() == 1 && text[0] >= '1' && static_cast<size_t>(text[0] - '0') <= areaCount;
}

}  // namespace

void LayoutChecker::checkRoutes(const toml::table& root) {
  for (const toml::table* table : tablesOf(root, "route")) {
    RouteFound route;
    route.at = PlaceOf(*table);
    rejectUnknownFields(*table, routeHeader(), kRouteFields);
    if (const std::optional<int> key = number(*table, route.at, routeHeader(), kRouteKey)) {
      route.key = *key;
      // The field is known to exist here, since number() returned a value for it.
      route.keyAt = PlaceOf(*table->get("key"));
      // This must come before the route is added to routes_, or the route would find itself there
      // as an earlier one with the same key.
      checkRouteKey(route);
    }
    // The steps are checked even when the key is missing or wrong, so that their errors show up in
    // the same run.
    checkSteps(*table, route);
    const bool first = std::none_of(routes_.begin(), routes_.end(),
                                    [&](const RouteFound& r) { return r.key == route.key; });
    // Of several routes with one key only the first is kept, and a route without a valid key is
    // dropped. A route with faulty steps is still stored, so the loop below does not also report
    // it as missing.
    if (route.key >= 0 && first) routes_.push_back(std::move(route));
  }
  // The reverse check, from elements to routes. It waits until every route table of the area is
  // read, because the tables may come in any order. A route with an empty list of steps counts as
  // given.
  for (const ElementFound& element : elements_) {
    if (element.kind == nullptr || element.kind->type != element_type::kRouteKey) continue;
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
      // The earlier route has already had its key checked against the elements; going on would
      // repeat that error.
      return;
    }
  }
  // An element whose kind is not known passes without an error here, as nothing can be said about
  // whether it is a route key.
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
                        "\"straight\" }, … ], 0 to " +
                        kMostSteps + " of them");
    return;
  }
  const toml::array* steps = node->as_array();
  if (steps == nullptr) {
    error(PlaceOf(*node), "steps must be a list in [ ], of 0 to " + kMostSteps +
                              " steps such as { element = 1, state = \"straight\" }");
    return;
  }
  // Items that are not valid steps count towards the limit too. The first item beyond it is
  // reported once and ends the check; the steps before it stay in the route.
  size_t count = 0;
  for (const toml::node& item : *steps) {
    if (++count > static_cast<size_t>(table_limits::kRouteSteps.high)) {
      error(PlaceOf(item),
            "more than " + kMostSteps + " steps; a route sets at most " + kMostSteps);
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
  const std::optional<size_t> area = stepArea(step);
  const std::optional<int> key = number(step, at, "a step", kStepElement);
  // The element is looked up only when both area and key are valid. The next test repeats that
  // condition, so a null element is reported as missing only if it was really looked for.
  const ElementFound* element = key && area ? ElementOnKey(areaFound(*area), *key) : nullptr;
  if (key && area && element == nullptr) {
    error(PlaceOf(*step.get("element")), "the step names element " + std::to_string(*key) +
                                             ", but no element is on key " + std::to_string(*key) +
                                             inArea(*area));
  } else if (element != nullptr && element->kind != nullptr &&
             element->kind->type == element_type::kRouteKey) {
    error(PlaceOf(*step.get("element")), "the step names " + stepElementName(*area, *key) +
                                             ", a route key; steps set turnouts and signals");
    // Without an element there is no kind, so the state is not compared with the states of a route
    // key, which would add a second error for the same mistake.
    element = nullptr;
  }
  const ElementKind* kind = element != nullptr ? element->kind : nullptr;
  const std::string allowed =
      kind != nullptr ? Joined(kind->stateNames()) : "the states of the element's kind";
  // Read even when the kind is unknown, so that a missing state or one that is not a text is still
  // reported.
  const toml::value<std::string>* state = text(step, at, "a step", "state", allowed);
  // Past this point the kind is known, which means that area and key hold values and may be
  // dereferenced.
  if (state == nullptr || kind == nullptr) return;
  const std::optional<int16_t> code = StateCode(*kind, state->get());
  if (!code) {
    error(PlaceOf(*state),
          "state " + Quoted(state->get()) + " is not a state of " + stepElementName(*area, *key) +
              " (" + std::string(kind->name) + ")" +
              NearestOr(state->get(), kind->stateNames(), "; allowed: " + allowed));
    return;
  }
  // A step naming its own area is a step of its own area, whichever way it names it.
  const int16_t stepArea = *area == currentArea_ ? 0 : Int16(static_cast<int>(*area) + 1);
  // While area 1 is read, a step for element 5 of area 2 has *area 1 and is stored with area 2 and
  // element 5; while area 2 is read, the same step is stored with area 0.
  route.steps.push_back({stepArea, Int16(*key), *code});
}

/// The area (from 0) whose element the step sets: its own unless it names another.
std::optional<size_t> LayoutChecker::stepArea(const toml::table& step) {
  const toml::node* node = step.get("area");
  if (node == nullptr) return currentArea_;
  if (const toml::value<std::string>* name = node->as_string()) {
    return areaNamed(*node, name->get());
  }
  // Tested before number() is called, whose own message would ask for a whole number and not
  // mention that a name is allowed as well.
  if (node->as_integer() == nullptr) {
    error(PlaceOf(*node), "area must be " + std::string(kAreaAllowed));
    return std::nullopt;
  }
  // The qualified name is needed because the variable being declared hides the method of the same
  // name.
  const std::optional<int> number = LayoutReader::number(*node, kStepArea);
  if (!number) return std::nullopt;
  // kStepArea only limits the number to 1 to 9. In a station of three areas, area = 5 passes that
  // range and is refused here.
  if (static_cast<size_t>(*number) > areaCount_) {
    error(PlaceOf(*node),
          "the step names area " + std::to_string(*number) + ", but this station has " +
              (areaCount_ == 1 ? std::string("one area") : std::to_string(areaCount_) + " areas"));
    return std::nullopt;
  }
  return static_cast<size_t>(*number - 1);
}

std::optional<size_t> LayoutChecker::areaNamed(const toml::node& node, const std::string& name) {
  std::vector<size_t> named;
  std::vector<std::string_view> names;
  std::vector<std::string> areas;
  for (size_t i = 0; i < areaCount_; ++i) {
    // areaFound also covers the area being read, which is held in area_ and not in areas_. The
    // views put in `names` point into these stored names, not into copies.
    const std::string& areaName = areaFound(i).name;
    if (areaName == name) named.push_back(i);
    if (!areaName.empty()) {
      names.push_back(areaName);
      areas.push_back(std::to_string(i + 1) + " " + EscapeControlCharacters(areaName));
    }
  }
  // The match is exact, upper and lower case included; a different case leads at most to a
  // suggestion below. An area really named "2" is found here, before the text is considered as a
  // quoted number.
  if (named.size() == 1) return named.front();
  std::string message = "the step names area " + Quoted(name);
  if (named.empty() && IsAreaNumber(name, areaCount_)) {
    message += ", but no area has that name; to name area " + name +
               " by its number, write it without quotes: area = " + name;
  } else if (named.empty()) {
    message += ", but no area has that name";
    message += NearestOr(name, names, areas.empty() ? "" : "; the areas are " + Joined(areas));
  } else {
    // At least two areas match here; if there are more, the message names the first two.
    message += ", but areas " + std::to_string(named[0] + 1) + " and " +
               std::to_string(named[1] + 1) + " both have that name; name the area by its number";
  }
  error(PlaceOf(node), std::move(message));
  return std::nullopt;
}

std::string LayoutChecker::inArea(size_t area) const {
  if (area == currentArea_) return inThisArea();
  return " in area " + std::to_string(area + 1) + " (" +
         EscapeControlCharacters(areaFound(area).name) + ")";
}

std::string LayoutChecker::stepElementName(size_t area, int key) const {
  std::string name = "element " + std::to_string(key);
  // Keys are looked up area by area, so the same digit can stand for a different element in
  // another area and needs the area's number beside it.
  if (area != currentArea_) name += " of area " + std::to_string(area + 1);
  return name;
}
