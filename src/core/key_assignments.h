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
/// Route keys are the elements 7, 8 and 9; each sets the route numbered element - 6.
inline constexpr int16_t kRouteKeyOffset = 6;
inline constexpr std::array<int16_t, 3> kRouteKeys = {7, 8, 9};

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
