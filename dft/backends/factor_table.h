// Complex double transforms on AVX-512 from tables of factorised lengths: each transform in one to
// three passes of the multi-column codelets, with any scales, offsets and placement. Two layouts:
// - contiguous: both strides 1, any count and distances; a length of one factor is one looped
//   codelet over all the transforms, the others pass through a scratch of one transform and end
//   with a looped twiddle stage. Lengths above 7000 are left to other backends when there are not
//   more than two transforms to a thread;
// - side by side: transforms one element apart, fewer than 80 of them, with any strides, in groups
//   of four columns to a vector.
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

// The lengths of transforms that lie side by side, and of those with unit strides.
extern const DftTabradFactorRecord tabrad_mcol_factor_table[];
extern const DftTabradFactorRecord tabrad_contig_factor_table[];

// A twiddle table of 4096-byte alignment, or null: `ones` entries 1 + 0i, then for k = 1 ... rows
// and j = 0 ... columns - 1 the entry exp(-2 pi i j k / n) as the cosine and sine of pi x,
// x = -2 (j k) / n with the product taken in integers (rounded to single precision in single).
template <class T>
T* zor_dft_tabrad_twiddles(std::int32_t rows, std::int32_t columns, std::int32_t n,
                           std::int32_t ones);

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
  DftMcolCodelet* pass1_fwd;
  DftMcolCodelet* pass1_bwd;
  DftMcolCodelet* pass2_fwd;
  DftMcolCodelet* pass2_bwd;
  DftMcolCodelet* pass3_fwd;
  DftMcolCodelet* pass3_bwd;
  std::int64_t scratch_bytes;  // of one call or one member of a team
  // factor1 - 1 rows of factor2 entries, after factor2 mod 4 ones when contiguous with two
  // factors (the looped twiddle stage reads its table from the last whole vector of column 0).
  double* twiddles2;
  double* twiddles3;  // factor1 factor2 - 1 rows of factor3 entries
};

struct DftFactorTableBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

inline constexpr DftBackendRecord factor_table_record = {DftFactorTableBackend::commit,
                                                         DftFactorTableBackend::decommit, 0};

}  // namespace zor::dft
