// What the entries need of a power-of-two engine: the size query, init and work-buffer getter of a
// sub-specification of 2^order points, and its transforms. Statuses are VrxStatus values; a
// transform scales itself by its sub-specification's flag. Each kind is indexed by VrxStorage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "primitives/status.h"

namespace zor::primitives {

// A pass over the pairs k, n - k of a forward transform's n complex outputs, which the transform
// may run behind its last stage: `runs` takes pairs first .. last of `data`, any such range in
// any order, the pairs being independent.
template <class T>
struct VrxPairsBehind {
  void (*runs)(const void* context, T* data, std::ptrdiff_t first, std::ptrdiff_t last);
  const void* context;
};

template <class T>
struct VrxFftRoutines {
  using GetSize = VrxStatus(std::int32_t order, std::int32_t flag, std::int32_t hint,
                            std::int32_t* spec_bytes, std::int32_t* init_bytes,
                            std::int32_t* work_bytes);
  // Builds the sub-specification at the first 64-byte boundary at or after `memory` and stores
  // its address in *slot.
  using Init = VrxStatus(void** slot, std::int32_t order, std::int32_t flag, std::int32_t hint,
                         void* memory, void* init_buffer);
  using GetBufferSize = VrxStatus(const void* fft_spec, std::int32_t* bytes);
  using Complex = VrxStatus(const T* src, T* dst, const void* fft_spec, void* work);
  // `count` rows, `src_step` and `dst_step` elements of T apart, with one check of the record; a
  // failing row's status stops the later rows.
  using ComplexRows = VrxStatus(const T* src, std::ptrdiff_t src_step, T* dst,
                                std::ptrdiff_t dst_step, std::ptrdiff_t count, const void* fft_spec,
                                void* work);
  // `count` transforms side by side, element i of transform t at src + 2 t + i src_stride: those
  // of whole groups of a codelet's lanes, from the first, run the codelet's form across lanes
  // with the bits of the transform; *taken tells how many, none where the record's order has no
  // such form or is scaled.
  using ComplexLanes = VrxStatus(const T* src, std::ptrdiff_t src_stride, T* dst,
                                 std::ptrdiff_t dst_stride, std::ptrdiff_t count,
                                 const void* fft_spec, std::ptrdiff_t* taken);
  using Split = VrxStatus(const T* src_re, const T* src_im, T* dst_re, T* dst_im,
                          const void* fft_spec, void* work);
  // The forward transform in place, with the pass over pairs 1 ... n / 2 run behind its last
  // stage where the order allows; *ran tells whether it did, else the output is the transform's.
  using ComplexBehind = VrxStatus(T* data, const void* fft_spec, void* work,
                                  const VrxPairsBehind<T>& behind, bool* ran);
  // The real forward in perm order with its finished spectrum then scaled by `factor`, each value
  // one rounded product, 1 for none; and the inverses with their outputs so scaled.
  using RealScaled = VrxStatus(const T* src, T* dst, const void* fft_spec, void* work, T factor);
  // The complex inverse with its outputs so scaled.
  using ComplexScaled = RealScaled;

  GetSize* get_size[3];
  Init* init[3];
  GetBufferSize* get_buffer_size[3];
  Complex* fwd_c2c;
  Complex* inv_c2c;
  ComplexScaled* inv_c2c_scaled;
  ComplexRows* fwd_c2c_rows;
  ComplexRows* inv_c2c_rows;
  ComplexLanes* fwd_c2c_lanes;
  ComplexLanes* inv_c2c_lanes;
  // Null where the engine has no such route.
  ComplexBehind* fwd_c2c_behind;
  Split* fwd_split;
  Split* inv_split;
  Complex* fwd_r2c_perm;
  RealScaled* fwd_r2c_perm_scaled;
  Complex* inv_c2r_perm;
  Complex* inv_c2r_pairs;
  RealScaled* inv_c2r_perm_scaled;
  RealScaled* inv_c2r_pairs_scaled;

  // The transform of a complex or split record of order 8 or more from the transforms of its
  // residues modulo 4, joined by one last stage; nothing in the layer calls it. Records of the
  // large orders and of the radix-8 engine (AVX-512's in-cache orders) give "order out of range":
  // they carry no radix-4 stage table. Its work buffer holds 2.5 N values and N/16 + 1 indices of
  // four bytes, from its first 64-byte boundary; it may not be null.
  Complex* fwd_quarters;
  Complex* inv_quarters;
  Split* fwd_split_quarters;
  Split* inv_split_quarters;
};

}  // namespace zor::primitives
