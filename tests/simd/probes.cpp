/*
 * Wraps the vector operations in plain functions and gathers them in one constant table for each
 * precision. The functions take and return data through arrays, so a caller needs no vector types.
 * ZOR_VARIANT names the namespace, which keeps the tables of different variants apart.
 */
#include "tests/simd/probes.h"

#include "simd/memory.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using namespace simd;

template <class T, class V = Pack<T>>
void multiply(T a, T b, T c, T* results) {
  const Product<V> product = a * V::broadcast(b);
  // Here the subtraction may use the product unrounded; the next line rounds it first, so the two
  // can differ in the last bits.
  store(results, product - V::broadcast(c));
  store(results + V::lanes, rounded(product) - V::broadcast(c));
  store(results + 2 * V::lanes, subtract_add(product, V::broadcast(c)));
}

template <class T>
void move_first(const T* from, int count, T* whole, T* part) {
  const auto value = load_first<Pack<T>>(from, count);
  // Storing every lane also shows what the load put beyond count.
  store(whole, value);
  store_first(part, value, count);
}

template <class T>
void move_pairs(const T* from, std::ptrdiff_t from_stride, T* to, std::ptrdiff_t to_stride) {
  store_strided<2>(to, load_strided<Pack<T>, 2>(from, from_stride), to_stride);
}

template <class T, class V = Pack<T>>
void transpose_square(T* square) {
  V rows[V::lanes];
  // All rows are loaded before any is stored, since the square is overwritten in place.
  for (int row = 0; row < V::lanes; ++row) rows[row] = V::load(square + row * V::lanes);
  transpose(rows);
  for (int row = 0; row < V::lanes; ++row) store(square + row * V::lanes, rows[row]);
}

template <class T, class V = Pack<T>>
void shuffle_vectors(const T* from, T* to) {
  const V first = V::load(from);
  const V low = interleave_low(first, V::load(from + V::lanes));
  const V high = interleave_high(first, V::load(from + V::lanes));
  // Writes five vectors, so `to` needs room for 5 * lanes elements.
  for (const V result : {low, high, evens(low, high), odds(low, high), reverse<2>(first)}) {
    store(to, result);
    to += V::lanes;
  }
}

template <class T>
void exchange(const T* from, T* to) {
  // With narrower vectors the body is dropped and Pack<T, 32> is never instantiated.
  if constexpr (vector_bytes >= 32) {
    using V = Pack<T, 32>;
    store(to, exchange_halves(V::load(from)));
  }
}

template <class T>
constexpr Probes<T> probes_of = {Pack<T>::lanes,     fuses,
                                 multiply<T>,        move_first<T>,
                                 move_pairs<T>,      transpose_square<T>,
                                 shuffle_vectors<T>, vector_bytes >= 32 ? exchange<T> : nullptr};

}  // namespace

// Being constinit, the table is ready before any dynamic initialization runs.
template <>
constinit const Probes<float> probes_by_precision<float>::value = probes_of<float>;
template <>
constinit const Probes<double> probes_by_precision<double>::value = probes_of<double>;

}  // namespace zor::test::ZOR_VARIANT
