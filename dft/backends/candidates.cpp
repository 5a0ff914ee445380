// The candidate lists, by kind of creation, precision, domain and variant: specialised backends
// first, each taking only the shapes it serves; the generic backend, which serves every shape,
// last (multi-dimensional creation) or before the Bluestein backend (one-dimensional creation).
// A backend joins a list by one line at its place in the offering order; the places of the
// families still to come are marked.
#include "dft/backends/batch_loop.h"
#include "dft/backends/bluestein.h"
#include "dft/backends/eights.h"
#include "dft/backends/factor_table.h"
#include "dft/backends/factor_table_real.h"
#include "dft/backends/fixed_length.h"
#include "dft/backends/four_step_backend.h"
#include "dft/backends/generic.h"
#include "dft/backends/half_length.h"
#include "dft/backends/library.h"
#include "dft/backends/many_dim.h"
#include "dft/backends/mixed_radix.h"
#include "dft/backends/real_three_dim.h"
#include "dft/backends/real_two_dim.h"
#include "dft/backends/real_two_dim_small.h"
#include "dft/backends/small_real.h"
#include "dft/backends/split.h"
#include "dft/backends/split_single.h"
#include "dft/backends/sqcube.h"
#include "dft/backends/sqcube_real.h"
#include "dft/backends/tabrad.h"
#include "dft/backends/two_dim.h"

