// The batched kernels of AVX and their tables: a 256-bit vector holds one element of two double
// transforms, and nothing fuses.
#include "butterflies/batched_unfused.h"
#include "dft/kernels/batch_frame.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using butterflies::Sign;

// The networks of the unfused family, every row read before the first output.
struct AvxPairsOfDoubles {
  using Vector = simd::Pack<double, 32>;

  template <int N, Sign S, butterflies::BatchedPass P, class X, class Store>
  ZOR_INLINE static void network(const X& source, Store&& store) {
    butterflies::unfused_batched_network_to<N, S, P>(source, store);
  }

  // Two transforms or the first alone: a count of 2 and anything else.
  template <class Body>
  ZOR_INLINE static void dispatch(std::int32_t count, Body&& body) {
    if (count == 2) {
      body.template operator()<2>();
    } else {
      body.template operator()<1>();
    }
  }
};

}  // namespace

#define ZOR_AVX_FIRST_DOUBLE_LENGTHS 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25, 27, 32, 64
#define ZOR_AVX_TWIDDLED_DOUBLE_LENGTHS 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 25, 32

template <>
constinit DftBatchTables<double> batch_tables<double> = {
    batch::first_table<AvxPairsOfDoubles, double, ZOR_AVX_FIRST_DOUBLE_LENGTHS>,
    batch::twiddled_table<AvxPairsOfDoubles, double, ZOR_AVX_TWIDDLED_DOUBLE_LENGTHS>,
    batch::first_columns_table<AvxPairsOfDoubles, double, ZOR_AVX_FIRST_DOUBLE_LENGTHS>,
    batch::twiddled_columns_table<AvxPairsOfDoubles, double, ZOR_AVX_TWIDDLED_DOUBLE_LENGTHS>};

// Single precision has no AVX kernels yet.
template <>
constinit DftBatchTables<float> batch_tables<float> = {nullptr, nullptr, nullptr, nullptr};

}  // namespace zor::dft::ZOR_VARIANT
