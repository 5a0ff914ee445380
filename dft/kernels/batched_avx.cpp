// The batched kernels of AVX and their tables: a 256-bit vector holds one element of two double
// transforms, and nothing fuses.
#include "butterflies/batched_unfused.h"
#include "dft/kernels/batch_frame.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using butterflies::Sign;

// The networks of the unfused family, on a 256-bit vector of one element of two double or of up to
// four single transforms.
template <class T>
struct AvxNetworks {
  using Vector = simd::Pack<T, 32>;

  template <int N, Sign S, butterflies::BatchedPass P, class X, class Store>
  ZOR_INLINE static void network(const X& source, Store&& store) {
    butterflies::unfused_batched_network_to<N, S, P>(source, store);
  }
};

using AvxPairsOfDoubles = batch::PairsOf<AvxNetworks<double>>;
using AvxQuadsOfFloats = batch::QuadsOf<AvxNetworks<float>>;

}  // namespace

#define ZOR_AVX_FIRST_DOUBLE_LENGTHS 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25, 27, 32, 64
#define ZOR_AVX_TWIDDLED_DOUBLE_LENGTHS 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 25, 32

template <>
constinit const DftBatchTables<double> batch_tables_by_precision<double>::value = {
    batch::first_table<AvxPairsOfDoubles, double, ZOR_AVX_FIRST_DOUBLE_LENGTHS>,
    batch::twiddled_table<AvxPairsOfDoubles, double, ZOR_AVX_TWIDDLED_DOUBLE_LENGTHS>,
    batch::first_columns_table<AvxPairsOfDoubles, double, ZOR_AVX_FIRST_DOUBLE_LENGTHS>,
    batch::twiddled_columns_table<AvxPairsOfDoubles, double, ZOR_AVX_TWIDDLED_DOUBLE_LENGTHS>};

#define ZOR_AVX_FIRST_SINGLE_LENGTHS 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25, 27, 32, 64
#define ZOR_AVX_TWIDDLED_SINGLE_LENGTHS 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 25, 32

template <>
constinit const DftBatchTables<float> batch_tables_by_precision<float>::value = {
    batch::first_table<AvxQuadsOfFloats, float, ZOR_AVX_FIRST_SINGLE_LENGTHS>,
    batch::twiddled_table<AvxQuadsOfFloats, float, ZOR_AVX_TWIDDLED_SINGLE_LENGTHS>,
    batch::first_columns_table<AvxQuadsOfFloats, float, ZOR_AVX_FIRST_SINGLE_LENGTHS>,
    batch::twiddled_columns_table<AvxQuadsOfFloats, float, ZOR_AVX_TWIDDLED_SINGLE_LENGTHS>};

}  // namespace zor::dft::ZOR_VARIANT
