// The backends that a commit offers a descriptor to, in order, by the kind of creation.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

enum class DftCreation { multi_dimensional, one_dimensional };

DftCandidateList zor_dft_candidates(DftCreation creation, std::int32_t precision,
                                    std::int32_t domain, Variant variant);

// Creates a rank-1 descriptor of `length` with the one-dimensional candidate list of `variant`
// straight into *word, which stays null when the creation fails.
DftStatus zor_dft_create_1d(DftDescriptor** word, Variant variant, std::int32_t precision,
                            std::int32_t domain, std::int32_t length, DftExtMemContext* alloc_ctx);

}  // namespace zor::dft
