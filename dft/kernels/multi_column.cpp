// The multi-column codelet sets of AVX-512, double complex.
#include "dft/kernels/multi_column.h"

#include "dft/kernels/multi_column_networks.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// Builds six codelet tables at compile time and publishes a pointer to the first record of each.
// No sizes go with them, so a reader stops at the record of length 0.
constexpr int looped_lengths[] = {12, 16, 24, 32, 36, 48, 60, 64};
constexpr int looped_twiddle_lengths[] = {8, 10, 12, 16, 32, 64};

constinit const auto scaled_table = records<double, Set::scaled, first_lengths>();
constinit const auto unscaled_table = records<double, Set::unscaled, first_lengths>();
constinit const auto twiddled_table = records<double, Set::twiddled, twiddled_lengths>();
constinit const auto looped_scaled_table = looped_records<double, Set::scaled, looped_lengths>();
constinit const auto looped_unscaled_table =
    looped_records<double, Set::unscaled, looped_lengths>();
constinit const auto looped_twiddled_table =
    looped_twiddle_records<double, looped_twiddle_lengths>();

}  // namespace

// Twiddled comes before unscaled here, as in the struct but unlike the definitions above; all six
// pointers share one type, so a swapped pair would still compile.
constinit const DftMcolCodeletSets mcol_codelet_sets = {
    scaled_table.data(),        twiddled_table.data(),        unscaled_table.data(),
    looped_scaled_table.data(), looped_unscaled_table.data(), looped_twiddled_table.data(),
};

}  // namespace zor::dft::ZOR_VARIANT
