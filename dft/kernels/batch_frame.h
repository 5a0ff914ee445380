// The frame of every batched kernel: load the inputs of a few transforms side by side, multiply
// them by their twiddles in a twiddled pass, run the network of the length, store.
//
// A vector holds one element of every transform of the call, each transform a complex lane. One
// body serves all strides; the count chooses between whole vectors and the first lanes alone,
// which run the same operations, so a transform's bits do not depend on its neighbours.
#pragma once

#include <cstddef>
#include <cstdint>

#include "butterflies/batched.h"
#include "dft/kernels/batched.h"
#include "simd/memory.h"

namespace zor::dft::ZOR_VARIANT {
namespace batch {

using butterflies::Rows;
using butterflies::Sign;

// x w forward and x conj(w) backward: p = w.im swap(x) rounded, then x w.re -+ p and x w.re +- p
// fused in the real and the imaginary parts, both parts of w in every lane.
template <Sign S, simd::IsPack V>
ZOR_INLINE V twiddled(V x, V real_part, V imaginary_part) {
  const V cross = rounded(simd::swap(x) * imaginary_part);
  const simd::Product<V> real = x * real_part;
  return S == butterflies::forward ? simd::subtract_add(real, cross)
                                   : simd::add_subtract(real, cross);
}

// The twiddles w_1 ... w_(N-1) of a call: broadcast from the block where they are used, or, in a
// call over many vectors, broadcast once into `Held`.
template <class V>
ZOR_INLINE V twiddle_part(const typename V::Scalar* w, int j, int part) {
  return V::broadcast(w[2 * (j - 1) + part]);
}

template <class V, int N>
struct Held {
  V parts[2 * (N - 1)];

  ZOR_INLINE explicit Held(const typename V::Scalar* w) {
    for (int at = 0; at < 2 * (N - 1); ++at) parts[at] = V::broadcast(w[at]);
  }
};

template <class V, int N>
ZOR_INLINE V twiddle_part(const Held<V, N>* w, int j, int part) {
  return w->parts[2 * (j - 1) + part];
}

// `Transforms` of a call in whole or narrower vectors, or, as `counted`, the first `count` of them
// by one masked move whose count is known at run time.
inline constexpr int counted = 0;

template <simd::IsPack V, int Transforms>
ZOR_INLINE V load_transforms(const typename V::Scalar* from, std::int32_t count) {
  if constexpr (Transforms == counted) {
    return simd::load_first<V>(from, 2 * count);
  } else if constexpr (2 * Transforms == V::lanes) {
    return V::load(from);
  } else {
    return simd::load_first<V, 2 * Transforms>(from);
  }
}

template <int Transforms, simd::IsPack V>
ZOR_INLINE void store_transforms(typename V::Scalar* to, V value, std::int32_t count) {
  if constexpr (Transforms == counted) {
    simd::store_first(to, value, 2 * count);
  } else if constexpr (2 * Transforms == V::lanes) {
    simd::store(to, value);
  } else {
    simd::store_first<2 * Transforms>(to, value);
  }
}

// The counts of a 256-bit vector over the networks `Networks`: two double transforms, or the first
// alone for any other count; up to four single transforms (4, 2 or 3), the first alone otherwise.
template <class Networks>
struct PairsOf : Networks {
  template <class Body>
  ZOR_INLINE static void dispatch(std::int32_t count, Body&& body) {
    if (count == 2) {
      body.template operator()<2>();
    } else {
      body.template operator()<1>();
    }
  }
};

template <class Networks>
struct QuadsOf : Networks {
  template <class Body>
  ZOR_INLINE static void dispatch(std::int32_t count, Body&& body) {
    if (count == 4) {
      body.template operator()<4>();
    } else if (count == 2) {
      body.template operator()<2>();
    } else if (count == 3) {
      body.template operator()<3>();
    } else {
      body.template operator()<1>();
    }
  }
};

// The inputs of a call as the network asks for them: row j loaded, and twiddled in a twiddled
// pass, where the network first reads it.
template <class V, Sign S, int Transforms, bool Twiddled, class W>
struct InputRows {
  const typename V::Scalar* src;
  W twiddles;
  std::ptrdiff_t stride;
  std::int32_t count;

