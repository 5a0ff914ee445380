// The small steps of the composite transforms: sums and differences, turns by i, and products by
// roots of unity in a stated order.
#pragma once

#include "butterflies/rows.h"

namespace zor::butterflies {

// Which of the two products of a twiddle is rounded alone. With `cosine_fused`, z * sin is rounded
// and z * cos fused into the sum; with `sine_fused` the reverse. Where the variant does not fuse,
// both are rounded and the two orders agree.
// `mixed` (split values only): forward, the products of the real part of z fused; backward, the
// cosine products. `rounded` (split values only): both products rounded on every variant.
enum class TwiddleOrder { cosine_fused, sine_fused, mixed, rounded };

inline namespace ZOR_VARIANT {

// x_0 + x_1 and x_0 - x_1.
template <class V>
ZOR_INLINE Rows<V, 2> two_point(V first, V second) {
  return {first + second, first - second};
}

// The same with both inputs times s: s x_1 is rounded and s x_0 fused into the sum and the
// difference. Where the variant does not fuse, both inputs are simply scaled.
template <class V, class Scale>
ZOR_INLINE Rows<V, 2> two_point(V first, V second, Scale scale) {
  const V scaled = rounded(scale * second);
  return {scale * first + scaled, scale * first - scaled};
}

// What a first layer multiplies its inputs by: nothing, or a scale in every lane.
struct Unscaled {};

template <class V>
ZOR_INLINE Rows<V, 2> two_point(V first, V second, Unscaled /*scale*/) {
  return two_point(first, second);
}

// The 4-point transform: (a0 + a2) +- (a1 + a3), (a0 - a2) +- sign i (a1 - a3).
template <Sign S, class V>
ZOR_INLINE Rows<V, 4> four_point(V a0, V a1, V a2, V a3) {
  const V s = a0 + a2;
  const V d = a0 - a2;
  const V t = a1 + a3;
  const V u = quarter_turn<S>(a1 - a3);
  return {s + t, d + u, s - t, d - u};
}

// The same with the first radix-2 steps, (a0, a2) and (a1, a3), on scaled inputs.
template <Sign S, class V, class Scale>
ZOR_INLINE Rows<V, 4> four_point(const Rows<V, 4>& a, Scale scale) {
  const Rows<V, 2> even = two_point(a[0], a[2], scale);
  const Rows<V, 2> odd = two_point(a[1], a[3], scale);
  const V u = quarter_turn<S>(odd[1]);
  return {even[0] + odd[0], even[1] + u, even[0] - odd[0], even[1] - u};
}

// The same with the scale entering at the second level: the sums and differences of a1 and a3
// are scaled and rounded, and s times those of a0 and a2 fused into the outputs.
template <Sign S, class V, class Scale>
ZOR_INLINE Rows<V, 4> four_point_scaled_late(const Rows<V, 4>& a, Scale scale) {
  const V p0 = a[0] + a[2];
  const V m0 = a[0] - a[2];
  const V p1 = rounded(scale * (a[1] + a[3]));
  const V m1 = quarter_turn<S>(rounded(scale * (a[1] - a[3])));
  return {scale * p0 + p1, scale * m0 + m1, scale * p0 - p1, scale * m0 - m1};
}

// z (cos + sign i sin) per complex lane: `cosines` holds (cos, cos) and `sines` (sin, -sin) for
// each lane's forward angle, so that swap(z) * sines = -i sin z.
template <TwiddleOrder O, Sign S, simd::IsPack V>
ZOR_INLINE V twiddle(V z, V cosines, V sines) {
  static_assert(O != TwiddleOrder::mixed);
  const V swapped = simd::swap(z);
  if constexpr (O == TwiddleOrder::cosine_fused) {
    const V sine = rounded(swapped * sines);
    return S == forward ? z * cosines + sine : z * cosines - sine;
  } else {
    const V cosine = rounded(z * cosines);
    return S == forward ? swapped * sines + cosine : cosine - swapped * sines;
  }
}

// The same by one angle in every lane.
template <TwiddleOrder O, Sign S, simd::IsPack V>
ZOR_INLINE V twiddle(V z, typename V::Scalar cosine, typename V::Scalar sine) {
  return twiddle<O, S>(z, V::broadcast(cosine), simd::broadcast_pair<V>(sine, -sine));
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
