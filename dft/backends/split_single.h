// Complex transforms in split storage of one dimension and one batch record: every transform by
// the primitives library's split transform, with any strides and distances. Strided transforms
// are gathered a group at a time into a padded buffer and scattered back; the transforms are
// shared among a team in whole groups.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T>
struct DftSplitSingleBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord split_single_record = {DftSplitSingleBackend<V, T>::commit,
                                                         DftSplitSingleBackend<V, T>::decommit, 0};

// How a commit lays out its work: transforms gathered together, the length of one part of one
// transform in the gather buffer (1 without a buffer) and the team it asks for.
struct DftSplitBlocking {
  std::int32_t group;
  std::int32_t padded_length;
  std::int32_t team_request;
};

// By the placement and the strides; a 64-byte line holds `line` values of the precision.
DftSplitBlocking zor_dft_split_blocking(const DftDescriptor* descriptor, std::int32_t line);

}  // namespace zor::dft
