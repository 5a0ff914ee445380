// The batched kernels of AVX2: a 256-bit vector holds one element of two double or four single
// transforms.
#include "dft/kernels/batch_frame.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using batch::Rows;
using batch::Sign;

// The networks of the batched passes with their nearest factors, on 256-bit vectors.
template <class T>
struct Avx2Networks {
  using Vector = simd::Pack<T, 32>;

  template <int N, Sign S, butterflies::BatchedPass P, class X, class Store>
  ZOR_INLINE static void network(const X& x, Store&& store) {
    butterflies::batched_network_to<N, S, P, butterflies::RowOf<X>, butterflies::BatchedFactors<T>>(
        x, store);
  }
};

// Two double transforms or the first alone: a count of 2 and anything else.
struct PairsOfDoubles : Avx2Networks<double> {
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
struct QuadsOfFloats : Avx2Networks<float> {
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

template <>
constinit DftBatchTables<double> batch_tables<double> = {
    batch::first_table<PairsOfDoubles, double, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25,
                       27, 32, 64>,
    batch::twiddled_table<PairsOfDoubles, double, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18,
                          25>};

template <>
constinit DftBatchTables<float> batch_tables<float> = {
    batch::first_table<QuadsOfFloats, float, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25, 27,
                       32, 64>,
    batch::twiddled_table<QuadsOfFloats, float, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18,
                          25, 32>};

}  // namespace zor::dft::ZOR_VARIANT
