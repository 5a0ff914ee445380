// The vector operations at a variant's full width, behind plain functions that a test can call.
#pragma once

#include <cstddef>

#include "service/dispatch.h"

namespace zor::test {

template <class T>
struct Probes {
  int lanes;
  bool fuses;
  // Writes a * b - c, rounded(a * b) - c and subtract_add(a * b, c), a vector each.
  void (*multiply)(T a, T b, T c, T* results);
  // Loads the first lanes, stores all of them to `whole` and the first ones to `part`.
  void (*move_first)(const T* from, int count, T* whole, T* part);
  void (*move_pairs)(const T* from, std::ptrdiff_t from_stride, T* to, std::ptrdiff_t to_stride);
  void (*transpose)(T* square);
  // Of two vectors: interleaves them, then takes that apart again, then reverses the first's pairs.
  void (*shuffle)(const T* two_vectors, T* five_vectors);
  // Loads 32 bytes and stores them with their two halves exchanged; null without 32-byte vectors.
  void (*exchange_halves)(const T* from, T* to);
};

ZOR_DISPATCH_BY_PRECISION(Probes, probes);

}  // namespace zor::test
