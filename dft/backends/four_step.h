// One long one-dimensional complex transform of N = n1 * n2 points by the four-step method: n2
// transforms of length n1 down the columns of the input seen as n1 rows of n2, a twiddle
// exp(-2 pi i r c / N) on element (r, c), and n1 transforms of length n2 along the rows. The
// result of row r and row-transform index k is output element r + n1 * k.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "dft/interface/allocation.h"
#include "dft/interface/descriptor.h"
#include "service/dispatch.h"
#include "service/lock.h"

namespace zor::dft {

// Everything but the work area is read-only once committed. The work area goes to one compute
// call at a time: `work_busy` is set and cleared under `work_lock`, and a call that finds it set
// takes a buffer of its own.
struct alignas(64) DftFourStepPlan {
  std::uint32_t n1;  // the smaller factor: the length of the column transforms
  std::uint32_t n2;  // the larger factor: the length of the row transforms
  std::uint32_t ld1;
  std::uint32_t ld2;
  DftDescriptor* inner1;
  DftDescriptor* inner2;  // inner1 itself when n1 == n2
  // The chirp E(m) = exp(-i pi (m^2 mod 4N) / 2N) at entry m + twiddle_pad, for m from
  // -twiddle_pad to n1 + n2 - 1; E is even, so the first entries mirror the ones after E(0).
  void* twiddles;
  std::int32_t avoid_workspace;  // the descriptor asked for no work area: the column layout
  ServSpinLock work_lock;
  std::atomic<std::int32_t> work_busy;  // Also read without the lock, to skip it when set.
  void* work;                           // n1 rows of ld2 elements, or null when it could not be had
};

template <class T>
inline constexpr int twiddle_pad = sizeof(T) == 8 ? 4 : 8;

// Leading dimensions: an odd multiple of the 64-byte group of elements, so that the rows of a
// block of the work area never share cache sets.
template <class T>
constexpr std::uint32_t four_step_ld(std::uint32_t n) {
  constexpr std::uint32_t group = sizeof(T) == 8 ? 4 : 8;
  return ((n + group - 1) & ~(group - 1)) | group;
}

// Whether a committed inner descriptor can serve the plan, whichever backend took it: it runs on
// the calling thread and its kernel slots of the precision with `part_bytes` are filled.
bool zor_dft_fourstep_inner_serves(const DftDescriptor* inner, std::size_t part_bytes);

// The smaller factor of a length that is no power of two, or 1 when it has no split.
std::int32_t zor_dft_fourstep_factor(std::int32_t n);
// The least r >= floor(sqrt(n)) with r * r >= n, at most 65535.
std::int32_t zor_dft_fourstep_isqrt(std::int32_t n);

// sin(pi x) and cos(pi x), with x reduced exactly; a zero sine has the sign of x.
void zor_dft_sincospi(double x, double* sine, double* cosine);

// Builds the plan of `d`, a rank-1 complex descriptor of precision T, into its four-step fields:
// 0, 1 when memory runs out, 102 when the length has no split, or the status of an inner
// descriptor. On failure the descriptor keeps no plan.
template <class T>
DftStatus zor_dft_fourstep_commit(DftDescriptor* d);

// Frees the plan and its inner descriptors, and leaves neither the plan nor this release set.
void zor_dft_fourstep_release(DftDescriptor* d);

// The threaded compute of one transform, installed as the descriptor's four-step pair:
// (descriptor, input, output) with the arrays advanced by their offsets.
template <class T>
DftComputeFn zor_dft_fourstep_compute_forward;
template <class T>
DftComputeFn zor_dft_fourstep_compute_backward;

// The intermediate array of the work-area layout for one call: the plan's work area when it is
// free, else a buffer of the same size; null when neither can be had.
class DftFourStepWorkArea {
 public:
  DftFourStepWorkArea(DftFourStepPlan* plan, std::size_t element_bytes);
  ~DftFourStepWorkArea();
  DftFourStepWorkArea(const DftFourStepWorkArea&) = delete;
  DftFourStepWorkArea& operator=(const DftFourStepWorkArea&) = delete;
  void* get() const { return area_; }

 private:
  DftFourStepPlan* plan_;
  void* area_ = nullptr;
  bool owned_ = false;
};

// The variant's kernels of one precision.
template <class T>
struct DftFourStepKernels {
  // Columns first .. first + count - 1: the inner n1 transforms and the twiddles, into the
  // intermediate layout that the plan and the placement choose. `source` is input element
  // (0, first), or column first of the transposed data in place; `destination` is element
  // (0, first) of the work area, or element first * n1 of the output.
  DftStatus (*step1)(const DftDescriptor* d, const DftFourStepPlan* plan, const T* source,
                     T* destination, DftKernel1D* kernel, std::ptrdiff_t count, void* inner_work,
                     std::ptrdiff_t first, int direction);
  // `count` sequences of n2 elements `stride` apart, the first ones 1 apart: transformed, scaled
  // and put back.
  DftStatus (*step4)(T* data, std::ptrdiff_t stride, std::ptrdiff_t n2, std::ptrdiff_t ld2,
                     DftKernel1D* kernel, std::ptrdiff_t count, DftDescriptor* inner,
                     void* inner_work, T scale);
  // The serial compute of one transform on the calling thread, as a dimension's kernels.
  DftKernel1D* serial_forward;
  DftKernel1D* serial_backward;
  // Rows and columns per block of the variant's passes.
  int batch;
};

ZOR_DISPATCH_BY_PRECISION(DftFourStepKernels, four_step_kernels);

// Rows and columns that a thread of a team takes, in whole blocks of `group`.
struct DftShare {
  std::ptrdiff_t first;
  std::ptrdiff_t count;
};
DftShare zor_dft_fourstep_share(std::ptrdiff_t items, int team_size, int thread, int group);

}  // namespace zor::dft