namespace zor::dft {
namespace {

using enum Variant;

template <class T>
constexpr const DftBackendRecord* generic_md =
    &generic_complex_record<T, DftCreation::multi_dimensional>;
template <class T>
constexpr const DftBackendRecord* generic_1d =
    &generic_complex_record<T, DftCreation::one_dimensional>;
template <class T>
constexpr const DftBackendRecord* generic_real_md =
    &generic_real_record<T, DftCreation::multi_dimensional>;
template <class T>
constexpr const DftBackendRecord* generic_real_1d =
    &generic_real_record<T, DftCreation::one_dimensional>;

// ---- Multi-dimensional creation, complex.

// AVX-512, AVX2 and AVX.
template <Variant V, class T>
constinit const DftBackendRecord* const complex_md_wide[] = {
    &sqcube_cube_record<V, T>,
    &sqcube_square_record<V, T>,
    &two_dim_record<V, T>,
    &eights_record<V, T>,  // single precision, AVX2 and AVX
    &many_dim_record<V, T, 3>,
    &many_dim_record<V, T, 4>,
    &split_multi_dimensional_record,
    &split_batch_record,
    &split_single_record<V, T>,
    generic_md<T>,
    nullptr,
};

// SSE4.2 and SSSE3.
template <Variant V, class T>
constinit const DftBackendRecord* const complex_md_narrow[] = {
    &sqcube_cube_record<V, T>,
    &sqcube_square_record<V, T>,
    &many_dim_record<V, T, 3>,
    &many_dim_record<V, T, 4>,
    &split_multi_dimensional_record,
    &split_batch_record,
    &split_single_record<V, T>,
    generic_md<T>,
    nullptr,
};

// SSE2.
template <Variant V, class T>
constinit const DftBackendRecord* const complex_md_oldest[] = {&many_dim_record<V, T, 3>,
                                                               &many_dim_record<V, T, 4>,
                                                               &split_multi_dimensional_record,
                                                               &split_batch_record,
                                                               &split_single_record<V, T>,
                                                               generic_md<T>,
                                                               nullptr};

// ---- Multi-dimensional creation, real.

// AVX-512, AVX2 and AVX.
template <Variant V, class T>
constinit const DftBackendRecord* const real_md_wide[] = {
    &sqcube_real_cube_record<V, T>,
    &sqcube_real_square_record<V, T>,
    &real_three_dim_record<V, T>,
    &real_two_dim_record<V, T>,
    &real_two_dim_small_record<V, T>,
    generic_real_md<T>,
    nullptr,
};

// SSE4.2 and SSSE3.
template <Variant V, class T>
constinit const DftBackendRecord* const real_md_narrow[] = {
    &sqcube_real_cube_record<V, T>,
    &sqcube_real_square_record<V, T>,
    &real_three_dim_record<V, T>,
    &real_two_dim_record<V, T>,
    generic_real_md<T>,
    nullptr,
};

// SSE2.
template <Variant V, class T>
constinit const DftBackendRecord* const real_md_oldest[] = {
    &real_three_dim_record<V, T>,
    &real_two_dim_record<V, T>,
    generic_real_md<T>,
    nullptr,
};

// ---- One-dimensional creation, complex.

template <Variant V, class T>
constinit const DftBackendRecord* const complex_1d_v1[] = {
    &factor_table_record<T>,
    &mixrad_record<V, T>,
    &four_step_record<V, T>,
    &batch_loop_record<V, T>,
    &split_batch_record,
    &split_single_record<V, T>,
    &library_complex_record<V, T>,
    generic_1d<T>,
    &bluestein_complex_record<V, T>,
    nullptr,
};

template <Variant V, class T>
constinit const DftBackendRecord* const complex_1d_v2[] = {
    &tabrad_record<T>,
    &mixrad_record<V, T>,
    &n96_record<V, T>,
    &n168_record<V, T>,
    &batch_loop_record<V, T>,
    &split_batch_record,
    &split_single_record<V, T>,
    &library_complex_record<V, T>,
    generic_1d<T>,
    &bluestein_complex_record<V, T>,
    nullptr,
};

template <Variant V, class T>
constinit const DftBackendRecord* const complex_1d_v3[] = {
    &mixrad_record<V, T>,
    &n96_record<V, T>,
    &n168_record<V, T>,
    &split_batch_record,
    &split_single_record<V, T>,
    &library_complex_record<V, T>,
    generic_1d<T>,
    &bluestein_complex_record<V, T>,
    nullptr,
};

// SSE4.2, SSSE3 and SSE2.
template <Variant V, class T>
constinit const DftBackendRecord* const complex_1d_narrow[] = {
    &split_batch_record, &split_single_record<V, T>,      &library_complex_record<V, T>,
    generic_1d<T>,       &bluestein_complex_record<V, T>, nullptr,
};

// ---- One-dimensional creation, real.

template <Variant V, class T>
constinit const DftBackendRecord* const real_1d_v1[] = {
    &factor_table_real_record<T>,
    &library_real_record<V, T>,
    &half_length_record<V, T>,
    &small_real_record<V, T>,
    generic_real_1d<T>,
    &bluestein_real_record<V, T>,
    nullptr,
};

// AVX2 and AVX.
template <Variant V, class T>
constinit const DftBackendRecord* const real_1d_wide[] = {
    &library_real_record<V, T>, &half_length_record<V, T>,    &small_real_record<V, T>,
    generic_real_1d<T>,         &bluestein_real_record<V, T>, nullptr,
};

// SSE4.2, SSSE3 and SSE2.
template <Variant V, class T>
constinit const DftBackendRecord* const real_1d_narrow[] = {
    &library_real_record<V, T>,
    &half_length_record<V, T>,
    generic_real_1d<T>,
    &bluestein_real_record<V, T>,
    nullptr,
};

template <class T>
DftCandidateList list_of(DftCreation creation, bool real, Variant variant) {
  if (creation == DftCreation::multi_dimensional) {
    switch (variant) {
      case v1: return real ? real_md_wide<v1, T> : complex_md_wide<v1, T>;
      case v2: return real ? real_md_wide<v2, T> : complex_md_wide<v2, T>;
      case v3: return real ? real_md_wide<v3, T> : complex_md_wide<v3, T>;
      case v4: return real ? real_md_narrow<v4, T> : complex_md_narrow<v4, T>;
      case v5: return real ? real_md_narrow<v5, T> : complex_md_narrow<v5, T>;
      default: return real ? real_md_oldest<v6, T> : complex_md_oldest<v6, T>;
    }
  }
  switch (variant) {
    case v1: return real ? real_1d_v1<v1, T> : complex_1d_v1<v1, T>;
    case v2: return real ? real_1d_wide<v2, T> : complex_1d_v2<v2, T>;
    case v3: return real ? real_1d_wide<v3, T> : complex_1d_v3<v3, T>;
    case v4: return real ? real_1d_narrow<v4, T> : complex_1d_narrow<v4, T>;
    case v5: return real ? real_1d_narrow<v5, T> : complex_1d_narrow<v5, T>;
    default: return real ? real_1d_narrow<v6, T> : complex_1d_narrow<v6, T>;
  }
}

}  // namespace

DftCandidateList zor_dft_candidates(DftCreation creation, std::int32_t precision,
                                    std::int32_t domain, Variant variant) {
  const bool real = domain == dft_real;
  return precision == dft_double ? list_of<double>(creation, real, variant)
                                 : list_of<float>(creation, real, variant);
}

}  // namespace zor::dft
