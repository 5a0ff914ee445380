// The multi-column codelet sets of AVX-512, single complex: the networks of double on vectors of
// eight complex floats. The looped set adds 72, 96, 108 and 128; the looped twiddle stage has no
// 10.
#include "dft/kernels/multi_column.h"

#include "dft/kernels/multi_column_networks.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

constexpr int looped_lengths[] = {12, 16, 24, 32, 36, 48, 60, 64, 72, 96, 108, 128};
constexpr int looped_twiddle_lengths[] = {8, 12, 16, 32, 64};

constinit const auto scaled_table = records<float, Set::scaled, first_lengths>();
constinit const auto unscaled_table = records<float, Set::unscaled, first_lengths>();
constinit const auto twiddled_table = records<float, Set::twiddled, twiddled_lengths>();
constinit const auto looped_scaled_table = looped_records<float, Set::scaled, looped_lengths>();
constinit const auto looped_unscaled_table = looped_records<float, Set::unscaled, looped_lengths>();
constinit const auto looped_twiddled_table =
    looped_twiddle_records<float, looped_twiddle_lengths>();

}  // namespace

constinit const DftMcolCodeletSetsOf<float> mcol_codelet_sets_single = {
    scaled_table.data(),        twiddled_table.data(),        unscaled_table.data(),
    looped_scaled_table.data(), looped_unscaled_table.data(), looped_twiddled_table.data(),
};

}  // namespace zor::dft::ZOR_VARIANT
