// The lanes of the single power-of-two kernel set: four floats, whatever the variant, complex
// values as a vector of real parts and one of imaginary parts, and the two ways a run of four
// values lies in memory. Every product is rounded before it is added: no fused step.
#pragma once

#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using simd::rounded;
using Quad = simd::Pack<float, 16>;
using Doubles = simd::Pack < double, simd::vector_bytes<32 ? 16 : 32>;  // two or four

// Products, rounded, of lanes or of single floats.
ZOR_INLINE Quad times(Quad a, Quad b) { return rounded(a * b); }
ZOR_INLINE Doubles times(Doubles a, Doubles b) { return rounded(a * b); }
ZOR_INLINE double times(double a, double b) { return a * b; }

template <class R>
struct Cx {
  R re;
  R im;
};

template <class R>
ZOR_INLINE Cx<R> operator+(Cx<R> a, Cx<R> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class R>
ZOR_INLINE Cx<R> operator-(Cx<R> a, Cx<R> b) {
  return {a.re - b.re, a.im - b.im};
}
template <class R>
ZOR_INLINE Cx<R> times_i(Cx<R> z) {
  return {-z.im, z.re};
}
template <class R>
ZOR_INLINE Cx<R> times_minus_i(Cx<R> z) {
  return {z.im, -z.re};
}
template <class R>
ZOR_INLINE Cx<R> scaled(R s, Cx<R> z) {
  return {times(s, z.re), times(s, z.im)};
}

// Chunks of four values, block-split (four real parts, then four imaginary parts) or interleaved.
enum class Form { split, interleaved };

template <Form F>
ZOR_INLINE Cx<Quad> load(const float* chunk) {
  const Quad low = Quad::load(chunk);
  const Quad high = Quad::load(chunk + 4);
  if constexpr (F == Form::split) {
    return {low, high};
  } else {
    return {simd::evens(low, high), simd::odds(low, high)};
  }
}

template <Form F>
ZOR_INLINE void store(float* chunk, Cx<Quad> z) {
  if constexpr (F == Form::split) {
    simd::store(chunk, z.re);
    simd::store(chunk + 4, z.im);
  } else {
    simd::store(chunk, simd::interleave_low(z.re, z.im));
    simd::store(chunk + 4, simd::interleave_high(z.re, z.im));
  }
}

}  // namespace
}  // namespace zor::dft::ZOR_VARIANT
