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
#include "dft/backends/split.h"

namespace zor::dft {
namespace {

// Every variant offers the same records while the specialised backends are still to come.
template <class T>
constinit const DftBackendRecord* const complex_md_list[] = {
    &split_multi_dimensional_record, &split_batch_record,
    &generic_complex_record<T, DftCreation::multi_dimensional>, nullptr};

template <class T>
constinit const DftBackendRecord* const complex_1d_list[] = {
    &split_batch_record, &generic_complex_record<T, DftCreation::one_dimensional>, nullptr};

template <class T>
constinit const DftBackendRecord* const real_md_list[] = {
    &generic_real_record<T, DftCreation::multi_dimensional>, nullptr};

template <class T>
constinit const DftBackendRecord* const real_1d_list[] = {
    &generic_real_record<T, DftCreation::one_dimensional>, nullptr};

}  // namespace

DftCandidateList zor_dft_candidates(DftCreation creation, std::int32_t precision,
                                    std::int32_t domain, Variant) {
  const bool one = creation == DftCreation::one_dimensional;
  if (domain == dft_real) {
    if (precision == dft_double) return one ? real_1d_list<double> : real_md_list<double>;
    return one ? real_1d_list<float> : real_md_list<float>;
  }
  if (precision == dft_double) return one ? complex_1d_list<double> : complex_md_list<double>;
  return one ? complex_1d_list<float> : complex_md_list<float>;
}

}  // namespace zor::dft
