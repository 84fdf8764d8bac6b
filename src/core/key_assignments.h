// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Which key does what on the desk: the one place that the dispatch, the selection, the decoder
// panel and the layout file read. Letters are given in upper case; the lower-case letter acts
// the same.
namespace desk_keys {

/// The locomotive selection keys, in the order of the locomotive key table (entries 1 to 10).
inline constexpr std::array<char, 10> kLocomotives = {'Q', 'W', 'E', 'R', 'T',
                                                      'Z', 'U', 'I', 'O', 'P'};
/// The function decoder keys, in the order of the decoder address table (entries 1 to 3).
inline constexpr std::array<char, 3> kDecoders = {'A', 'S', 'D'};
/// The keys that toggle F1 to F4 of the selected decoder.
inline constexpr std::array<char, 4> kFunctions = {'F', 'G', 'H', 'J'};

inline constexpr char kFaster = 'X';
inline constexpr char kSlower = 'Y';
inline constexpr char kStopAndReverse = 'C';
inline constexpr char kLight = 'V';

/// Element keys are the digits: element number = key code - kDigitZero. The colon that follows
/// the digits is element 10, which no key digit draws.
inline constexpr char kDigitZero = '0';
inline constexpr char kLastElementKey = ':';
/// Any digit key 0 to 9 may hold a route key. The routes are numbered 1 to 10 in the order of
/// the keys 7, 8, 9, 0, 1, … 6, so that the routes of 7, 8 and 9 are numbered element − 6, as
/// on a desk whose route keys are those three.
inline constexpr int kRoutes = 10;
inline constexpr int16_t kRouteKeyOffset = 6;
/// The digit keys in the order of their route numbers.
inline constexpr std::array<int16_t, kRoutes> kRouteKeys = {7, 8, 9, 0, 1, 2, 3, 4, 5, 6};

/// The key, 0 to 9, of route 1 to 10.
constexpr int16_t KeyOfRoute(int route) {
  return static_cast<int16_t>((route + kRouteKeyOffset) % kRoutes);
}
/// The route, 1 to 10, of the route key on digit `key` 0 to 9.
constexpr int16_t RouteOfKey(int key) {
  return static_cast<int16_t>((key + kRoutes - kRouteKeyOffset - 1) % kRoutes + 1);
}
static_assert(RouteOfKey(7) == 1 && RouteOfKey(9) == 3 && RouteOfKey(0) == 4 &&
              RouteOfKey(6) == 10 && KeyOfRoute(1) == 7 && KeyOfRoute(10) == 6);

constexpr char LowerCase(char letter) {
  return static_cast<char>(letter - 'A' + 'a');
}

constexpr bool IsLetter(int16_t keyCode, char letter) {
  return keyCode == letter || keyCode == LowerCase(letter);
}

/// Position 1 to N of the key among `keys`, in either case, or 0 when it is none of them.
template <size_t N>
constexpr int PositionOf(int16_t keyCode, const std::array<char, N>& keys) {
  for (size_t i = 0; i < N; ++i) {
    if (IsLetter(keyCode, keys[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

/// The codes of `keys` in both cases, upper case first, for the dispatch table.
template <size_t N>
constexpr std::array<int16_t, 2 * N> BothCases(const std::array<char, N>& keys) {
  std::array<int16_t, 2 * N> codes{};
  for (size_t i = 0; i < N; ++i) {
    codes[2 * i] = keys[i];
    codes[2 * i + 1] = LowerCase(keys[i]);
  }
  return codes;
}

}  // namespace desk_keys
