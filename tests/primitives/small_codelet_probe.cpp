/*
 * Builds constant tables of function pointers to the small split and real transforms, instantiated
 * with the other fusing variant's traits. Thin wrappers fix the scalar type, sign and length as
 * template arguments, so each instance has a plain signature that fits a table slot. The tables
 * are computed at compile time, one for each precision, and stay null throughout where the variant
 * does not fuse.
 */
#include "tests/primitives/small_codelet_probe.h"

#include "primitives/codelets/real_b.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using butterflies::Sign;
namespace codelets = primitives::ZOR_VARIANT::codelets;

// AVX-512 takes the orders of AVX2 and AVX2 those of AVX-512.
template <class T>
using Other = codelets::FamilyB<T, this_variant == Variant::v1 ? Variant::v2 : Variant::v1>;

// Unscaled without a scale, scaled with one.
template <class T, Sign S, int N, class... Scale>
void split(const T* src_re, const T* src_im, T* dst_re, T* dst_im, Scale... scale) {
  if constexpr (sizeof...(scale) == 0) {
    codelets::split_small_transform<Other<T>, S, N>(src_re, src_im, dst_re, dst_im,
                                                    butterflies::Unscaled{});
  } else {
    codelets::split_small_transform<Other<T>, S, N>(src_re, src_im, dst_re, dst_im, scale...);
  }
}

// The pack is either empty or a single T, so one template yields both the Real and the RealScaled
// signature.
template <class T, Sign S, int N, class... Scale>
void real(const T* src, T* dst, Scale... scale) {
  if constexpr (sizeof...(scale) == 0) {
    codelets::real_small_transform<Other<T>, S, N>(src, dst, butterflies::Unscaled{});
  } else {
    codelets::real_small_transform<Other<T>, S, N>(src, dst, scale...);
  }
}

template <class T>
constexpr SmallCodeletProbe<T> probe_of() {
  // Value initialization makes every pointer null, so lengths left out below remain null.
  SmallCodeletProbe<T> probe{};
  if constexpr (simd::fuses) {
    // Length N goes to slot N - 1: 15 fills slot 14, while slots 0, 1, 3, 7 and 15 stay null.
    [&]<int... N>(std::integer_sequence<int, N...>) {
      constexpr Sign forward = butterflies::forward, backward = butterflies::backward;
      ((probe.split[0][N - 1] = split<T, forward, N>, probe.split[1][N - 1] = split<T, backward, N>,
        probe.split_scaled[0][N - 1] = split<T, forward, N, T>,
        probe.split_scaled[1][N - 1] = split<T, backward, N, T>,
        probe.real[0][N - 1] = real<T, forward, N>, probe.real[1][N - 1] = real<T, backward, N>,
        probe.real_scaled[0][N - 1] = real<T, forward, N, T>,
        probe.real_scaled[1][N - 1] = real<T, backward, N, T>),
       ...);
    }(std::integer_sequence<int, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15>{});
  }
  return probe;
}

}  // namespace

template <>
constinit const SmallCodeletProbe<float> small_codelet_probe_by_precision<float>::value =
    probe_of<float>();
template <>
constinit const SmallCodeletProbe<double> small_codelet_probe_by_precision<double>::value =
    probe_of<double>();

}  // namespace zor::test::ZOR_VARIANT
