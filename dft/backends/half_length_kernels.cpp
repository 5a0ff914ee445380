// The recombination passes of the half-length real backend. A vector of pairs holds the values
// k ... k + G - 1 as a plane of real parts and one of imaginary parts, and in the same lanes their
// mirrors h - k ... h - k - G + 1 and the twiddles of both, so that the formulas act lane by lane.
// A pass ends with narrower vectors and single values, which take the same formulas and roundings.
#include "dft/backends/half_length.h"
#include "primitives/pair_runs.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

namespace runs = primitives::ZOR_VARIANT::pair_runs;
using runs::Run;
using simd::rounded;

// S = B + conj(A) and E = i (conj(A) - B) of B at k and A at h - k.
template <class V>
struct Sums {
  V sr, si;  // Br + Ar, Bi - Ai
  V er, ei;  // Ai + Bi, Ar - Br
};

template <class V>
ZOR_INLINE Sums<V> sums(Run<V> a, Run<V> b) {
  return {b.re + a.re, b.im - a.im, a.im + b.im, a.re - b.re};
}

// X[k] and X[h - k] from the values at k and h - k, with W(k) = u + iv and W(h - k) = u' + iv',
// each sum taken from the left:
//   re X[k] = (Sr + u Er - v Ei) / 2,       im X[k] = (Si + u Ei + v Er) / 2
//   re X[h - k] = (Sr + u' Er + v' Ei) / 2, im X[h - k] = (-Si + v' Er - u' Ei) / 2
struct Forward {
  template <class V>
  ZOR_INLINE void operator()(Run<V> a, Run<V> b, Run<V> w, Run<V> mirror_w, Run<V>& at_k,
                             Run<V>& at_mirror) const {
    const auto [sr, si, er, ei] = sums(a, b);
    const V half = V::broadcast(0.5);
    at_k = {rounded(half * ((w.re * er + sr) - w.im * ei)),
            rounded(half * ((w.re * ei + si) + w.im * er))};
    at_mirror = {rounded(half * ((mirror_w.re * er + sr) + mirror_w.im * ei)),
                 rounded(half * ((mirror_w.im * er - si) - mirror_w.re * ei))};
  }
};

// Formulas on the values at k and h - k each taken times `factor` first, one rounded product.
template <class Formulas, class T>
struct ScaledValues {
  T factor;

  template <class V>
  ZOR_INLINE void operator()(Run<V> a, Run<V> b, Run<V> w, Run<V> mirror_w, Run<V>& at_k,
                             Run<V>& at_mirror) const {
    const V f = V::broadcast(factor);
    const auto scaled = [&f](Run<V> run) ZOR_INLINED {
      return Run<V>{rounded(f * run.re), rounded(f * run.im)};
    };
    Formulas{}(scaled(a), scaled(b), w, mirror_w, at_k, at_mirror);
  }
};

// 2 Z[k] and 2 Z[h - k] from X[k] and X[h - k], the products of u and u' rounded:
//   re 2 Z[k] = Sr - (u Er + v Ei),         im 2 Z[k] = Si - (u Ei - v Er)
//   re 2 Z[h - k] = Sr - (u' Er - v' Ei),   im 2 Z[h - k] = -Si + (u' Ei + v' Er)
struct Backward {
  template <class V>
  ZOR_INLINE void operator()(Run<V> a, Run<V> b, Run<V> w, Run<V> mirror_w, Run<V>& at_k,
                             Run<V>& at_mirror) const {
    const auto [sr, si, er, ei] = sums(a, b);
    at_k = {sr - (rounded(w.re * er) + w.im * ei), si - (rounded(w.re * ei) - w.im * er)};
    at_mirror = {sr - (rounded(mirror_w.re * er) - mirror_w.im * ei),
                 (rounded(mirror_w.re * ei) + mirror_w.im * er) - si};
  }
};

// The values from `at` on as a run, descending from the last one if Mirrored; a single value is a
// run of one.
template <class V, bool Mirrored, class T>
ZOR_INLINE Run<V> load(const T* at) {
  if constexpr (V::lanes == 1) {
    return {V{at[0]}, V{at[1]}};
  } else if constexpr (Mirrored && runs::mirrors_by_halves<V>) {
    return runs::load_mirrors_by_halves<V>(at);
  } else {
    return runs::load_parts<V, Mirrored>(at);
  }
}

