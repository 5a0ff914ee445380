// The lengths that have their codelets, one list for the sources of each range of lengths. A
// length joins with its network, its line in its range's source and its place here.
#pragma once

#include <span>

namespace zor::dft {

inline constexpr int small_codelet_lengths_2_28[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16};
inline constexpr int small_codelet_lengths_29_45[] = {0};
inline constexpr int small_codelet_lengths_46_64[] = {0};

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
