// The candidate lists: specialised backends first, each taking only the shapes it serves; the
// generic backend, which serves every shape, last (multi-dimensional creation) or before the
// Bluestein backend (one-dimensional creation). A backend's record joins its lists here.
#include "dft/interface/candidates.h"

namespace zor::dft {

DftCandidateList zor_dft_candidates(DftCreation, std::int32_t, std::int32_t, Variant) {
  return nullptr;
}

}  // namespace zor::dft
