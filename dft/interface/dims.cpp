/*
 * Manages the blocks of records that describe a transform's dimensions: it allocates, copies and
 * joins them, and sorts and coalesces them in place. A block is reused while the array's count
 * covers the new one, and replaced otherwise. Merging compares only neighbours, so records that
 * chain must already be adjacent with the faster one first, which an ascending sort gives for
 * positive strides.
 */
#include "dft/interface/dims.h"

#include <utility>

#include "dft/interface/allocation.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

DftDimRecord* allocate_records(std::int32_t count) {
  return static_cast<DftDimRecord*>(
      zor_dft_alloc(size_product(static_cast<std::size_t>(count), sizeof(DftDimRecord))));
}

// The block keeps its size, so after a removal the count can be smaller than what the block holds.
void remove_record(DftDimArray& array, int at) {
  for (int k = at; k + 1 < array.count; ++k) array.records[k] = array.records[k + 1];
  --array.count;
}

}  // namespace

DftStatus zor_dft_dims_alloc(DftDimArray& array, std::int32_t count) {
  array.count = count;
  array.records = allocate_records(count);
  return array.records ? dft_ok : dft_no_memory;
}

// The count stays as it was, so copying and joining also test the pointer before they reuse a
// block.
void zor_dft_dims_free(DftDimArray& array) {
  if (!array.records) return;
  zor_dft_free(array.records);
  array.records = nullptr;
}

DftStatus zor_dft_dims_copy(DftDimArray& to, const DftDimArray& from, bool in_place) {
  if (from.count > to.count || !to.records) {
    // The new block is obtained before the old one is released, which is what keeps the
    // destination intact on failure.
    DftDimRecord* block = allocate_records(from.count);
    if (!block) return dft_no_memory;
    zor_dft_dims_free(to);
    to.records = block;
  }
  to.count = from.count;
  for (int k = 0; k < from.count; ++k) {
    to.records[k] = from.records[k];
    if (in_place) to.records[k].step_out = from.records[k].step_in;
  }
  return dft_ok;
}

void zor_dft_dims_sort(DftDimArray& array) {
  for (int i = 0; i + 1 < array.count; ++i) {
    for (int j = i + 1; j < array.count; ++j) {
      if (array.records[i].step_in > array.records[j].step_in) {
        std::swap(array.records[i], array.records[j]);
      }
    }
  }
}

void zor_dft_dims_drop_unit(DftDimArray& array) {
  // Going downwards, a removal shifts only records already examined. Three records of length 1
  // lose indices 2 and 1, and the count test keeps the last.
  for (int k = array.count - 1; k >= 0 && array.count > 1; --k) {
    if (array.records[k].n == 1) remove_record(array, k);
  }
}

void zor_dft_dims_merge(DftDimArray& array) {
  // Products in 32 bits, as the records hold them: a run whose product wraps does not chain.
  const auto times = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
  };
  for (int k = array.count - 1; k >= 1;) {
    const DftDimRecord& inner = array.records[k - 1];
    const DftDimRecord& outer = array.records[k];
    std::int64_t merged = static_cast<std::int64_t>(inner.n) * outer.n;
    // Lengths 4 and 8 with steps 1 and 4 chain, since 4 * 1 = 4, and become length 32 with step 1.
    // Input and output must both chain, because a record has one length for the two.
    if (times(inner.n, inner.step_in) == outer.step_in &&
        times(inner.n, inner.step_out) == outer.step_out && merged <= INT32_MAX) {
      array.records[k - 1].n = static_cast<std::int32_t>(merged);
      remove_record(array, k);
      k = array.count - 1;
    } else {
      --k;
    }
  }
}

DftStatus zor_dft_dims_concat(DftDimArray& to, const DftDimArray& first,
                              const DftDimArray& second) {
  const std::int32_t total = first.count + second.count;
  if (total > to.count || !to.records) {
    // Neither input may share this block, which is released before they are read.
    zor_dft_dims_free(to);
    to.records = allocate_records(total);
    if (!to.records) {
      to.count = 0;
      return dft_no_memory;
    }
  }
  to.count = total;
  for (int k = 0; k < first.count; ++k) to.records[k] = first.records[k];
  for (int k = 0; k < second.count; ++k) to.records[first.count + k] = second.records[k];
  return dft_ok;
}

}  // namespace zor::dft
