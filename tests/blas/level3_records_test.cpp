/*
 * Checks the records that steer the level-3 kernels: option codes, operation and operand records,
 * kernel parameters, the table of drivers and copies, and the blocking with its buffers. The
 * Level3Records tests run on any variant, while the others skip where level3() gives null. In
 * those, params_init fills a parameter block first, and setup_op or a blocking function then
 * derives its record from it. Buffers come last: a blocking carries its own allocate and release
 * functions, and they are called on that same blocking.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "blas/kernels/level3/level3.h"
#include "tests/blas/level3_support.h"

namespace zor::test {
namespace {

using namespace blas;

// Each letter goes through all four decoders, since one letter can mean something to several of
// them: "u" is both upper and unit. A null pointer gives the absent code, which is kept apart from
// the code for an unknown letter. The other case of each known letter is used in
// OperationsCarryTheirLettersAndCodes.
TEST(Level3Records, LettersHaveTheirCodesInEitherCase) {
  struct Case {
    const char* letter;
    std::int32_t side, uplo, diag, trans;
  };
  const Case cases[] = {
      {"L", side_left, uplo_lower, letter_other, letter_other},
      {"r", side_right, letter_other, letter_other, letter_other},
      {"u", letter_other, uplo_upper, diag_unit, letter_other},
      {"N", letter_other, letter_other, diag_non_unit, trans_as_stored},
      {"t", letter_other, letter_other, letter_other, trans_transposed},
      {"c", letter_other, letter_other, letter_other, trans_conjugate},
      {"x", letter_other, letter_other, letter_other, letter_other},
      {nullptr, side_absent, uplo_absent, diag_absent, trans_absent},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.letter ? item.letter : "null");
    EXPECT_EQ(side_code(item.letter), item.side);
    EXPECT_EQ(uplo_code(item.letter), item.uplo);
    EXPECT_EQ(diag_code(item.letter), item.diag);
    EXPECT_EQ(trans_code(item.letter), item.trans);
  }
}

TEST(Level3Records, OperationsCarryTheirLettersAndCodes) {
  const BlasLevel3Op gemm = gemm_operation("n", "C", 2.0, 0.5);
  EXPECT_EQ(gemm.side, nullptr);
  EXPECT_EQ(gemm.side_code, side_absent);
  EXPECT_EQ(gemm.uplo_code, uplo_absent);
  EXPECT_EQ(gemm.diag_code, diag_absent);
  EXPECT_EQ(gemm.transa_code, trans_as_stored);
  EXPECT_EQ(gemm.transb_code, trans_conjugate);
  EXPECT_EQ(gemm.operation, operation_gemm);
  EXPECT_EQ(gemm.beta, 0.5);

  // The arguments run side, uplo, transa, diag. "U" has to arrive as the unit diagonal, although
  // it would be a valid uplo letter as well.
  const BlasLevel3Op trsm = trsm_operation("R", "l", "T", "U", -3.0);
  EXPECT_EQ(trsm.side_code, side_right);
  EXPECT_EQ(trsm.uplo_code, uplo_lower);
  EXPECT_EQ(trsm.diag_code, diag_unit);
  EXPECT_EQ(trsm.transa_code, trans_transposed);
  EXPECT_EQ(trsm.transb, nullptr);
  EXPECT_EQ(trsm.transb_code, trans_absent);
  EXPECT_EQ(trsm.beta, 1.0);
  EXPECT_EQ(trsm.operation, operation_trsm);
}

TEST(Level3Records, ViewsOfTransposedOperandsReadTheStoredTranspose) {
  // Stored X is 5 x 4 with ld 6; op(X) = X^T is 4 x 5.
  std::vector<double> stored(6 * 4);
  // Each element holds its own offset, so a wrong address also shows as a wrong value.
  for (int at = 0; at < 24; ++at) stored[at] = at;
  const BlasLevel3Operand operand = operand_of(stored.data(), 4, 5, 6, "T");
  EXPECT_EQ(operand.flags, operand_transposed);
  EXPECT_EQ(operand.address, &zor_blas_level3_addr_t);

  // Offsets are given in op(X) and swapped for the storage: row 1, column 2 of op(X) is X(2, 1),
  // at 2 + 1 * 6 = 8. The element (1, 2) of the view is then at 4 + 2 * 6 = 16.
  const BlasLevel3Operand block = view(operand, 1, 2, 2, 3);
  // The view's (i, j) is op(X)(1 + i, 2 + j) = X(2 + j, 1 + i).
  EXPECT_EQ(block.data, &stored[2 + 1 * 6]);
  EXPECT_EQ(*block.address(1, 2, block), stored[(2 + 2) + (1 + 1) * 6]);

  // A view of a view adds up the offsets, here to op(X)(2, 3), at 3 + 2 * 6 = 15. total_rows stays
  // the 4 rows of the whole op(X), not the 2 of the block in between.
  const BlasLevel3Operand inner = view(block, 1, 1, 1, 1);
  EXPECT_EQ(inner.total_rows, 4);
  EXPECT_EQ(inner.flags, operand_transposed);
  EXPECT_EQ(inner.data, &stored[(2 + 1) + (1 + 1) * 6]);

  const BlasLevel3Operand plain = operand_of(stored.data(), 5, 4, 6, "n");
  EXPECT_EQ(plain.flags, operand_as_stored);
  EXPECT_EQ(view(plain, 3, 2, 1, 1).data, &stored[3 + 2 * 6]);
  EXPECT_EQ(operand_of(stored.data(), 5, 4, 6, "c").flags, operand_conjugate_transposed);
  // An unknown letter sets no flag and yet gets the transposed address function, so flags of 0 do
  // not mean that the operand is read as stored.
  EXPECT_EQ(operand_of(stored.data(), 5, 4, 6, "x").flags, 0);
  EXPECT_EQ(operand_of(stored.data(), 5, 4, 6, "x").address, &zor_blas_level3_addr_t);
}

TEST(Level3Records, TransposingATriangleTurnsItOver) {
  // The data pointer can be null because the cases differ in nothing but their flags.
  BlasLevel3Operand triangle = plain_operand(nullptr, 3, 3, 3);
  // Either kind of transpose swaps upper and lower. With both triangle bits set upper wins, and a
  // diagonal bit alone names no triangle.
  const std::pair<std::int32_t, BlasTriangle> cases[] = {
      {operand_as_stored | operand_upper, BlasTriangle::upper},
      {operand_as_stored | operand_lower, BlasTriangle::lower},
      {operand_transposed | operand_upper, BlasTriangle::lower},
      {operand_conjugate_transposed | operand_lower | operand_unit, BlasTriangle::upper},
      {operand_as_stored | operand_upper | operand_lower, BlasTriangle::upper},
      {operand_as_stored | operand_non_unit, BlasTriangle::neither},
  };
  for (const auto& [flags, triangle_case] : cases) {
    triangle.flags = flags;
    EXPECT_EQ(triangle_of(triangle), triangle_case) << flags;
  }
}

// There is no skip here on purpose of the second value: variants without a framework have to
// report 1.
TEST(Level3Records, KernelGenerationTellsWhereTheFrameworkRuns) {
  EXPECT_EQ(zor_blas_kernel_generation(), level3() ? 2 : 1);
}

struct ParamsCase {
  std::int32_t request;
  std::int32_t kernel_mode;
};

TEST(Level3Params, RequestsChooseTheKernelMode) {
  ZOR_NEEDS_LEVEL3(framework);
  const bool avx512 = framework->variant == Variant::v1;
  // Requests 1, 3 and 5 choose a mode of their own. The others listed, the negative one included,
  // fall back to mode 2.
  const ParamsCase cases[] = {{0, 2}, {1, 4}, {2, 2}, {3, 32}, {4, 2}, {5, 16}, {-7, 2}};
  for (const ParamsCase& item : cases) {
    SCOPED_TRACE(item.request);
    const bool direct = item.kernel_mode == kernel_mode_direct;
    BlasGemmKernelParams params;
    // 1 where the initial block already held the register block that the mode forces.
    EXPECT_EQ(framework->params_init(item.request, params), avx512 || !direct);
    EXPECT_EQ(params.kernel_mode, item.kernel_mode);
    EXPECT_EQ(params.copy_mode, direct ? 4 : 2);
    EXPECT_EQ(params.loop_order, loop_rows_depth_columns);
    EXPECT_EQ(params.buffer_scheme, 4);
    // The direct mode forces an 8 x 6 register block. AVX-512 has that block in every mode, so
    // nothing changes there, while the other variant goes from 12 x 2 to 8 x 6, which is why
    // params_init returns 0 in that case alone.
    EXPECT_EQ(params.mr, direct || avx512 ? 8 : 12);
    EXPECT_EQ(params.nr, direct || avx512 ? 6 : 2);
    EXPECT_EQ(params.kr, 1);
    // The rounded sizes are the next multiples of eight: 12 becomes 16, 8 stays, and 6, 2 and 1
    // become 8.
    EXPECT_EQ(params.mr_rounded, direct || avx512 ? 8 : 16);
    EXPECT_EQ(params.nr_rounded, 8);
    EXPECT_EQ(params.kr_rounded, 8);
    EXPECT_EQ(params.vector_doubles, avx512 ? 8 : 4);
    EXPECT_EQ(params.complete, framework->complete);
  }
}

TEST(Level3Params, CompletionKeepsWhatTheCallerSetAndRepeatsItself) {
  ZOR_NEEDS_LEVEL3(framework);
  BlasGemmKernelParams params;
  // This has to come first: it fills the block, and the completion below is called through the
  // block's own pointer.
  framework->params(params);
  params.copy_mode = 7;
  params.loop_order = loop_depth_columns_rows;
  params.buffer_scheme = 2;
  EXPECT_EQ(params.complete(params), 1);
  EXPECT_EQ(params.copy_mode, 7);
  EXPECT_EQ(params.kernel_mode, kernel_mode_packed);
  EXPECT_EQ(params.loop_order, loop_depth_columns_rows);
  EXPECT_EQ(params.buffer_scheme, 2);

  // The direct mode overrules the caller: the copy mode of 7 that survived the first completion
  // now becomes 4.
  params.kernel_mode = kernel_mode_direct;
  params.complete(params);
  EXPECT_EQ(params.copy_mode, 4);
  // Completing a finished block again must leave every byte as it was, so callers may repeat the
  // step.
  const BlasGemmKernelParams completed = params;
  EXPECT_EQ(params.complete(params), 1);
  EXPECT_EQ(std::memcmp(&completed, &params, sizeof params), 0);
}

TEST(Level3Table, ChoosesTheDriverAndCopiesByOperationModeAndFlags) {
  ZOR_NEEDS_LEVEL3(framework);
  struct Case {
    std::int32_t operation;
    std::int32_t request;  // 0 mode 2, 1 mode 4, 5 mode 16
    const char* transa;
    const char* transb;
    BlasLevel3Driver* Level3::* driver;
    BlasCopy* Level3::* copy_a;  // null: no copy
    BlasCopy* Level3::* copy_b;
    const char* name;
  };
  // Modes 4 and 16 do not reach every operation: SYRK with request 5 and SYMM with request 1 still
  // get the general gemm_driver. The direct GEMM reads its operands in place, so both of its
  // copies are null.
  const Case cases[] = {
      {operation_gemm, 0, "N", "T", &Level3::gemm_driver, &Level3::copy_a_n, &Level3::copy_b_t,
       "DGEMM"},
      {operation_gemm, 1, "C", "N", &Level3::gemm_driver_mode4, &Level3::copy_a_t,
       &Level3::copy_b_n, "DGEMM"},
      {operation_gemm, 5, "T", "T", &Level3::gemm_driver_mode16, nullptr, nullptr, "DGEMM"},
      {operation_syrk, 5, "N", "N", &Level3::gemm_driver, &Level3::copy_a_n, &Level3::copy_b_n,
       "DSYRK"},
      {operation_gemmt, 1, "T", "N", &Level3::gemm_driver_mode4, &Level3::copy_a_t,
       &Level3::copy_b_n, "DGEMMT"},
      // Without a side the symmetric A is the right operand, and without flag 16 lower.
      {operation_symm, 1, "N", "N", &Level3::gemm_driver, &Level3::copy_a_n, &Level3::symm_copy_b_b,
       "DSYMM"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(testing::Message() << item.operation << " request " << item.request);
    // The record is built as a GEMM and then relabelled, so side and uplo stay absent for the
    // other operations too.
    BlasLevel3Op op = gemm_operation(item.transa, item.transb, 1.0, 0.0);
    op.operation = item.operation;
    const BlasLevel3Operand a = operand_of(nullptr, 4, 4, 4, item.transa);
    const BlasLevel3Operand b = operand_of(nullptr, 4, 4, 4, item.transb);
    BlasLevel3OpTable table{.name = nullptr};
    framework->params_init(item.request, table.params);
    // Whatever the caller wrote, the table holds the variant's register block.
    table.params.mr = 3;
    // The parameters passed in are the table's own member, so input and output are the same object
    // here.
    framework->setup_op(op, a, b, nullptr, table.params, table);
    EXPECT_EQ(table.driver, framework->*item.driver);
    EXPECT_EQ(table.copy_a, item.copy_a ? framework->*item.copy_a : nullptr);
    EXPECT_EQ(table.copy_b, item.copy_b ? framework->*item.copy_b : nullptr);
    // The records have no triangle: the triangle update takes the lower one.
    const bool triangle = item.operation == operation_syrk || item.operation == operation_gemmt;
    EXPECT_EQ(table.inner_kernel, triangle ? framework->syrk_inner_b : framework->gebp);
    if (triangle) {
      EXPECT_EQ(table.syrk_scale, framework->syrk_scale);
      // Only the mode 4 request changes the triangle update; the inner kernel and the scaling stay
      // the same for both triangle operations.
      EXPECT_EQ(table.syrk_update,
                item.request == 1 ? framework->syrk_update_mode4 : framework->syrk_update);
    }
    // The names are compared by content. The test for null is needed because a std::string cannot
    // be made from a null pointer.
    EXPECT_EQ(table.name ? std::string(table.name) : "", item.name ? item.name : "");
    const bool direct = item.request == 5;
    EXPECT_EQ(table.params.mr, direct ? 8 : framework->mr);
    // Unlike params.mr, these sizes do not follow the mode: on AVX2 request 5 gives an mr of 8 but
    // still 2 block columns.
    EXPECT_EQ(table.block_rows, 8);
    EXPECT_EQ(table.block_columns, framework->variant == Variant::v1 ? 6 : 2);
  }
}

// The operand sizes, then the block sizes expected from each variant.
struct BlockingCase {
  std::int32_t m, n, k;
  std::int32_t block_m_avx512, block_n_avx512, block_k_avx512;
  std::int32_t block_m_avx2, block_n_avx2, block_k_avx2;
};

TEST(Level3Blocking, BlockSizesFollowTheOperands) {
  ZOR_NEEDS_LEVEL3(framework);
  const bool avx512 = framework->variant == Variant::v1;
  // Block rows are rounded up to the register block: 50 becomes 56 (7 x 8) or 60 (5 x 12). Small
  // depths are raised to 128. AVX-512 keeps a depth up to 384 and splits 385 into 193 and 192;
  // AVX2 keeps 256 and splits 257 into 129 and 128. Much larger depths stop at 384 and 192.
  const BlockingCase cases[] = {
      {1, 1, 1, 8, 6, 128, 12, 2, 128},
      {10000, 100, 47, 4992, 24, 128, 5004, 24, 128},
      {100, 100, 48, 104, 102, 128, 108, 100, 128},
      {50, 300, 256, 56, 192, 256, 60, 192, 256},
      {50, 300, 257, 56, 192, 257, 60, 192, 129},
      {50, 300, 383, 56, 192, 383, 60, 192, 192},
      {50, 300, 384, 56, 192, 384, 60, 192, 192},
      {50, 300, 385, 56, 192, 193, 60, 192, 192},
      {50, 300, 767, 56, 192, 384, 60, 192, 192},
      {50, 300, 5000, 56, 192, 384, 60, 192, 192},
  };
  for (const BlockingCase& item : cases) {
    SCOPED_TRACE(testing::Message() << item.m << " x " << item.n << " x " << item.k);
    const BlasLevel3Operand a = plain_operand(nullptr, item.m, item.k, item.m);
    const BlasLevel3Operand b = plain_operand(nullptr, item.k, item.n, item.k);
    BlasGemmKernelParams params;
    framework->params_init(0, params);
    BlasLevel3Blocking blocking;
    framework->blocking_init(a, b, params, blocking);
    EXPECT_EQ(blocking.block_m, avx512 ? item.block_m_avx512 : item.block_m_avx2);
    EXPECT_EQ(blocking.block_n, avx512 ? item.block_n_avx512 : item.block_n_avx2);
    EXPECT_EQ(blocking.block_k, avx512 ? item.block_k_avx512 : item.block_k_avx2);
    EXPECT_EQ(blocking.layout, layout_a_and_b);
    // One full panel of A takes mr values for each step of depth, for example 8 * 128 = 1024 or 12
    // * 128 = 1536.
    EXPECT_EQ(blocking.a_area.panel_size, params.mr * blocking.block_k);
    EXPECT_EQ(blocking.b_area.panel_width, params.nr);
  }
}

TEST(Level3Blocking, TheTriangularBlockingRoundsDepthToTheSideAndHalvesDown) {
  ZOR_NEEDS_LEVEL3(framework);
  BlasGemmKernelParams params;
  framework->params_init(0, params);
  // Returns the depth and the column block for a k x k triangle and a k x n operand. The records
  // need no storage, since just their sizes matter.
  const auto blocks = [&](std::int32_t side, std::int32_t k, std::int32_t n) {
    const BlasLevel3Operand triangle = plain_operand(nullptr, k, k, k);
    const BlasLevel3Operand other = plain_operand(nullptr, k, n, k);
    BlasLevel3Blocking blocking;
    framework->blocking_tri(side, triangle, other, params, blocking);
    return std::pair{blocking.block_k, blocking.block_n};
  };
  // Halving rounds down here: 385 gives 192, not 193. The depth is then rounded up to mr on the
  // left and to nr on the right, so 100, first raised to 128, stays 128 for 8 and becomes 132 for
  // 6.
  if (framework->variant == Variant::v1) {
    EXPECT_EQ(blocks(side_left, 385, 10).first, 192);
    EXPECT_EQ(blocks(side_right, 385, 10).first, 192);
    EXPECT_EQ(blocks(side_left, 100, 10).first, 128);
    EXPECT_EQ(blocks(side_right, 100, 10).first, 132);
    EXPECT_EQ(blocks(side_right, 47, 100).second, 102);
  } else {
    // 257 halves to 128, and the next multiple of 12 is 132. On the right the unit is 2, so 128
    // stays.
    EXPECT_EQ(blocks(side_left, 257, 10).first, 132);
    EXPECT_EQ(blocks(side_right, 100, 10).first, 128);
    EXPECT_EQ(blocks(side_left, 47, 100).second, 100);
  }
}

TEST(Level3Blocking, BuffersHoldTheirAreasPastAPageBoundary) {
  ZOR_NEEDS_LEVEL3(framework);
  const BlasLevel3Operand a = plain_operand(nullptr, 300, 200, 300);
  const BlasLevel3Operand b = plain_operand(nullptr, 200, 100, 200);
  for (const std::int32_t request : {0, 1}) {
    BlasGemmKernelParams params;
    framework->params_init(request, params);
    BlasLevel3Blocking blocking;
    framework->blocking_init(a, b, params, blocking);
    // A failed allocation has to end the test here, as the areas and their addresses are examined
    // next.
    ASSERT_EQ(blocking.allocate(blocking), 0);
    ASSERT_NE(blocking.work_buffer, nullptr);
    const auto offset = [](const void* area) {
      return reinterpret_cast<std::uintptr_t>(area) % 4096;
    };
    EXPECT_EQ(offset(blocking.b_area.base), 768u);
    if (request == 0) {
      EXPECT_EQ(offset(blocking.a_area.base), 1664u);
      // The area of A must begin at or after the end of B's block_k * block_n doubles, so that
      // packing one cannot overwrite the other.
      EXPECT_GE(reinterpret_cast<std::byte*>(blocking.a_area.base),
                reinterpret_cast<std::byte*>(blocking.b_area.base) +
                    sizeof(double) * blocking.block_k * blocking.block_n);
    } else {
      EXPECT_EQ(blocking.layout, layout_b_only);
    }
    blocking.release(blocking);
    // Release also clears the pointer, so the blocking does not keep an address that is no longer
    // valid.
    EXPECT_EQ(blocking.work_buffer, nullptr);
  }
  // The allocator refuses this layout: it returns 1 and leaves the buffer null.
  BlasLevel3Blocking other{.layout = layout_a_copies};
  EXPECT_EQ(zor_blas_level3_buffer_alloc(other), 1);
  EXPECT_EQ(other.work_buffer, nullptr);
}

TEST(Level3Blocking, TheHeaderBufferCarriesItsBlocks) {
  ZOR_NEEDS_LEVEL3(framework);
  const BlasLevel3Operand a = plain_operand(nullptr, 30, 20, 30);
  const BlasLevel3Operand b = plain_operand(nullptr, 20, 10, 20);
  BlasGemmKernelParams params;
  framework->params_init(1, params);
  // The scheme must be changed between the two calls: params_init sets 4, and blocking_init picks
  // the allocation function by what it finds.
  params.buffer_scheme = 2;
  BlasLevel3Blocking blocking;
  framework->blocking_init(a, b, params, blocking);
  ASSERT_EQ(blocking.allocate, framework->header_alloc);
  EXPECT_EQ(framework->header_size(blocking),
            sizeof(double) * blocking.block_k * blocking.block_n + 13184);
  ASSERT_EQ(blocking.allocate(blocking), 0);
  const auto* header = static_cast<const std::int32_t*>(blocking.header);
  // The first entry is the distance from the header to the area of B, counted in doubles and not
  // in bytes.
  EXPECT_EQ(header[0], blocking.b_area.base - static_cast<double*>(blocking.header));
  EXPECT_EQ(header[2], blocking.block_n);
  EXPECT_EQ(header[3], blocking.block_k);
  EXPECT_EQ(header[11], -1);
  EXPECT_EQ(header[20], framework->variant == Variant::v1 ? 2 : 1);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocking.b_area.base) % 4096, 768u);
  blocking.release(blocking);
}

}  // namespace
}  // namespace zor::test
