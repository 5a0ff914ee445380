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

// Two double transforms or the first alone: a count of 2 and anything else.
struct AvxPairsOfDoubles : AvxNetworks<double> {
  template <class Body>
  ZOR_INLINE static void dispatch(std::int32_t count, Body&& body) {
    if (count == 2) {
      body.template operator()<2>();
    } else {
      body.template operator()<1>();
    }
  }
};

// Up to four single transforms: a count of 4, 2 or 3, and the first alone for anything else.
struct AvxQuadsOfFloats : AvxNetworks<float> {
  template <class Body>
  ZOR_INLINE static void dispatch(std::int32_t count, Body&& body) {
    if (count == 4) {
      body.template operator()<4>();
    } else if (count == 2) {
      body.template operator()<2>();
    } else if (count == 3) {
      body.template operator()<3>();
    } else {
      body.template operator()<1>();
    }
  }
};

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
