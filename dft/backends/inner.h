// Inner one-dimensional descriptors: the transforms that a backend hands on to the candidate list
// of its own variant instead of computing them itself. A plan holds each in a word of its own,
// null until it is built.
#pragma once

#include <initializer_list>
#include <span>

#include "dft/interface/candidates.h"

namespace zor::dft {

// One inner descriptor. Strides, distances and offsets count elements.
struct DftInnerShape {
  // Exactly ten bytes: a shorter name ends with its zero byte.
  const char* name = nullptr;
  std::int32_t length = 1;
  std::int32_t stride_in = 1;
  std::int32_t stride_out = 1;
  std::int32_t transforms = 1;
  std::int32_t distance_in = 0;
  std::int32_t distance_out = 0;
  std::int32_t placement = dft_in_place;
  // The descriptor whose caller scales the inner one applies; null for none.
  const DftDescriptor* scales_of = nullptr;
  // The descriptor whose forward or backward scale alone the inner one applies.
  const DftDescriptor* forward_scale_of = nullptr;
  const DftDescriptor* backward_scale_of = nullptr;
  // A real inner descriptor's conjugate-even storage and packed format; 0 keeps the creator's.
  std::int32_t storage_conjugate_even = 0;
  std::int32_t packed_format = 0;
  std::int32_t storage_complex = dft_interleaved;
  // Flag bits such as dft_flag_four_step_inner, set before the commit.
  std::uint32_t flags = 0;
  // The list the inner descriptor is offered to, when not its variant's one-dimensional list.
  DftCandidateList candidates = nullptr;
  // 1 commits for the calling thread; 0 for the threading layer's count.
  std::int32_t thread_limit = 1;
  std::int32_t user_threads = 1;
  // A sizing commit sizes the inner descriptors' buffers in the same arenas.
  DftExtMemContext* alloc_ctx = nullptr;
  // Working arrays of any number of records, which the method table cannot set: when given, they
  // replace the ones the commit would make from the strides and the batch above.
  const DftDimArray* working_dims = nullptr;
  const DftDimArray* working_batch = nullptr;
};

// Creates, names and configures one inner descriptor into *word (which must be null), for one
// thread, and commits it through its method table. The first status other than 0 ends the build
// and is returned; a descriptor that was created stays in its word for the caller's release.
DftStatus zor_dft_inner_build(DftDescriptor** word, Variant variant, std::int32_t precision,
                              std::int32_t domain, const DftInnerShape& shape);

// Destroys the descriptor of a plan word, if any, and clears the word.
void zor_dft_inner_release(DftDescriptor** word);

// The inner descriptors of a plan: its word, and the descriptor's shape.
struct DftPlannedInner {
  DftDescriptor** word;
  DftInnerShape shape;
};

// Builds the plan's inner descriptors in order, all of the variant's precision and domain, but
// those of no transforms, which stay null. The first status other than 0 ends the build.
DftStatus zor_dft_inner_build_all(std::span<const DftPlannedInner> inners, Variant variant,
                                  std::int32_t precision, std::int32_t domain);

// Releases the descriptors of every word, in order.
void zor_dft_inner_release_all(std::initializer_list<DftDescriptor**> words);

}  // namespace zor::dft
