// A variant's kernels of the primitives layer, and the routes that other families plug in.
//
// The entries are compiled once and reach the running variant through the slot vrx_kernels<T>.
// The vector kernels check nothing: their heads in vector.h do. The direct transforms take a
// VrxDirectDftTable of their length and a 16-byte aligned work area (see direct.cpp).
#pragma once

#include <cstdint>

#include "primitives/codelet_table.h"
#include "primitives/fft_routines.h"
#include "primitives/spec.h"
#include "primitives/stage_kernels.h"
#include "service/dispatch.h"

namespace zor::primitives {

// The largest cache in bytes for the large-block paths of the block memory routines, or -1.
using VrxCacheLookup = std::int32_t (*)();

// A variant's block copy, zero fill and fills of 1-, 2-, 4-, 8- and 16-byte values (those it has).
// Each returns dst and checks nothing: lengths and counts are at least 1, a copy does not overlap.
struct VrxBlockMemory {
  void* (*copy)(const void* src, void* dst, std::int32_t bytes, VrxCacheLookup lookup);
  void* (*zero)(void* dst, std::int32_t bytes, VrxCacheLookup lookup);
  void* (*fill8)(std::int32_t value, void* dst, std::int32_t bytes, VrxCacheLookup lookup);
  void* (*fill16)(std::int32_t value, void* dst, std::int32_t count, VrxCacheLookup lookup);
  void* (*fill32)(std::uint32_t value, void* dst, std::int32_t count, VrxCacheLookup lookup);
  void* (*fill64)(std::uint64_t value, void* dst, std::int32_t count, VrxCacheLookup lookup);
  // The element's low half first.
  void* (*fill128)(std::uint64_t low, std::uint64_t high, void* dst, std::int32_t count,
                   VrxCacheLookup lookup);
  // What the byte routines take for copies of copy_large_from bytes and more, and for fills of
  // more than fill_large_above bytes.
  void* (*copy_large)(const void* src, void* dst, std::int32_t bytes, VrxCacheLookup lookup);
  std::int32_t copy_large_from;
  void* (*fill8_large)(std::int32_t value, void* dst, std::int32_t bytes, VrxCacheLookup lookup);
  void* (*zero_large)(void* dst, std::int32_t bytes, VrxCacheLookup lookup);
  std::int32_t fill_large_above;
  // One string store of zero bytes, forward whatever the direction flag says.
  void* (*zero_string)(void* dst, std::int32_t bytes, VrxCacheLookup lookup);
};

template <class T>
struct VrxKernels {
  // data[k] *= scale, for a scale other than 0 and 1.
  void (*scale)(T scale, T* data, std::int32_t n);
  // Complex products of interleaved values: dst = a b, and srcdst = src srcdst. An overlap of
  // source and destination is taken element by element in ascending order.
  void (*multiply)(const T* a, const T* b, T* dst, std::int32_t n);
  void (*multiply_inplace)(const T* src, T* srcdst, std::int32_t n);
  void (*conj_copy)(const T* src, T* dst, std::int32_t n);
  // Sets the bytes of a region with streaming stores, fenced.
  void (*stream_fill)(unsigned char value, void* to, std::int64_t bytes);

  // direction >= 0 is forward. Every input is read before the first output is written.
  void (*direct_c2c)(const T* src, T* dst, std::int32_t n, std::int32_t direction,
                     const void* table, T* work);
  void (*direct_split)(const T* src_re, const T* src_im, T* dst_re, T* dst_im, std::int32_t n,
                       std::int32_t direction, const void* table, T* work);
  void (*direct_r2c)(const T* src, T* dst, std::int32_t n, const void* table, T* work);
  void (*direct_c2r)(const T* src, T* dst, std::int32_t n, const void* table, T* work);

  // The recombination of an even real length 2m with its half-length complex transform.
  void (*real_post)(T* data, std::int32_t m, const T* coefficients);
  void (*real_pre)(const T* src, T* dst, std::int32_t m, const T* twiddles);

