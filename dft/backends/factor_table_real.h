// Real transforms on AVX-512 of even length n, double and single precision, from tables of
// factorised half lengths. The n real values of a transform are read as m = n / 2 complex values
// z[j] = x[2j] + i x[2j + 1], whose DFT is one to three passes of the multi-column codelets
// (m = f1 f2 f3, a decimation in time), and one pass over the pairs (k, m - k) with the twiddles
// W^k = exp(-2 pi i k / n) turns the half-length spectrum Z into X[0] ... X[m]:
//
//   A = 0.5 (Z[k] + conj Z[m - k]),  B = -0.5 i (Z[k] - conj Z[m - k]),
//   X[k] = A + W^k B,  X[m - k] = conj(A - W^k B),  X[0] = Re Z[0] + Im Z[0],  X[m] = Re Z[0] - Im
//   Z[0]
//
// Backward, the inverse pass comes first, without a factor 1/2:
//
//   P = X[k] + conj X[m - k],  Q = X[k] - conj X[m - k],
//   Y[k] = P + i conj(W^k) Q,  Y[m - k] = conj(P - i conj(W^k) Q),  Y[0] = (X0 + Xm) + i (X0 - Xm)
//
// and the backward half-length DFT of Y, read as n reals, is the result. Unit strides, conjugate-
// even storage of complex pairs, any count, distances, offsets and placement; lengths above 14000
// only when there are more than two transforms to a thread.
#pragma once

#include <cstdint>

#include "dft/backends/factor_table.h"
#include "dft/interface/descriptor.h"
#include "dft/kernels/multi_column.h"

namespace zor::dft {

// Rows keyed by the half length m, in ascending m, ending with a row of zeros.
extern const DftTabradFactorRecord tabrad_real_factor_table_d[];
extern const DftTabradFactorRecord tabrad_real_factor_table_s[];

template <class T>
using DftTabradRealCodelet = DftMcolCodeletOf<T>;

template <class T>
struct DftTabradRealPlan {
  std::int32_t half;  // m
  std::int32_t factor1;
  std::int32_t factor2;  // 0 when absent
  std::int32_t factor3;  // 0 when absent
  std::int32_t howmany;
  std::int32_t idist;  // in elements of the call's input array, real or complex
  std::int32_t odist;  // in elements of the call's output array
  std::int32_t placement;
  DftTabradRealCodelet<T>* pass1_fwd;
  DftTabradRealCodelet<T>* pass1_bwd;
  DftTabradRealCodelet<T>* pass2_fwd;  // null with one factor
  DftTabradRealCodelet<T>* pass2_bwd;
  DftTabradRealCodelet<T>* pass3_fwd;  // null unless three factors
  DftTabradRealCodelet<T>* pass3_bwd;
  std::int64_t work_bytes;  // m complex values, none with one factor
  // W^1 ... W^(m/2), then 64 zero bytes for whole-vector reads past the end.
  T* recombination;
  // factor1 - 1 rows of factor2 entries, after factor2 mod (64 / (2 sizeof T)) ones with two
  // factors (the looped twiddle stage reads them from the last whole vector of row 0).
  T* twiddles2;
  // factor1 factor2 - 1 rows of factor3 entries, after factor3 mod (64 / (2 sizeof T)) ones.
  T* twiddles3;
};

template <class T>
struct DftFactorTableRealBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <class T>
inline constexpr DftBackendRecord factor_table_real_record = {
    DftFactorTableRealBackend<T>::commit, DftFactorTableRealBackend<T>::decommit, 0};

namespace v1 {

// The pass of pairs k = 1 ... m / 2 with its mirror m - k, and X[0] and X[m]: forward in place on
// the m values Z at `z`, which it extends by X[m]; backward from X[0] ... X[m] at `x` to the m
// values Y at `y`, which may be `x`. `w` is the plan's recombination table.
template <class T>
void tabrad_real_forward_pass(T* z, const T* w, std::int32_t m);
template <class T>
void tabrad_real_backward_pass(const T* x, T* y, const T* w, std::int32_t m);

}  // namespace v1

}  // namespace zor::dft
