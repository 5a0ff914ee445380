// The batched kernels of AVX2 and their tables.
#include "dft/kernels/batched_avx2.h"

namespace zor::dft::ZOR_VARIANT {

// These declarations must stand before the tables: taking a kernel's address there would otherwise
// instantiate it in this source, under its ordinary build settings. Passes not listed, such as the
// single-precision twiddled 32, are still instantiated here.
ZOR_AVX2_SOURCE_ORDER_PASSES(extern)

// The lengths of each table.
#define ZOR_AVX2_FIRST_LENGTHS 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 22, 25, 27, 32, 64
#define ZOR_AVX2_TWIDDLED_LENGTHS 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 25, 32

template <>
constinit const DftBatchTables<double> batch_tables_by_precision<double>::value = {
    batch::first_table<avx2_batch::PairsOfDoubles, double, ZOR_AVX2_FIRST_LENGTHS>,
    batch::twiddled_table<avx2_batch::PairsOfDoubles, double, ZOR_AVX2_TWIDDLED_LENGTHS>,
    batch::first_columns_table<avx2_batch::PairsOfDoubles, double, ZOR_AVX2_FIRST_LENGTHS>,
    batch::twiddled_columns_table<avx2_batch::PairsOfDoubles, double, ZOR_AVX2_TWIDDLED_LENGTHS>};

// Lengths 22, 27 and 64 exist only as first passes, 4 and 5 only as twiddled ones, so a record
// lookup can be null in one table and not the other.
template <>
constinit const DftBatchTables<float> batch_tables_by_precision<float>::value = {
    batch::first_table<avx2_batch::QuadsOfFloats, float, ZOR_AVX2_FIRST_LENGTHS>,
    batch::twiddled_table<avx2_batch::QuadsOfFloats, float, ZOR_AVX2_TWIDDLED_LENGTHS>,
    batch::first_columns_table<avx2_batch::QuadsOfFloats, float, ZOR_AVX2_FIRST_LENGTHS>,
    batch::twiddled_columns_table<avx2_batch::QuadsOfFloats, float, ZOR_AVX2_TWIDDLED_LENGTHS>};

}  // namespace zor::dft::ZOR_VARIANT
