// Complex transforms on AVX-512, double and single, from tables of factorised lengths: each
// transform in one to three passes of the multi-column codelets, with any scales, offsets and
// placement. Two layouts:
// - contiguous: both strides 1, any count and distances; a length of one factor is one looped
//   codelet over all the transforms, the others pass through a scratch of one transform and end
//   with a looped twiddle stage. Lengths above 7000 are left to other backends when there are not
//   more than two transforms to a thread;
// - side by side: transforms one element apart, fewer than 80 of them in double and 160 in single,
//   with any strides, in groups of the columns of one vector (four in double, eight in single).
#pragma once

#include <cstdint>

#include "dft/interface/descriptor.h"
#include "dft/kernels/multi_column.h"

namespace zor::dft {

// A length and its factors; absent factors are 0. A table ends with a row of zeros.
struct DftTabradFactorRecord {
  std::int32_t n;
  std::int32_t factor1;
  std::int32_t factor2;
  std::int32_t factor3;
};

// The lengths of transforms that lie side by side, either precision, and of those with unit
// strides, in double and in single.
extern const DftTabradFactorRecord tabrad_mcol_factor_table[];
extern const DftTabradFactorRecord tabrad_contig_factor_table[];
extern const DftTabradFactorRecord tabrad_contig_factor_table_s[];

// A twiddle table of 4096-byte alignment, or null: `ones` entries 1 + 0i, then for k = 1 ... rows
// and j = 0 ... columns - 1 the entry exp(-2 pi i j k / n) as the cosine and sine of pi x,
// x = -2 (j k) / n with the product taken in integers (rounded to single precision in single).
template <class T>
T* zor_dft_tabrad_twiddles(std::int32_t rows, std::int32_t columns, std::int32_t n,
                           std::int32_t ones);

template <class T>
struct DftFactorTablePlan {
  std::int32_t factor1;
  std::int32_t factor2;
  std::int32_t factor3;
  std::int32_t istride;
  std::int32_t ostride;
  std::int32_t howmany;
  std::int32_t idist;  // between transforms, contiguous layout
  std::int32_t odist;
  std::int32_t placement;
  bool contiguous;
  DftMcolCodeletOf<T>* pass1_fwd;
  DftMcolCodeletOf<T>* pass1_bwd;
  DftMcolCodeletOf<T>* pass2_fwd;
  DftMcolCodeletOf<T>* pass2_bwd;
  DftMcolCodeletOf<T>* pass3_fwd;
  DftMcolCodeletOf<T>* pass3_bwd;
  std::int64_t scratch_bytes;  // of one call or one member of a team
  // factor1 - 1 rows of factor2 entries, after factor2 mod mcol_columns<T> ones when contiguous
  // with two factors (the looped twiddle stage reads its table from the last whole vector of
  // column 0).
  T* twiddles2;
  // factor1 factor2 - 1 rows of factor3 entries, after factor3 mod mcol_columns<T> ones when
  // contiguous.
  T* twiddles3;
};

template <class T>
struct DftFactorTableBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <class T>
inline constexpr DftBackendRecord factor_table_record = {DftFactorTableBackend<T>::commit,
                                                         DftFactorTableBackend<T>::decommit, 0};

}  // namespace zor::dft
