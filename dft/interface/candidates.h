// The backends that a commit offers a descriptor to, in order, by the kind of creation.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

enum class DftCreation { multi_dimensional, one_dimensional };

DftCandidateList zor_dft_candidates(DftCreation creation, std::int32_t precision,
                                    std::int32_t domain, Variant variant);

}  // namespace zor::dft