  // Bluestein's convolution (bluestein.h) in the work of the record; n is the record's length but
  // for the complex member, which even real records run on half of theirs.
  VrxStatus (*bluestein_c2c)(const VrxDftSpec<T>& spec, const T* src, T* dst, std::int32_t n,
                             std::int32_t direction, T* buffer);
  VrxStatus (*bluestein_split)(const VrxDftSpec<T>& spec, const T* src_re, const T* src_im,
                               T* dst_re, T* dst_im, std::int32_t direction, T* buffer);
  VrxStatus (*bluestein_r2c)(const VrxDftSpec<T>& spec, const T* src, T* dst, T* buffer);
  VrxStatus (*bluestein_c2r)(const VrxDftSpec<T>& spec, const T* src, T* dst, T* buffer);

  // The stages of the odd real drivers (real_driver.h). The first stage transforms, for each
  // group g and column e, the `radix` reals src[offsets[g] + stride (e + columns j)] into the
  // half spectrum at dst[(g columns + e) radix]; the last stage is its inverse. A twiddled stage
  // merges, for each group, `radix` half spectra of length m into one (forward) or splits one.
  void (*real_first)(const T* src, std::int32_t stride, T* dst, std::int32_t columns,
                     std::int32_t groups, const std::uint32_t* offsets, std::int32_t radix,
                     const void* table, T* scratch);
  void (*real_fwd_twiddled)(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                            std::int32_t groups, const T* twiddles, const void* table, T* scratch);
  void (*real_inv_twiddled)(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                            std::int32_t groups, const T* twiddles, const void* table, T* scratch);
  void (*real_last)(const T* src, std::int32_t stride, T* dst, std::int32_t columns,
                    std::int32_t groups, const std::uint32_t* offsets, std::int32_t radix,
                    const void* table, T* scratch);

  // The direct transform's bound for a complex (or half) length, and for an odd real one.
  std::int32_t direct_bound;
  std::int32_t direct_bound_real;
  // The highest order of a power of two that the entries hand to the power-of-two routines; -17
  // above it.
  std::int32_t pow2_order_limit;
  // Whether the radix tables carry the p x p matrix of roots as well.
  bool radix_matrix;
  // Whether the plans follow the AVX-512 rules (planner.h): presets, the 3 3 merge, and in
  // double precision a smaller search, an order and block bound of their own and recombination
  // tables counted without their spare 16 bytes.
  bool extended_plans;

  // The routes of other families; null while a variant has none, and the router then takes
  // another one.
  const VrxCdlDftTable<T>* codelets;
  const VrxFftRoutines<T>* fft;
  const VrxStageKernels<T>* stages;
  // Null where the byte routines take the runtime library's.
  const VrxBlockMemory* block_memory;
};

ZOR_DISPATCH_BY_PRECISION(VrxKernels, vrx_kernels);

// AVX-512's power-of-two routines take orders up to 26 in double and 27 in single precision, for
// every kind; the others take what their own size queries accept.
constexpr std::int32_t vrx_pow2_order_limit(Variant variant, bool single) {
  if (variant == Variant::v1) return single ? 27 : 26;
  return 30;
}

// Whether the variant has the four codelets of length n of a storage, and so takes their route.
template <class T>
bool has_codelets(const VrxKernels<T>& kernels, VrxStorage storage, std::int32_t n) {
  const VrxCdlDftTable<T>* table = kernels.codelets;
  if (!table || n < 1 || n > vrx_codelet_lengths) return false;
  const int slot = n - 1;
  switch (storage) {
    case VrxStorage::complex:
      return table->complex_fwd[slot] && table->complex_fwd_scaled[slot] &&
             table->complex_bwd[slot] && table->complex_bwd_scaled[slot];
    case VrxStorage::split:
      return table->split_fwd[slot] && table->split_fwd_scaled[slot] && table->split_bwd[slot] &&
             table->split_bwd_scaled[slot];
    case VrxStorage::real:
      return table->real_fwd[slot] && table->real_fwd_scaled[slot] && table->real_bwd[slot] &&
             table->real_bwd_scaled[slot];
  }
  return false;
}

}  // namespace zor::primitives
