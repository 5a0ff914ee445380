// The specification record of a transform of any length, and the types of its protocol: a size
// query gives three byte counts, an init or a create builds the record, compute calls only read it,
// and the free of its kind ends it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "primitives/status.h"

namespace zor::primitives {

// The storage of the data; each storage and precision has a kind id of its own.
enum class VrxStorage { complex, split, real };

template <class T>
constexpr std::int32_t kind_id(VrxStorage storage) {
  return (sizeof(T) == 8 ? 16 : 13) + static_cast<std::int32_t>(storage);
}

// The scaling flag of the size queries, inits and creates.
enum VrxScaleFlag : std::int32_t {
  scale_forward = 1,  // forward results times 1/n
  scale_inverse = 2,  // inverse results times 1/n
  scale_both = 4,     // both directions times 1/sqrt(n)
  scale_none = 8,
};

inline constexpr int vrx_max_stages = 20;

// One stage of a factor plan. Drivers run the last record first, untwiddled.
struct VrxFactorStage {
  std::int32_t radix;
  std::int32_t remaining;     // the column count m of the stage: the length left below it
  std::int32_t product;       // the product of the earlier radices
  std::int32_t per_block;     // sub-transforms of this stage within one block of the recursion
  const void* generic_table;  // the VrxDirectDftTable of an odd radix above 13
  const void* twiddles;       // the stage's VrxMrStageTwiddles
};

struct VrxFactorPlan {
  std::int32_t plan_present;
  std::int32_t last_stage;  // the index of the last twiddled record: factors - 2
  const std::uint32_t* gather_index;
  VrxFactorStage stages[vrx_max_stages];
};

template <class T>
struct VrxDftSpec {
  std::int32_t kind;
  std::int32_t length;
  std::int32_t fwd_scaled;
  std::int32_t inv_scaled;
  T scale;
  std::int32_t hint;
  std::int32_t work_bytes;  // with its 64 bytes of slack; 0 when no buffer is needed
  std::int32_t is_pow2;
  std::int32_t real_plan;
  std::int32_t bluestein_length;
  const void* direct_table;
  const T* recomb_fwd;
  const T* recomb_inv;
  const T* chirp;
  const T* filter;
  void* fft_spec;
  VrxDftSpec* bluestein_spec;
  VrxFactorPlan plan;
  std::int32_t owns_block;
  void* block;
};

// A transform that is one kernel call without work or scaling, for a caller that makes the call
// itself: kernel(src + 2 * first, dst, table). An empty kernel where a record's route is more.
template <class T>
struct VrxKernelCall {
  void (*kernel)(const T* src, T* dst, const T* table);
  std::ptrdiff_t first;  // the input's start, in complex values
  const T* table;
};

// A transform of three stages whose work stays in quads of columns, as the kernel calls of its
// route, for a caller that makes them itself: the first stage from src + 2 * gather[e] (stride
// `stride`) into the work area, then each of `stages` from the work area, the first in place and
// the second into dst. The work area is dst out of place and a buffer of the record's work bytes,
// from a 64-byte boundary, in place. An empty program (null `first`) where a route is more.
template <class T>
struct VrxKernelProgram {
  void (*first)(const T* src, std::int32_t stride, T* work, std::int32_t columns,
                std::int32_t count, const std::uint32_t* gather);
  const std::uint32_t* gather;
  std::int32_t stride;
  std::int32_t columns;
  std::int32_t count;
  struct Twiddled {
    void (*kernel)(const T* in, T* out, std::int32_t m, std::int32_t count, const T* twiddles);
    std::int32_t m;
    std::int32_t count;
    const T* twiddles;
  } stages[2];
};

// The three counts of a size query, each nonzero one with 64 bytes of slack.
struct VrxSizeQuery {
  std::int32_t spec_bytes;
  std::int32_t init_bytes;
  std::int32_t work_bytes;
};

}  // namespace zor::primitives
