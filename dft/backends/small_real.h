// Batches of short real transforms that lie side by side (distance 1), out of place, in blocks of
// as many transforms as a register has lanes. A transform of even length n <= 512 is read as
// z[k] = x[2k] + i x[2k + 1], whose complex transform of m = n / 2 = a b points (a <= b <= 16)
// runs in two passes of the small real codelets over the block, with a twiddle product between
// them, and the pairs (Z[k], Z[m - k]) recombine into X[k] = sum of x[e] exp(-2 pi i e k / n),
// k = 0 ... m, or back. The scales ride on the twiddle tables.
#pragma once

#include <cstdint>

#include "dft/interface/descriptor.h"
#include "service/dispatch.h"
#include "service/variant.h"

namespace zor::dft {

// Read by every thread of every call once committed. The tables hold complex values of the
// precision: twiddle entry r b + j = s exp(-2 pi i r j / m) with the direction's scale s, forward
// recombination entry k = (cos(t) / 2, 1/2 - sin(t) / 2) and backward entry k = (cos t, -sin t),
// t = 2 pi k / n, k < (n + 3) / 4.
struct DftSmallRealPlan {
  std::int32_t count;
  std::int32_t distance_in;
  std::int32_t distance_out;
  std::int32_t half;
  std::int32_t stride_in;   // in elements of the call's input array
  std::int32_t stride_out;  // in elements of the call's output array
  std::int32_t first;       // a
  std::int32_t second;      // b
  std::int32_t forward_scale_is_one;
  std::int32_t backward_scale_is_one;
  void* forward_twiddles;
  void* backward_twiddles;
  void* forward_recombination;
  void* backward_recombination;
};

// `blocks` adjacent blocks of `lanes` transforms each: the input and the output at the
// first block's first transform, and a work area of `zor_dft_small_real_work_bytes` bytes,
// aligned to 64, of the calling thread's own.
template <class T>
struct DftSmallRealKernels {
  std::int32_t lanes;  // 0 where the variant has no such backend
  void (*forward)(const DftSmallRealPlan& plan, const T* in, T* out, T* work, int blocks);
  void (*backward)(const DftSmallRealPlan& plan, const T* in, T* out, T* work, int blocks);
};

ZOR_DISPATCH_BY_PRECISION(DftSmallRealKernels, dft_small_real_kernels);

// Adjacent blocks taken at once: four cache lines of each row, as far as the work area stays
// within 64 KiB, and two at the least. The work area of a call of the kernels holds two areas of
// the half-length sequence of a block's lanes as split vectors for each of them.
template <class T>
std::int32_t zor_dft_small_real_blocks_at_once(const DftSmallRealPlan& plan, std::int32_t lanes) {
  const std::int32_t block_bytes = lanes * std::int32_t{sizeof(T)};
  const std::int32_t by_lines = 256 / block_bytes;
  const std::int32_t by_area = 65536 / (2 * plan.half * 2 * block_bytes);
  return by_lines < by_area ? by_lines : by_area < 2 ? 2 : by_area;
}

template <class T>
std::int32_t zor_dft_small_real_work_bytes(const DftSmallRealPlan& plan, std::int32_t lanes) {
  return 2 * zor_dft_small_real_blocks_at_once<T>(plan, lanes) * plan.half * lanes * 2 *
         std::int32_t{sizeof(T)};
}

// The factors a <= b of m with the largest a not above sqrt(m); the backend takes m when both
// are at most 16.
struct DftSmallRealFactors {
  std::int32_t first;
  std::int32_t second;
};
DftSmallRealFactors zor_dft_small_real_factors(std::int32_t m);

template <Variant V, class T>
struct DftSmallRealBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

// The backends of AVX-512, AVX2 and AVX.
template <Variant V, class T>
inline constexpr DftBackendRecord small_real_record = {DftSmallRealBackend<V, T>::commit,
                                                       DftSmallRealBackend<V, T>::decommit, 0};

}  // namespace zor::dft
