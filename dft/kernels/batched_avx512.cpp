// The batched kernels of AVX-512 and their tables: a 512-bit vector holds one element of four
// double or eight single transforms.
#include <cstdint>

#include "dft/kernels/batch_frame.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using batch::Sign;

// The networks of AVX2 at 64 bytes. The twiddled pass's double 18 and 32 may as well be read as
// the first pass's 18 and as a split by frequency: those round as these do, bit for bit.
template <class T>
struct Avx512Networks {
  using Vector = simd::Pack<T, 64>;

  template <int N, Sign S, butterflies::BatchedPass P, class X, class Store>
  ZOR_INLINE static void network(const X& x, Store&& store) {
    butterflies::batched_network_to<N, S, P, butterflies::RowOf<X>, butterflies::BatchedFactors<T>>(
        x, store);
  }
};

// Up to four double transforms: a count of 4, 2 or 3, and the first alone for anything else.
struct QuadsOfDoubles : Avx512Networks<double> {
  template <class Body>
  ZOR_INLINE static void dispatch(std::int32_t count, Body&& body) {
    batch::up_to_four(count, body);
  }
};

// Up to eight single transforms: any count of 2 to 8, and the first alone for anything else.
struct OctetsOfFloats : Avx512Networks<float> {
  template <class Body>
  ZOR_INLINE static void dispatch(std::int32_t count, Body&& body) {
    switch (count) {
      case 8: return body.template operator()<8>();
      case 7: return body.template operator()<7>();
      case 6: return body.template operator()<6>();
      case 5: return body.template operator()<5>();
      case 4: return body.template operator()<4>();
      case 3: return body.template operator()<3>();
      case 2: return body.template operator()<2>();
      default: return body.template operator()<1>();
    }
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

// Single precision has no first pass of 27 points yet, whose backward network is not AVX2's: the
// backend declines the lengths that would begin with it, and the lists go on down.
#define ZOR_AVX512_SINGLE_FIRST_LENGTHS 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25, 32, 64

template <>
constinit DftBatchTables<float> batch_tables<float> = {
    batch::first_table<OctetsOfFloats, float, ZOR_AVX512_SINGLE_FIRST_LENGTHS>,
    batch::twiddled_table<OctetsOfFloats, float, ZOR_AVX512_TWIDDLED_LENGTHS>,
    batch::first_columns_table<OctetsOfFloats, float, ZOR_AVX512_SINGLE_FIRST_LENGTHS>,
    batch::twiddled_columns_table<OctetsOfFloats, float, ZOR_AVX512_TWIDDLED_LENGTHS>};

}  // namespace zor::dft::ZOR_VARIANT
