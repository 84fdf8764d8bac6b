// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/nearest_name.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/cp437.h"

namespace {

// Finds the allowed name closest to a mistyped one by counting edits between the two. Both texts
// are first decoded from UTF-8 into characters with A to Z made lower case; other letters, such as
// Ä and ä, stay different. NearestName drops candidates whose length alone rules them out,
// measures the others with EditDistance and gives up on a tie.
std::u32string FoldedCharacters(std::string_view text) {
  std::u32string characters;
  for (size_t pos = 0; pos < text.size();) {
    char32_t c = DecodeUtf8(text, pos);
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    characters.push_back(c);
  }
  return characters;
}

// A limit of 0 still lets names match that differ only in the case of A to Z, as those are at
// distance 0.
int MostEditsFor(size_t length) {
  if (length <= 2) return 0;
  if (length <= 4) return 1;
  if (length <= 8) return 2;
  return 3;
}

}  // namespace

int EditDistance(std::string_view a, std::string_view b) {
  const std::u32string s = FoldedCharacters(a);
  const std::u32string t = FoldedCharacters(b);
  const size_t columns = t.size() + 1;
  // d[i][j]: edits from the first i characters of s to the first j of t.
  std::vector<int> d((s.size() + 1) * columns);
  const auto at = [&](size_t i, size_t j) -> int& { return d[i * columns + j]; };
  // Against an empty text, each character costs one removal or one insertion.
  for (size_t i = 0; i <= s.size(); ++i) at(i, 0) = static_cast<int>(i);
  for (size_t j = 0; j <= t.size(); ++j) at(0, j) = static_cast<int>(j);
  for (size_t i = 1; i <= s.size(); ++i) {
    for (size_t j = 1; j <= t.size(); ++j) {
      const int replace = s[i - 1] == t[j - 1] ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + replace});
      // Two swapped neighbours cost one edit on top of what came before both: "kye" to "key" is 1
      // here, where two replacements would make 2.
      if (i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1]) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(s.size(), t.size());
}

std::optional<std::string_view> NearestName(std::string_view typed,
                                            std::span<const std::string_view> allowed) {
  const size_t length = FoldedCharacters(typed).size();
  const int most = MostEditsFor(length);
  std::optional<std::string_view> nearest;
  int nearestDistance = std::numeric_limits<int>::max();
  bool tie = false;
  for (const std::string_view name : allowed) {
    // The lengths' difference is edits already; it also keeps a long name from costing time.
    const size_t nameLength = FoldedCharacters(name).size();
    const size_t apart = length > nameLength ? length - nameLength : nameLength - length;
    if (apart > static_cast<size_t>(most)) continue;
    const int distance = EditDistance(typed, name);
    // A strictly closer name clears a tie among farther ones. A name listed twice in `allowed`
    // ties with itself and so is not suggested.
    if (distance < nearestDistance) {
      nearest = name;
      nearestDistance = distance;
      tie = false;
    } else if (distance == nearestDistance) {
      tie = true;
    }
  }
  // The length test above is only a lower bound: "abc" and "xyz" are equally long but three edits
  // apart, more than the one allowed for three characters.
  if (!nearest || tie || nearestDistance > most) return std::nullopt;
  return nearest;
}
