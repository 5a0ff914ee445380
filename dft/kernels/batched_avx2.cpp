// The batched kernels of AVX2 and their tables.
#include "dft/kernels/batched_avx2.h"

namespace zor::dft::ZOR_VARIANT {

ZOR_AVX2_SPLIT_RADIX_PASSES(extern)

template <>
constinit DftBatchTables<double> batch_tables<double> = {
    batch::first_table<avx2_batch::PairsOfDoubles, double, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                       18, 22, 25, 27, 32, 64>,
    batch::twiddled_table<avx2_batch::PairsOfDoubles, double, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                          15, 16, 18, 25>};

template <>
constinit DftBatchTables<float> batch_tables<float> = {
    batch::first_table<avx2_batch::QuadsOfFloats, float, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18,
                       22, 25, 27, 32, 64>,
    batch::twiddled_table<avx2_batch::QuadsOfFloats, float, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                          15, 16, 18, 25, 32>};

}  // namespace zor::dft::ZOR_VARIANT
