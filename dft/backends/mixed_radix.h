// Batches of one-dimensional complex transforms that lie side by side (input and output distance
// 1), run as one, two or three passes of the batched kernels: n = f1 * f2 * f3, a first pass of
// radix f1 without twiddles, then twiddled passes of radix f2 and f3, in natural order. A group is
// the 64 bytes of adjacent transforms that one row of a work area holds (4 in double precision, 8
// in single); each kernel call takes half a group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "dft/interface/descriptor.h"
#include "dft/kernels/batched.h"
#include "service/dispatch.h"
#include "service/variant.h"

namespace zor::dft {

// A factorisation: absent factors are 1, k counts the others.
struct DftLengthFactorRecord {
  std::int32_t n;
  std::int32_t k;
  std::int32_t f1;
  std::int32_t f2;
  std::int32_t f3;
};

// The radices of the first pass and of the twiddled passes, in the order the search tries them.
inline constexpr std::int32_t zor_dft_batch_single_pass_sizes[] = {
    64, 32, 27, 25, 22, 18, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6};
inline constexpr std::int32_t zor_dft_batch_twid_pass_sizes[] = {32, 25, 18, 16, 15, 14, 13, 12,
                                                                 11, 10, 9,  8,  7,  6,  5,  4};

// The preset factorisations, then the search that prefers balanced radices; none for a length that
// is not a first radix or one times one or two twiddled radices.
std::optional<DftLengthFactorRecord> zor_dft_mixrad_factorize(std::int32_t n);

// Part `part` of `parts` of n items in units of `grain`: every part but the last full one gets the
// same number of units, a short last unit ends the part that reaches n.
struct DftPartition {
  std::int32_t first;
  std::int32_t count;
};
DftPartition zor_dft_mixrad_partition(std::int32_t n, std::int32_t grain, std::int32_t parts,
                                      std::int32_t part);

template <class T>
struct alignas(64) DftMixradPlan {
  std::int32_t istride;  // complex elements
  std::int32_t ostride;
  std::int32_t length;
  std::int32_t radix1;
  std::int32_t radix2;
  std::int32_t radix3;
  std::int32_t npasses;
  std::int32_t howmany;
  std::int32_t ngroups;
  // Row i of a pass of radix R holds R - 1 forward twiddles w^(i j), j = 1 .. R - 1.
  T* twiddles2;
  T* twiddles3;
  T fwd_scale;
  T bwd_scale;
  DftBatchFirstKernel<T>* pass1_fwd;
  DftBatchFirstKernel<T>* pass1_bwd;
  DftBatchTwidKernel<T>* pass2_fwd;
  DftBatchTwidKernel<T>* pass2_bwd;
  DftBatchTwidKernel<T>* pass3_fwd;
  DftBatchTwidKernel<T>* pass3_bwd;
  std::int32_t placement;
  // The same kernels of the three passes over a whole row of a block, forward then backward.
  DftBatchFirstKernel<T>* columns1[2];
  DftBatchTwidKernel<T>* columns2[2];
  DftBatchTwidKernel<T>* columns3[2];
  // Whether a block of 2^b groups reads its first pass's rows (bit b of `direct_in`) and writes
  // its last pass's rows (bit b of `direct_out`) where they lie in the caller's arrays rather than
  // through copies, b = 0 to 3.
  std::uint8_t direct_in;
  std::uint8_t direct_out;
};

// Transforms of a group, and of one kernel call; the most groups of a block of the passes.
template <class T>
inline constexpr int mixrad_group = 64 / (2 * sizeof(T));
template <class T>
inline constexpr int mixrad_lanes = mixrad_group<T> / 2;
inline constexpr int mixrad_most_groups = 8;

// Fills the plan of a descriptor whose length factorises over the variant's kernels: 0, or 1 when
// memory runs out, with what was built so far left in the descriptor.
template <class T>
DftStatus zor_dft_mixrad_build_plan(DftDescriptor* d, Variant variant);
// Frees the descriptor's plan, if any, and clears its plan word.
template <class T>
void zor_dft_mixrad_free_plan(DftDescriptor* d);

// The compute entries of a committed plan in each direction (0 forward, 1 backward), built for
// the variants with batched kernels, AVX-512, AVX2 and AVX.
ZOR_IN_EACH_VARIANT(template <class T, int Direction>
                    DftStatus mixrad_compute(DftDescriptor* d, void* a1, void* a2, void* a3,
                                             void* a4, int context))

template <Variant V, class T>
struct DftMixradBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord mixrad_record = {DftMixradBackend<V, T>::commit,
                                                   DftMixradBackend<V, T>::decommit, 0};

}  // namespace zor::dft
