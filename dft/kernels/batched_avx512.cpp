// The batched kernels of AVX-512 and their tables: a 512-bit vector holds one element of four
// double transforms.
#include <cstdint>

#include "dft/kernels/batch_frame.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using batch::Sign;

// The double networks of AVX2 at twice the width. The twiddled pass's 18 and 32 may as well be
// read as the first pass's 18 and as a split by frequency: those round as these do, bit for bit.
// Up to four transforms a call, by a count of 4, 2 or 3 and the first alone for anything else.
struct QuadsOfDoubles {
  using Vector = simd::Pack<double, 64>;

  template <int N, Sign S, butterflies::BatchedPass P, class X, class Store>
  ZOR_INLINE static void network(const X& x, Store&& store) {
    butterflies::batched_network_to<N, S, P, butterflies::RowOf<X>,
                                    butterflies::BatchedFactors<double>>(x, store);
  }

  template <class Body>
  ZOR_INLINE static void dispatch(std::int32_t count, Body&& body) {
    batch::up_to_four(count, body);
  }
};

}  // namespace

// The lengths of each table.
#define ZOR_AVX512_FIRST_LENGTHS 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25, 27, 32, 64
#define ZOR_AVX512_TWIDDLED_LENGTHS 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 25, 32

template <>
constinit DftBatchTables<double> batch_tables<double> = {
    batch::first_table<QuadsOfDoubles, double, ZOR_AVX512_FIRST_LENGTHS>,
    batch::twiddled_table<QuadsOfDoubles, double, ZOR_AVX512_TWIDDLED_LENGTHS>,
    batch::first_columns_table<QuadsOfDoubles, double, ZOR_AVX512_FIRST_LENGTHS>,
    batch::twiddled_columns_table<QuadsOfDoubles, double, ZOR_AVX512_TWIDDLED_LENGTHS>};

// No single precision kernels yet: the backend declines those transforms.
template <>
constinit DftBatchTables<float> batch_tables<float> = {nullptr, nullptr, nullptr, nullptr};

}  // namespace zor::dft::ZOR_VARIANT
