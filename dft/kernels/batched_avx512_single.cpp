// The batched single kernels of AVX-512 and their table.
#include "dft/kernels/batched_avx512.h"

namespace zor::dft::ZOR_VARIANT {

// Fills the single-precision batch table at compile time from two length lists, with a pass and a
// columns form for each list. The extern declarations stand before the table so that its
// references to the 32- and 64-point first passes resolve at link time instead of instantiating
// those networks here.
ZOR_AVX512_SPLIT_RADIX_PASSES(extern, OctetsOfFloats, float)

#define ZOR_AVX512_SINGLE_FIRST_LENGTHS \
  6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25, 27, 32, 64
#define ZOR_AVX512_SINGLE_TWIDDLED_LENGTHS 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 25, 32

template <>
constinit const DftBatchTables<float> batch_tables_by_precision<float>::value = {
    batch::first_table<avx512_batch::OctetsOfFloats, float, ZOR_AVX512_SINGLE_FIRST_LENGTHS>,
    batch::twiddled_table<avx512_batch::OctetsOfFloats, float, ZOR_AVX512_SINGLE_TWIDDLED_LENGTHS>,
    batch::first_columns_table<avx512_batch::OctetsOfFloats, float,
                               ZOR_AVX512_SINGLE_FIRST_LENGTHS>,
    batch::twiddled_columns_table<avx512_batch::OctetsOfFloats, float,
                                  ZOR_AVX512_SINGLE_TWIDDLED_LENGTHS>};

}  // namespace zor::dft::ZOR_VARIANT
