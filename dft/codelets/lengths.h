// The lengths that have their codelets, one list for the sources of each range of lengths. A
// length joins with its network, its line in its range's source and its place here.
#pragma once

#include <span>

namespace zor::dft {

inline constexpr int small_codelet_lengths_2_28[] = {2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                     11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                     20, 21, 22, 23, 24, 25, 26, 27, 28};
inline constexpr int small_codelet_lengths_29_45[] = {29, 30, 31, 32, 33, 34, 35, 36, 37,
                                                      38, 39, 40, 41, 42, 43, 44, 45};
inline constexpr int small_codelet_lengths_46_64[] = {46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
                                                      56, 57, 58, 59, 60, 61, 62, 63, 64};

constexpr bool has_small_codelet(int n) {
  for (const std::span<const int> range : {std::span<const int>(small_codelet_lengths_2_28),
                                           std::span<const int>(small_codelet_lengths_29_45),
                                           std::span<const int>(small_codelet_lengths_46_64)}) {
    for (const int length : range) {
      if (length == n) return true;
    }
  }
  return false;
}

}  // namespace zor::dft
