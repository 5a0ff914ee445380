/*
 * Flattens a committed descriptor chain into the geometry that the core walks, and manages the
 * heap side of a thread's buffers: a work block fixed at construction and scratch rows that grow
 * on demand.
 */
#include "dft/compute/core.h"

#include "dft/interface/allocation.h"
#include "service/alignment.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

// Vectors gathered at once by the variants, newest first, for dimensions shorter than 1024.
constexpr int variant_blocks[variant_count] = {8, 4, 4, 2, 2, 2, 2};

}  // namespace

template <class T>
DftLayout layout_of(const DftDescriptor* d) {
  DftLayout layout{};
  layout.rank = d->working_rank;
  DftDescriptor* member = const_cast<DftDescriptor*>(d);
  // The chain must hold at least `rank` members, since `member` is not tested for null.
  for (int k = 0; k < layout.rank; ++k, member = member->next) {
    layout.dimensions[k] = {member, member->length, member->stride_in, member->stride_out};
  }
  layout.distance_in = d->distance_in;
  layout.distance_out = d->distance_out;
  layout.parts = d->storage_complex == dft_split ? 2 : 1;
  layout.item_bytes = layout.parts == 2 ? sizeof(T) : 2 * sizeof(T);
  layout.in_place = d->placement == dft_in_place;
  layout.may_destroy_input = (d->options & dft_option_destroy_input) != 0;
  // Indexed by the variant's enum value, so the table must keep the enum's order.
  layout.block = variant_blocks[static_cast<int>(zor_serv_processor_variant())];
  return layout;
}

template DftLayout layout_of<float>(const DftDescriptor*);
template DftLayout layout_of<double>(const DftDescriptor*);

void DftThreadWork::allocate(std::size_t work_bytes) {
  block_ = dft_allocator().scratch_allocate(work_bytes, 4096, 0);
  work_ = block_;
  // A failed allocation shows only here, through ready().
  ready_ = block_ != nullptr;
}

void DftThreadWork::release() {
  // work_ may point at the caller's buffer or into stack_, so only block_ is released.
  if (block_) dft_allocator().scratch_release(block_);
  if (rows_) dft_allocator().scratch_release(rows_);
}

// Growing from 4096 to 8192 bytes drops the old rows and their contents; a later request for 4096
// returns the larger block.
std::byte* DftThreadWork::rows(std::size_t bytes) {
  if (bytes > row_bytes_) {
    if (rows_) dft_allocator().scratch_release(rows_);
    rows_ = static_cast<std::byte*>(dft_allocator().scratch_allocate(bytes, 4096, 0));
    // Capacity 0 after a failure makes the next nonzero request allocate again.
    row_bytes_ = rows_ ? bytes : 0;
  }
  return rows_;
}

}  // namespace zor::dft