template <class V, bool Mirrored, class T>
ZOR_INLINE void store(T* at, Run<V> run) {
  if constexpr (V::lanes == 1) {
    at[0] = run.re[0];
    at[1] = run.im[0];
  } else {
    runs::store_parts<V, Mirrored>(at, run);
  }
}

// The pairs k ... k + G - 1 in one vector V of G lanes; all four runs are read before either is
// written, so that `from` may be `to`. In a Symmetric table W(h - k) = -u + iv holds to the bit for
// every pair, the middle one's 0 - u included, and the mirrors' twiddles come from W(k)'s lanes
// rather than from the table's second half.
template <class V, bool Symmetric, class Formulas, class T>
ZOR_INLINE void step(Formulas formulas, const T* from, T* to, const T* twiddles, std::ptrdiff_t h,
                     std::ptrdiff_t k) {
  const std::ptrdiff_t mirror = h - k - V::lanes + 1;
  const Run<V> b = load<V, false>(from + 2 * k);
  const Run<V> a = load<V, true>(from + 2 * mirror);
  const Run<V> w = load<V, false>(twiddles + 2 * k);
  const Run<V> mirror_w =
      Symmetric ? Run<V>{V{} - w.re, w.im} : load<V, true>(twiddles + 2 * mirror);
  Run<V> at_k;
  Run<V> at_mirror;
  formulas(a, b, w, mirror_w, at_k, at_mirror);
  // Element k first: the middle pair of an even h ends with its mirror's value.
  store<V, false>(to + 2 * k, at_k);
  store<V, true>(to + 2 * mirror, at_mirror);
}

// Pairs first .. last from `from` into `to`: whole vectors of the variant's width while they fill,
// then 16-byte ones, then one pair at a time.
template <bool Symmetric, class Formulas, class T>
void pass(Formulas formulas, const T* from, T* to, const T* twiddles, std::ptrdiff_t h,
          std::ptrdiff_t first, std::ptrdiff_t last) {
  using V = simd::Pack<T>;
  using Narrow = simd::Pack<T, 16>;
  // Counted down, so that the loop keeps no bound of its own beside the addresses.
  const std::ptrdiff_t whole = (last - first + 1) / V::lanes;
  for (std::ptrdiff_t left = whole, k = first; left > 0; --left, k += V::lanes) {
    step<V, Symmetric>(formulas, from, to, twiddles, h, k);
  }
  std::ptrdiff_t k = first + whole * V::lanes;
  if constexpr (V::bytes > 16) {
    for (; k + Narrow::lanes - 1 <= last; k += Narrow::lanes) {
      step<Narrow, Symmetric>(formulas, from, to, twiddles, h, k);
    }
  }
  for (; k <= last; ++k) step<simd::Lane<T>, Symmetric>(formulas, from, to, twiddles, h, k);
}

template <class T, class Formulas>
void either_pass(Formulas formulas, const T* from, T* to, const DftHalfLengthTwiddles<T>& twiddles,
                 std::ptrdiff_t h, std::ptrdiff_t first, std::ptrdiff_t last) {
  if (twiddles.symmetric) {
    pass<true>(formulas, from, to, twiddles.table, h, first, last);
  } else {
    pass<false>(formulas, from, to, twiddles.table, h, first, last);
  }
}

template <class T>
void forward(T* z, const DftHalfLengthTwiddles<T>& twiddles, std::ptrdiff_t h, std::ptrdiff_t first,
             std::ptrdiff_t last, T factor) {
  if (factor == T(1)) {
    either_pass<T>(Forward{}, z, z, twiddles, h, first, last);
  } else {
    either_pass<T>(ScaledValues<Forward, T>{factor}, z, z, twiddles, h, first, last);
  }
}

template <class T>
void backward(const T* x, T* z, const DftHalfLengthTwiddles<T>& twiddles, std::ptrdiff_t h,
              std::ptrdiff_t first, std::ptrdiff_t last) {
  either_pass<T>(Backward{}, x, z, twiddles, h, first, last);
}

template <class T>
constexpr DftHalfLengthKernels<T> kernels_of = {forward<T>, backward<T>};

}  // namespace

template <>
constinit const DftHalfLengthKernels<float> half_length_kernels_by_precision<float>::value =
    kernels_of<float>;
template <>
constinit const DftHalfLengthKernels<double> half_length_kernels_by_precision<double>::value =
    kernels_of<double>;

}  // namespace zor::dft::ZOR_VARIANT
