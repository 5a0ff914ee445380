// Which backend each shape reaches through the candidate lists of the running variant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dft/backends/batch_loop.h"
#include "dft/backends/factor_table.h"
#include "dft/backends/factor_table_real.h"
#include "dft/backends/fixed_length.h"
#include "dft/backends/four_step_backend.h"
#include "dft/backends/generic.h"
#include "dft/backends/half_length.h"
#include "dft/backends/library.h"
#include "dft/backends/mixed_radix.h"
#include "dft/backends/small_real.h"
#include "dft/backends/split_single.h"
#include "dft/backends/tabrad.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"

namespace zor::dft {
namespace {

// A row of the case table names one of these, and record_of turns it into a record for the running
// variant. The name is a first choice: tabrad becomes the library's record or a generic one where
// variant or creation call rules it out.
enum class Expected {
  library,
  half_length,
  small_real,
  batch_loop,
  split_single,
  four_step,
  tabrad,
  n168,
  n96,
  mixed_radix,
  generic
};

// Gives the address of the record a commit should have accepted, so the test can compare pointers.
// A case that breaks out of the switch falls to the generic records at the end; one that returns
// the library's record stops there.
template <class T>
const DftBackendRecord* record_of(Expected expected, bool real, bool one_dimensional) {
  const auto pick = [&]<Variant V>() -> const DftBackendRecord* {
    switch (expected) {
      case Expected::library:
        return real ? &library_real_record<V, T> : &library_complex_record<V, T>;
      case Expected::half_length: return &half_length_record<V, T>;
      // The if constexpr keeps small_real_record from being instantiated for the other variants,
      // which reach the break and so the generic record.
      case Expected::small_real:
        // AVX-512, AVX2 and AVX alone have the small real backend.
        if constexpr (V == Variant::v1 || V == Variant::v2 || V == Variant::v3) {
          return &small_real_record<V, T>;
        }
        break;
      case Expected::split_single: return &split_single_record<V, T>;
      case Expected::four_step:
        // AVX-512's lists alone have the four-step backend.
        if (V == Variant::v1) return &four_step_record<V, T>;
        break;
      // The rank 1 row is created by the general call, so it breaks to the multi-dimensional
      // generic record on each variant, even though its length 2048 is a power of two.
      case Expected::tabrad:
        // AVX2's one-dimensional lists alone have the power-of-two table; elsewhere the library.
        if (!one_dimensional) break;
        if (V == Variant::v2) return &tabrad_record<T>;
        return &library_complex_record<V, T>;
      case Expected::n168:
      case Expected::n96:
        // The fixed lengths are AVX2's and AVX's; elsewhere the library.
        if (V == Variant::v2 || V == Variant::v3) {
          return expected == Expected::n168 ? &n168_record<V, T> : &n96_record<V, T>;
        }
        return &library_complex_record<V, T>;
      // Two tests: the variant is settled at compile time, the batched kernels of precision T at
      // run time. If first is null, the break leads to the generic record.
      case Expected::mixed_radix:
        // The variants with batched kernels of the precision; the others' lists go on down.
        if constexpr (V == Variant::v1 || V == Variant::v2 || V == Variant::v3) {
          if (zor_dft_batch_tables<T>(V).first) return &mixrad_record<V, T>;
        }
        break;
      case Expected::batch_loop:
        // AVX-512's and AVX2's lists alone loop over batches.
        if (V == Variant::v1 || V == Variant::v2) return &batch_loop_record<V, T>;
        break;
      default: break;
    }
    // The generic backend has separate records for the two creation routes, so the same shape
    // expects a different address when made by ZoreCreateDescriptor with rank 1 than when made by
    // a _1d call.
    if (one_dimensional) {
      return real ? &generic_real_record<T, DftCreation::one_dimensional>
                  : &generic_complex_record<T, DftCreation::one_dimensional>;
    }
    return real ? &generic_real_record<T, DftCreation::multi_dimensional>
                : &generic_complex_record<T, DftCreation::multi_dimensional>;
  };
  return test::of_running_variant(pick);
}

// A machine of 8 cores with a last-level cache of 1 MiB, whatever this one reports: one thread's
// share holds 65536 double complex values.
TtlInterfaceTable machine() {
  // Starts from a copy, so entries not replaced here keep their values and ttl_interface itself
  // stays unchanged.
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return 8; };
  table.get_packages = [] { return 1; };
  // Level 0 is the last-level cache here: 1 << 20 bytes over 16 bytes a double complex value gives
  // the 65536. Other levels report 256 KiB.
  table.cache_size = [](int level) { return std::int64_t{level == 0 ? 1 << 20 : 256 << 10}; };
  return table;
}

TEST(DftRouting, EachShapeReachesItsBackend) {
  // Descriptors keep a pointer to this table, so it is declared outside the loop and outlives
  // them.
  const TtlInterfaceTable table = machine();
  // Rows are filled by position: one that sets side_by_side must also spell out transforms and
  // split, as in 16, false, 1.
  struct Case {
    std::string name;
    int precision, domain, length;
    bool one_dimensional;
    Expected expected;
    int transforms = 1;
    bool split = false;
    // Transforms one element apart, their elements `transforms` apart: out of place where 1, in
    // place where -1.
    int side_by_side = 0;
  };
  const ThreadLimit limit(1);
  // Some rows sit on both sides of a limit: three transforms of 65536 name the loop over batches
  // and three of 65535 the generic backend; single reals of 9000 name half_length and those of
  // 6000 do not.
  for (const Case& c : std::vector<Case>{
           {"short complex", ZORE_DOUBLE, ZORE_COMPLEX, 64, true, Expected::library},
           {"short complex batch", ZORE_SINGLE, ZORE_COMPLEX, 4096, true, Expected::library, 3},
           {"a length of the double table alone", ZORE_SINGLE, ZORE_COMPLEX, 40, true,
            Expected::library},
           {"power of two", ZORE_DOUBLE, ZORE_COMPLEX, 1024, true, Expected::tabrad},
           {"power of two batch", ZORE_SINGLE, ZORE_COMPLEX, 128, true, Expected::tabrad, 5},
           {"power of two, rank 1", ZORE_DOUBLE, ZORE_COMPLEX, 2048, false, Expected::tabrad},
           {"length 168", ZORE_DOUBLE, ZORE_COMPLEX, 168, true, Expected::n168},
           {"length 168 batch", ZORE_SINGLE, ZORE_COMPLEX, 168, true, Expected::n168, 3},
           {"length 96 pairs", ZORE_DOUBLE, ZORE_COMPLEX, 96, true, Expected::n96, 2},
           {"length 96 fours", ZORE_SINGLE, ZORE_COMPLEX, 96, true, Expected::n96, 8},
           {"long complex", ZORE_DOUBLE, ZORE_COMPLEX, 5000, true, Expected::four_step},
           {"long complex of a small factor", ZORE_DOUBLE, ZORE_COMPLEX, 8198, true,
            Expected::generic},
           {"short complex, rank 1", ZORE_DOUBLE, ZORE_COMPLEX, 64, false, Expected::generic},
           {"short real", ZORE_DOUBLE, ZORE_REAL, 100, true, Expected::library},
           {"long even real", ZORE_DOUBLE, ZORE_REAL, 65536, true, Expected::half_length},
           {"long odd real", ZORE_DOUBLE, ZORE_REAL, 65535, true, Expected::generic},
           {"long even single real", ZORE_SINGLE, ZORE_REAL, 6000, true, Expected::generic},
           {"longer even single real", ZORE_SINGLE, ZORE_REAL, 9000, true, Expected::half_length},
           {"long even real, rank 1", ZORE_DOUBLE, ZORE_REAL, 65536, false, Expected::generic},
           {"a batch beyond the cache", ZORE_DOUBLE, ZORE_COMPLEX, 65536, true,
            Expected::batch_loop, 3},
           {"a batch within the cache", ZORE_DOUBLE, ZORE_COMPLEX, 65535, true, Expected::generic,
            3},
           {"small reals side by side", ZORE_DOUBLE, ZORE_REAL, 64, true, Expected::small_real, 16,
            false, 1},
           {"single small reals side by side", ZORE_SINGLE, ZORE_REAL, 480, true,
            Expected::small_real, 32, false, 1},
           {"small reals of a long factor", ZORE_DOUBLE, ZORE_REAL, 68, true, Expected::generic, 16,
            false, 1},
           {"small reals side by side in place", ZORE_DOUBLE, ZORE_REAL, 64, true,
            Expected::generic, 16, false, -1},
           {"split", ZORE_DOUBLE, ZORE_COMPLEX, 64, true, Expected::split_single, 1, true},
           {"split batch, rank 1", ZORE_SINGLE, ZORE_COMPLEX, 100, false, Expected::split_single, 4,
            true},
           {"side by side", ZORE_DOUBLE, ZORE_COMPLEX, 1000, true, Expected::mixed_radix, 8, false,
            -1},
           {"side by side, single", ZORE_SINGLE, ZORE_COMPLEX, 1000, true, Expected::mixed_radix, 8,
            false, -1},
           {"side by side, three passes", ZORE_DOUBLE, ZORE_COMPLEX, 4096, true,
            Expected::mixed_radix, 3, false, -1},
           {"side by side, many of a columns length", ZORE_DOUBLE, ZORE_COMPLEX, 25, true,
            Expected::mixed_radix, 100, false, -1},
           {"side by side, a few of a columns length", ZORE_DOUBLE, ZORE_COMPLEX, 25, true,
            Expected::mixed_radix, 8, false, -1},
           {"side by side, no radix", ZORE_DOUBLE, ZORE_COMPLEX, 17, true, Expected::generic, 8,
            false, -1},
       }) {
    ZoreDescriptorHandle handle = nullptr;
    const bool single = c.precision == ZORE_SINGLE;
    // The _1d calls and the general one lead to different candidate lists, so rank 1 rows go
    // through ZoreCreateDescriptor with one dimension to reach the multi-dimensional records.
    const int created = c.one_dimensional
                            ? (single ? ZoreCreateDescriptor_s_1d : ZoreCreateDescriptor_d_1d)(
                                  &handle, c.domain, c.length)
                            : ZoreCreateDescriptor(&handle, c.precision, c.domain, 1, c.length);
    ASSERT_EQ(created, 0) << c.name;
    // Must precede the commit, which chooses the backend; set later, the real machine's cache
    // would decide the batch rows.
    dft_of(handle)->threading = &table;
    if (c.split) ASSERT_EQ(ZoreSetValue(handle, ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL), 0);
    if (c.side_by_side) {
      // Entry 0 is the offset and entry 1 the stride: with 8 transforms, element 2 of transform 3
      // lies at 2 * 8 + 3 = 19.
      const int strides[] = {0, c.transforms};
      ASSERT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, c.transforms), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides), 0);
      if (c.side_by_side > 0) {
        ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
      }
    } else if (c.transforms > 1) {
      ASSERT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, c.transforms), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, c.length), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, c.length), 0);
    }
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0) << c.name;
    const bool real = c.domain == ZORE_REAL;
    // AVX-512's one-dimensional complex lists first take every unit-stride length of their
    // precision's factor table, and up to 79 double or 159 single transforms side by side of a
    // length of its columns table; on one thread none is left for being long.
    bool factor_table = zor_serv_processor_variant() == Variant::v1 && c.one_dimensional && !real &&
                        !c.split && (!c.side_by_side || c.transforms <= (single ? 159 : 79));
    // One side-by-side table serves both precisions, while the unit-stride tables are separate.
    // The search stops at a row whose n is 0 when the length is missing, so row->n then doubles as
    // the found flag.
    const DftTabradFactorRecord* row = c.side_by_side ? tabrad_mcol_factor_table
                                       : single       ? tabrad_contig_factor_table_s
                                                      : tabrad_contig_factor_table;
    while (row->n && row->n != c.length) ++row;
    // A hit replaces the row's own expectation. 100 double transforms of length 25 exceed 79 and
    // stay with mixed_radix whatever the table holds; for 8 of them the lookup decides.
    factor_table = factor_table && row->n;
    // Its one-dimensional real lists take every even length of unit strides whose half is a key
    // of their table.
    bool real_table = zor_serv_processor_variant() == Variant::v1 && c.one_dimensional && real &&
                      c.length % 2 == 0 && !c.side_by_side;
    // The pointer is reused to look up the half length: 100 looks for 50. An odd length such as
    // 65535 would look for 32767 by integer division, but real_table is already false for it.
    row = single ? tabrad_real_factor_table_s : tabrad_real_factor_table_d;
    while (row->n && row->n != c.length / 2) ++row;
    real_table = real_table && row->n;
    // At most one flag is set, since one requires a complex domain and the other a real one; with
    // neither, the row's Expected decides.
    const DftBackendRecord* expected =
        factor_table ? (single ? &factor_table_record<float> : &factor_table_record<double>)
        : real_table
            ? (single ? &factor_table_real_record<float> : &factor_table_real_record<double>)
        : single ? record_of<float>(c.expected, real, c.one_dimensional)
                 : record_of<double>(c.expected, real, c.one_dimensional);
    // Compares addresses, not contents; a mismatch is reported under the row's name and the
    // remaining rows still run.
    EXPECT_EQ(dft_of(handle)->accepted, expected) << c.name;
    ZoreFreeDescriptor(&handle);
  }
}

}  // namespace
}  // namespace zor::dft
