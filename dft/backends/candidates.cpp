// The candidate lists: specialised backends first, each taking only the shapes it serves; the
// generic backend, which serves every shape, last (multi-dimensional creation) or before the
// Bluestein backend (one-dimensional creation). A backend joins the lists of its variants here,
// at its place in the offering order:
//
//   multi-dimensional, complex: cube, square, 2d, (2dp2), 3d, 4d, splitmd, splitbatch, split1
//   multi-dimensional, real:    cube, square, 3d, 2d, 2dsmall
//   one-dimensional, complex:   tabrad, mixrad, fourstep, len96, len168, batchloop, splitbatch,
//                               split1, vrx; then bluestein after the generic record
//   one-dimensional, real:      tabrad, vrx, halfcplx, small; then bluestein
#include "dft/backends/generic.h"

namespace zor::dft {
namespace {

template <class T, DftCreation Creation>
constinit const DftBackendRecord* const complex_list[] = {&generic_complex_record<T, Creation>,
                                                          nullptr};

}  // namespace

DftCandidateList zor_dft_candidates(DftCreation creation, std::int32_t precision,
                                    std::int32_t domain, Variant) {
  if (domain != dft_complex) return nullptr;  // the real backends come with their own issue
  const bool one = creation == DftCreation::one_dimensional;
  if (precision == dft_double) {
    return one ? complex_list<double, DftCreation::one_dimensional>
               : complex_list<double, DftCreation::multi_dimensional>;
  }
  return one ? complex_list<float, DftCreation::one_dimensional>
             : complex_list<float, DftCreation::multi_dimensional>;
}

}  // namespace zor::dft
