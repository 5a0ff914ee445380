// The whole-transform codelets of lengths 1 to 16, by row and length: slot n - 1 of a row holds the
// codelet of length n. A codelet reads all of its input before it writes, so source and destination
// may be one array; the scaled rows multiply by `scale`. Real codelets go from n reals to the perm
// layout (forward) and back (backward).
#pragma once

namespace zor::primitives {

inline constexpr int vrx_codelet_lengths = 16;

template <class T>
struct VrxCdlDftTable {
  using Complex = void(const T* src, T* dst);
  using ComplexScaled = void(const T* src, T* dst, T scale);
  using Split = void(const T* src_re, const T* src_im, T* dst_re, T* dst_im);
  using SplitScaled = void(const T* src_re, const T* src_im, T* dst_re, T* dst_im, T scale);

  ComplexScaled* complex_fwd_scaled[vrx_codelet_lengths];
  Complex* complex_fwd[vrx_codelet_lengths];
  ComplexScaled* complex_bwd_scaled[vrx_codelet_lengths];
  Complex* complex_bwd[vrx_codelet_lengths];
  SplitScaled* split_fwd_scaled[vrx_codelet_lengths];
  Split* split_fwd[vrx_codelet_lengths];
  SplitScaled* split_bwd_scaled[vrx_codelet_lengths];
  Split* split_bwd[vrx_codelet_lengths];
  ComplexScaled* real_fwd_scaled[vrx_codelet_lengths];
  Complex* real_fwd[vrx_codelet_lengths];
  ComplexScaled* real_bwd_scaled[vrx_codelet_lengths];
  Complex* real_bwd[vrx_codelet_lengths];
};

}  // namespace zor::primitives