  ZOR_INLINE V operator[](int j) const {
    const V x = load_transforms<V, Transforms>(src + j * stride, count);
    if constexpr (Twiddled) {
      if (j > 0) {
        return twiddled<S>(x, twiddle_part<V>(twiddles, j, 0), twiddle_part<V>(twiddles, j, 1));
      }
    }
    return x;
  }
};

// One call over `Transforms` transforms, or over `count` of them where they are `counted`. The
// network reads every input before it hands on its first output, so every input is loaded before
// the first store.
template <class Net, int N, Sign S, int Transforms, bool Twiddled, class T, class W>
ZOR_INLINE void pass(const T* src, T* dst, W twiddles, std::ptrdiff_t stride_in,
                     std::ptrdiff_t stride_out, std::int32_t count = Transforms) {
  using V = typename Net::Vector;
  constexpr auto kind =
      Twiddled ? butterflies::BatchedPass::twiddled : butterflies::BatchedPass::first;
  const InputRows<V, S, Transforms, Twiddled, W> x{src, twiddles, stride_in, count};
  Net::template network<N, S, kind>(x, [&](int k, V y) ZOR_INLINED {
    store_transforms<Transforms>(dst + k * stride_out, y, count);
  });
}

// The members of a table, by the traits `Net` of a precision and a variant: its vector, its count
// rule and the network of each length.
template <class Net, class T, int N, Sign S>
void first_pass(const T* src, T* dst, std::int32_t stride_in, std::int32_t stride_out,
                std::int32_t count) {
  Net::dispatch(count, [&]<int Transforms>(std::int32_t transforms = Transforms) ZOR_INLINED {
    pass<Net, N, S, Transforms, false>(src, dst, static_cast<const T*>(nullptr), stride_in,
                                       stride_out, transforms);
  });
}

template <class Net, class T, int N, Sign S>
void twiddled_pass(const T* src, T* dst, const T* twiddles, std::int32_t stride_in,
                   std::int32_t stride_out, std::int32_t count) {
  Net::dispatch(count, [&]<int Transforms>(std::int32_t transforms = Transforms) ZOR_INLINED {
    pass<Net, N, S, Transforms, true>(src, dst, twiddles, stride_in, stride_out, transforms);
  });
}

// The same passes over any number of transforms: whole vectors in a loop, the rest by one call of
// the kernels above.
template <class Net, class T, int N, Sign S>
void first_columns(const T* src, T* dst, std::int32_t stride_in, std::int32_t stride_out,
                   std::int32_t transforms) {
  constexpr int whole = Net::Vector::lanes / 2;
  std::int32_t t = 0;
  for (; transforms - t >= whole; t += whole) {
    if constexpr (N >= 32) {
      // The split radix of 32 and 64 points fills the registers by itself and spills more in a
      // loop: a call of the lane kernel for each vector.
      first_pass<Net, T, N, S>(src + 2 * t, dst + 2 * t, stride_in, stride_out, whole);
    } else {
      pass<Net, N, S, whole, false>(src + 2 * t, dst + 2 * t, static_cast<const T*>(nullptr),
                                    stride_in, stride_out);
    }
  }
  if (t < transforms) {
    first_pass<Net, T, N, S>(src + 2 * t, dst + 2 * t, stride_in, stride_out, transforms - t);
  }
}

template <class Net, class T, int N, Sign S>
void twiddled_columns(const T* src, T* dst, const T* twiddles, std::int32_t stride_in,
                      std::int32_t stride_out, std::int32_t transforms) {
  constexpr int whole = Net::Vector::lanes / 2;
  std::int32_t t = 0;
  if (transforms >= whole) {
    const Held<typename Net::Vector, N> held(twiddles);
    for (; transforms - t >= whole; t += whole) {
      pass<Net, N, S, whole, true>(src + 2 * t, dst + 2 * t, &held, stride_in, stride_out);
    }
  }
  if (t < transforms) {
    twiddled_pass<Net, T, N, S>(src + 2 * t, dst + 2 * t, twiddles, stride_in, stride_out,
                                transforms - t);
  }
}

// The table of the lengths N..., forward member first, closed by a record of length 0.
template <class Net, class T, int... N>
inline constexpr DftBatchKernelRecord<DftBatchFirstKernel<T>> first_table[] = {
    {N, &first_pass<Net, T, N, butterflies::forward>,
     &first_pass<Net, T, N, butterflies::backward>}...,
    {0, nullptr, nullptr}};

template <class Net, class T, int... N>
inline constexpr DftBatchKernelRecord<DftBatchTwidKernel<T>> twiddled_table[] = {
    {N, &twiddled_pass<Net, T, N, butterflies::forward>,
     &twiddled_pass<Net, T, N, butterflies::backward>}...,
    {0, nullptr, nullptr}};

template <class Net, class T, int... N>
inline constexpr DftBatchKernelRecord<DftBatchFirstKernel<T>> first_columns_table[] = {
    {N, &first_columns<Net, T, N, butterflies::forward>,
     &first_columns<Net, T, N, butterflies::backward>}...,
    {0, nullptr, nullptr}};

template <class Net, class T, int... N>
inline constexpr DftBatchKernelRecord<DftBatchTwidKernel<T>> twiddled_columns_table[] = {
    {N, &twiddled_columns<Net, T, N, butterflies::forward>,
     &twiddled_columns<Net, T, N, butterflies::backward>}...,
    {0, nullptr, nullptr}};

}  // namespace batch
}  // namespace zor::dft::ZOR_VARIANT
