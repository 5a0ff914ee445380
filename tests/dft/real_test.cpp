// Real transforms: every layout, serial and threaded, and the rules of the real commit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dft/backends/generic.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

// Each creation offers the case to the generic record alone, without the specialised backends of
// its variant.
template <class T>
constinit const DftBackendRecord* const generic_1d_list[] = {
    &generic_real_record<T, DftCreation::one_dimensional>, nullptr};
template <class T>
constinit const DftBackendRecord* const generic_md_list[] = {
    &generic_real_record<T, DftCreation::multi_dimensional>, nullptr};

// Pairs the record a case should end up with and the null-terminated list it is offered, by rank
// and precision. A precision other than ZORE_DOUBLE takes the float records.
LayoutExpectation generic_of(const LayoutCase& c) {
  if (c.precision == ZORE_DOUBLE) {
    return c.one_dimensional
               ? LayoutExpectation{generic_1d_list<double>[0], generic_1d_list<double>}
               : LayoutExpectation{generic_md_list<double>[0], generic_md_list<double>};
  }
  return c.one_dimensional ? LayoutExpectation{generic_1d_list<float>[0], generic_1d_list<float>}
                           : LayoutExpectation{generic_md_list<float>[0], generic_md_list<float>};
}

class RealLayouts : public testing::TestWithParam<int> {};

TEST_P(RealLayouts, ComputesEveryLayout) {
  // The limit is a local object that lives to the end of the test, so every layout below runs
  // under the same thread count.
  const ThreadLimit limit(GetParam());
  for (const LayoutCase& c : real_layout_cases()) check_layout(c, generic_of(c));
}

INSTANTIATE_TEST_SUITE_P(Threads, RealLayouts, testing::Values(1, 3, 8));

// Owns one handle and frees it on scope exit, also when a failed ASSERT leaves the test early.
// Pass it by reference: a copy would free the same handle a second time.
struct Descriptor {
  ZoreDescriptorHandle handle = nullptr;
  ~Descriptor() { ZoreFreeDescriptor(&handle); }
};

// The rank is the number of lengths, so {8} goes through the multi-dimensional entry with rank 1.
// The function returns void because the ASSERT macros need that.
void create_real(Descriptor& d, int precision, std::vector<int> lengths) {
  const auto create =
      precision == ZORE_DOUBLE ? ZoreCreateDescriptor_d_md : ZoreCreateDescriptor_s_md;
  ASSERT_EQ(create(&d.handle, ZORE_REAL, static_cast<int>(lengths.size()), lengths.data()), 0);
}

// Storage 39 holds pairs whatever packed format is set afterwards.
TEST(RealTransforms, KeepPairsForComplexStorageInAnyFormat) {
  for (const int format : {ZORE_PACK_FORMAT, ZORE_PERM_FORMAT}) {
    Descriptor d;
    create_real(d, ZORE_DOUBLE, {8});
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PACKED_FORMAT, format), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    std::vector<double> x = {1, 0, 0, 0, 0, 0, 0, 0};
    // Eight reals give 8 / 2 + 1 = 5 complex bins, thus 10 doubles. The fill of -1 shows up any
    // imaginary zero that is not written.
    std::vector<double> spectrum(10, -1);
    ASSERT_EQ(ZoreComputeForward(d.handle, x.data(), spectrum.data()), 0);
    // A unit impulse at index 0 has the value 1 + 0i in each bin, so a packed layout, which leaves
    // out the zero imaginary parts, could not match.
    EXPECT_EQ(spectrum, (std::vector<double>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0})) << format;
  }
}

TEST(RealTransforms, RefusesTheComplexFormatOfPackedStorage) {
  Descriptor d;
  create_real(d, ZORE_DOUBLE, {8});
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_REAL), 0);
  ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PACKED_FORMAT, ZORE_CCE_FORMAT), 0);
  // The two settings are each accepted on their own; the clash is reported by the commit, with 6,
  // and nothing may be chained at `next` afterwards.
  EXPECT_EQ(ZoreCommitDescriptor(d.handle), 6);
  EXPECT_EQ(dft_of(d.handle)->next, nullptr);
}

TEST(RealTransforms, RefusesDimensionsBeyondTheLibrarysLimits) {
  struct Case {
    int precision;
    std::vector<int> lengths;
  };
  // Each case has one length just above a power of two: 16777217 in double, 33554433 in single,
  // and 16777218 as the outer of two dimensions, where the inner length is a harmless 4.
  for (const Case& c : std::vector<Case>{{ZORE_DOUBLE, {(1 << 24) + 1}},
                                         {ZORE_SINGLE, {(1 << 25) + 1}},
                                         {ZORE_DOUBLE, {(1 << 24) + 2, 4}}}) {
    Descriptor d;
    create_real(d, c.precision, c.lengths);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    EXPECT_EQ(ZoreCommitDescriptor(d.handle), 9);
    EXPECT_EQ(dft_of(d.handle)->next, nullptr);
  }
}

// A count below 1 computes nothing and writes nothing.
TEST(RealTransforms, TouchNothingForACountBelowOne) {
  for (const int count : {0, -3}) {
    Descriptor d;
    create_real(d, ZORE_DOUBLE, {6, 4});
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    // The setter may itself refuse such a count, which ends the case. If it accepts the count, the
    // commit and both computations must succeed without touching data.
    if (ZoreSetValue(d.handle, ZORE_NUMBER_OF_TRANSFORMS, count) != 0) continue;
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_DISTANCE, 24), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_DISTANCE, 24), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    // Room for two sets: 24 reals each in `in`, 48 values each in `out`. The different fills make
    // a stray write visible, and the backward call swaps the roles of the buffers.
    std::vector<double> in(48, 1.0), out(96, 2.0);
    EXPECT_EQ(ZoreComputeForward(d.handle, in.data(), out.data()), 0);
    EXPECT_EQ(ZoreComputeBackward(d.handle, out.data(), in.data()), 0);
    EXPECT_EQ(in, std::vector<double>(48, 1.0));
    EXPECT_EQ(out, std::vector<double>(96, 2.0));
  }
}

// Asks for the variant of the running processor, so the expectations of the tests below follow the
// machine they run on.
bool has_codelets() {
  const Variant v = zor_serv_processor_variant();
  return v == Variant::v4 || v == Variant::v5 || v == Variant::v6;
}

// In place, the CCS backward leaves 0 just past its n results; the codelets of the SSE variants
// scale the two values there instead.
TEST(RealTransforms, FinishAnInPlaceCcsBackwardAsTheirKernelsDo) {
  // Both lengths are even and so have a last imaginary slot, but only 4 is a power of two and can
  // reach a codelet.
  for (const int n : {4, 6}) {
    Descriptor d;
    create_real(d, ZORE_DOUBLE, {n});
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_REAL), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PACKED_FORMAT, ZORE_CCS_FORMAT), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_BACKWARD_SCALE, 0.5), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    std::vector<double> data(n + 2, 0.0);
    data[0] = 4;  // the constant 1, and 3 in the slot of the last imaginary part
    data[n + 1] = 3;
    ASSERT_EQ(ZoreComputeBackward(d.handle, data.data()), 0);
    // Only the zero bin is set, to 4, so each of the n results is 4 * 0.5 = 2.
    std::vector<double> expected(n + 2, 2.0);
    const bool codelet = has_codelets() && n == 4;
    // Slot n is 0 on either path, since scaling its 0 changes nothing. Slot n + 1 tells them
    // apart: a codelet turns the 3 into 3 * 0.5 = 1.5, otherwise the 3 stays.
    expected[n] = 0;
    expected[n + 1] = codelet ? 1.5 : 3;
    EXPECT_EQ(data, expected) << n;
  }
}

// The SSE variants give short powers of two at unit strides their codelets and no specification.
TEST(RealTransforms, TakeCodeletsForShortPowersOfTwoOnTheSseVariants) {
  struct Case {
    int precision;
    std::vector<int> lengths;
    // Empty leaves the default strides in place; otherwise the first entry is the offset and the
    // next the step, so {0, 2} reads every second real.
    std::vector<int> strides;
    bool codelets;
  };
  // The negative cases each break one condition: 128 is too long, 24 is no power of two, {0, 2} is
  // no unit stride. In single precision 64 qualifies alone but not as the inner length of two
  // dimensions, where 32 still does.
  for (const Case& c : std::vector<Case>{{ZORE_DOUBLE, {64}, {}, true},
                                         {ZORE_DOUBLE, {128}, {}, false},
                                         {ZORE_DOUBLE, {24}, {}, false},
                                         {ZORE_DOUBLE, {16}, {0, 2}, false},
                                         {ZORE_SINGLE, {64}, {}, true},
                                         {ZORE_SINGLE, {4, 64}, {}, false},
                                         {ZORE_SINGLE, {4, 32}, {}, true}}) {
    Descriptor d;
    create_real(d, c.precision, c.lengths);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    if (!c.strides.empty())
      ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, c.strides.data()), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    const DftDescriptor* top = dft_of(d.handle);
    const void* spec = c.precision == ZORE_DOUBLE ? top->spec_d : top->spec_s;
    // The check works both ways: a specification must be absent when codelets are expected and
    // present when they are not, including each case on a processor without codelets.
    EXPECT_EQ(spec == nullptr, c.codelets && has_codelets()) << c.lengths.back();
    EXPECT_EQ(top->kernel_flag, c.codelets && has_codelets() ? 0 : 1);
    // Out of place, several dimensions hand the backward codelet perm rows.
    if (c.lengths.size() > 1 && c.codelets && has_codelets()) EXPECT_EQ(top->bwd_input_perm, 1);
  }
}

}  // namespace
}  // namespace zor::dft::test

namespace zor::dft::test {
namespace {

using zor::test::Exact;

// The packed spectrum of two dimensions, position (r, j) at r * slots + j: rows in the format's
// one-dimensional layout, the complex columns in full, and the zero and Nyquist columns in the
// one-dimensional layout down the rows.
struct PackedPlane {
  // n1 is the length of a row and varies fastest; n2 is the number of rows.
  int n1, n2, format;
  // Width of a packed row and number of packed rows. CCS needs more than n1 x n2: 4 x 4 becomes 6
  // x 6, and a length of 5 becomes 6.
  int slots, depth;
  // Holds the defined positions only. A position without an entry is one that the forward
  // transform must leave alone out of place.
  std::map<int, long double> values;

  PackedPlane(int n1, int n2, int format, const std::vector<Exact>& X)
      : n1(n1), n2(n2), format(format) {
    const bool ccs = format == ZORE_CCS_FORMAT;
    slots = ccs ? n1 + (n1 % 2 == 0 ? 2 : 1) : n1;
    depth = ccs ? n2 + (n2 % 2 == 0 ? 2 : 1) : n2;
    const auto at = [&](int k1, int k2) { return X[k2 * n1 + k1]; };
    // Where the one-dimensional layout of m values puts Re Z(k) and Im Z(k).
    const auto place = [&](int m, int k, bool imaginary) {
      // -1 means that the part has no slot: the imaginary parts of bin 0 and of the Nyquist bin
      // are zero for real input.
      if (k == 0) return imaginary ? -1 : 0;
      if (2 * k == m)
        return imaginary                    ? -1
               : format == ZORE_CCS_FORMAT  ? m
               : format == ZORE_PACK_FORMAT ? m - 1
                                            : 1;
      // Slot of Re Z(1), the later bins following in pairs. For m = 6, PACK puts bins 1 and 2 at 1
      // to 4 and Nyquist at 5; PERM puts Nyquist at 1 and the pairs at 2 to 5; CCS puts the pairs
      // at 2 to 5 and Nyquist at 6. For odd m, PERM has no Nyquist value and equals PACK.
      const int first = format == ZORE_PACK_FORMAT  ? 1
                        : format == ZORE_CCS_FORMAT ? 2
                        : m % 2 == 0                ? 2
                                                    : 1;
      return first + 2 * (k - 1) + (imaginary ? 1 : 0);
    };
    // Columns strictly between zero and Nyquist are stored for all n2 rows, as ordinary complex
    // numbers. The columns above n1 / 2 are left out, being conjugates of these.
    for (int k1 = 1; 2 * k1 < n1; ++k1) {
      for (int r = 0; r < n2; ++r) {
        values[r * slots + place(n1, k1, false)] = at(k1, r).real();
        values[r * slots + place(n1, k1, true)] = at(k1, r).imag();
      }
    }
    // The zero column, and the Nyquist column of even n1.
    for (int k1 : {0, n1 % 2 == 0 ? n1 / 2 : -1}) {
      if (k1 < 0) continue;
      const int slot = place(n1, k1, false);
      // Down these two columns the spectrum of real data is itself conjugate-even, so k2 from 0 to
      // n2 / 2 determines the rest and the one-dimensional layout applies to the rows.
      for (int k2 = 0; 2 * k2 <= n2; ++k2) {
        values[place(n2, k2, false) * slots + slot] = at(k1, k2).real();
        const int im = place(n2, k2, true);
        if (im >= 0) values[im * slots + slot] = at(k1, k2).imag();
      }
      // CCS stores the zero imaginary parts explicitly. Down a column they fall in row 1 and, for
      // even n2, in row n2 + 1: rows 1 and 5 for n2 = 4.
      if (format == ZORE_CCS_FORMAT) {
        values[1 * slots + slot] = 0;
        if (n2 % 2 == 0) values[(n2 + 1) * slots + slot] = 0;
      }
    }
    // The same zeros along the rows, in slots 1 and n1 + 1. Only the first n2 rows have them; in
    // the extra CCS rows those slots stay undefined.
    if (format == ZORE_CCS_FORMAT) {
      for (int r = 0; r < n2; ++r) {
        values[r * slots + 1] = 0;
        if (n1 % 2 == 0) values[r * slots + n1 + 1] = 0;
      }
    }
  }
};

// The spectrum of n1 x n2 reals (n1 varying fastest), in long double.
std::vector<Exact> plane_dft(const std::vector<double>& x, int n1, int n2, int sign) {
  // A direct double sum for each bin, slow but independent of the library's own algorithms. The
  // result is unscaled and uses the same k2 * n1 + k1 order as the input.
  std::vector<Exact> X(x.size());
  for (int k2 = 0; k2 < n2; ++k2) {
    for (int k1 = 0; k1 < n1; ++k1) {
      Exact sum = 0;
      for (int r = 0; r < n2; ++r) {
        for (int j = 0; j < n1; ++j) {
          // Both phases are brought over the denominator n1 * n2: j * k1 / n1 becomes j * k1 * n2,
          // and r * k2 / n2 becomes r * k2 * n1. For n1 = 6 and n2 = 4, j = k1 = 1 gives 4 / 24 =
          // 1 / 6.
          sum += static_cast<long double>(x[r * n1 + j]) *
                 zor::test::root_of_unity(sign * (static_cast<long long>(j) * k1 * n2 +
                                                  static_cast<long long>(r) * k2 * n1),
                                          static_cast<long long>(n1) * n2);
        }
      }
      X[k2 * n1 + k1] = sum;
    }
  }
  return X;
}

// Descriptors of rank 2 take packed spectra only when set directly: the interface refuses them.
// Every result is kept in `seen` by its case, and a case met again must give the same bits.
template <class T>
void check_packed_planes(std::map<std::string, std::vector<T>>& seen) {
  const double tolerance = sizeof(T) == 8 ? 1e-13 : 2e-5;
  const auto create = sizeof(T) == 8 ? ZoreCreateDescriptor_d_md : ZoreCreateDescriptor_s_md;
  for (const int format : {ZORE_CCS_FORMAT, ZORE_PACK_FORMAT, ZORE_PERM_FORMAT}) {
    for (const auto& [n2, n1] : std::vector<std::pair<int, int>>{
             {4, 4}, {5, 6}, {4, 5}, {3, 3}, {6, 8}, {1, 4}, {4, 2}, {5, 1}, {20, 24}}) {
      const auto values = zor::test::random_values<T>(n1 * n2, 11);
      // Widening T to double is exact, so the reference is computed from precisely the values that
      // the transform receives.
      const std::vector<double> x(values.begin(), values.end());
      const PackedPlane expected(n1, n2, format, plane_dft(x, n1, n2, -1));
      // The spectrum's slots lie `spread` apart: 2 moves every column pair one by one.
      for (const auto& [in_place, spread] :
           std::vector<std::pair<bool, int>>{{false, 1}, {true, 1}, {false, 2}, {true, 2}}) {
        SCOPED_TRACE(testing::Message() << "format " << format << ", " << n2 << " x " << n1
                                        << (in_place ? " in place" : "") << ", spread " << spread);
        const int slots = expected.slots, depth = expected.depth;
        const int lengths[] = {n2, n1};
        // Strides are offset, row step, element step. In place the reals also use the packed
        // strides, so that their rows start where the spectrum's do: CCS 4 x 4 at spread 2 gives
        // {0, 12, 2}.
        const int plain[] = {0, n1, 1}, packed[] = {0, spread * slots, spread};
        for (const bool forward : {true, false}) {
          Descriptor d;
          ASSERT_EQ(create(&d.handle, ZORE_REAL, 2, lengths), 0);
          ASSERT_EQ(
              ZoreSetValue(d.handle, ZORE_PLACEMENT, in_place ? ZORE_INPLACE : ZORE_NOT_INPLACE),
              0);
          const int* real_strides = in_place ? packed : plain;
          ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, forward ? real_strides : packed), 0);
          ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, forward ? packed : real_strides),
                    0);
          // These fields are written straight into the descriptor and must be set before the
          // commit, which chooses the computation from them.
          dft_of(d.handle)->storage_conjugate_even = dft_complex_real;
          dft_of(d.handle)->packed_format = format;
          ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);

          const std::size_t spectrum_size = static_cast<std::size_t>(slots) * depth;
          // In place the buffer has to hold the larger packed spectrum, not just the n1 * n2
          // reals. The value -7 marks positions not yet written.
          std::vector<T> reals(in_place ? spread * spectrum_size : x.size(), -7.0);
          std::vector<T> spectrum(spread * spectrum_size, -7.0);
          const int real_row = in_place ? slots : n1;
          const int real_spread = in_place ? spread : 1;
          if (forward) {
            for (int r = 0; r < n2; ++r) {
              for (int j = 0; j < n1; ++j) {
                reals[real_spread * (r * real_row + j)] = values[r * n1 + j];
              }
            }
            std::vector<T>& result = in_place ? reals : spectrum;
            ASSERT_EQ(ZoreComputeForward(d.handle, reals.data(), spectrum.data()), 0);
            for (std::size_t i = 0; i < spread * spectrum_size; ++i) {
              // i / spread is the packed position, valid only when i is a multiple of spread. Gaps
              // and positions without an entry must still hold -7, which is checked out of place
              // only.
              const auto found = expected.values.find(static_cast<int>(i / spread));
              if (i % spread != 0 || found == expected.values.end()) {
                if (!in_place) EXPECT_EQ(result[i], T{-7}) << "wrote position " << i;
                continue;
              }
              EXPECT_NEAR(result[i], static_cast<double>(found->second), tolerance) << i;
            }
          } else {
            // The backward input is the reference spectrum itself, so a forward error cannot hide
            // a backward one. Undefined positions keep -7, which would spoil the results if they
            // were read as data.
            for (const auto& [at, value] : expected.values) {
              spectrum[spread * at] = static_cast<T>(value);
            }
            const std::vector<T> before = spectrum;
            std::vector<T>& result = in_place ? spectrum : reals;
            ASSERT_EQ(ZoreComputeBackward(d.handle, spectrum.data(), reals.data()), 0);
            for (int r = 0; r < n2; ++r) {
              for (int j = 0; j < n1; ++j) {
                // No backward scale is set, so a round trip multiplies the input by n1 * n2, and
                // the tolerance grows by the same factor.
                EXPECT_NEAR(result[real_spread * (r * real_row + j)], n1 * n2 * x[r * n1 + j],
                            10 * n1 * n2 * tolerance);
              }
            }
            if (!in_place) EXPECT_EQ(spectrum, before) << "changed the input";
          }
          // The key names everything but the thread count, so runs with different counts meet at
          // the same entry.
          const std::string key = (testing::Message() << format << " " << n2 << " " << n1 << " "
                                                      << in_place << spread << forward)
                                      .GetString();
          const std::vector<T>& result =
              in_place ? (forward ? reals : spectrum) : (forward ? spectrum : reals);
          // emplace leaves an existing entry as it is, so `kept` refers to the first run's result.
          // The comparison is exact and covers the whole buffer, gaps included.
          const auto [kept, first] = seen.emplace(key, result);
          if (!first) EXPECT_EQ(result, kept->second) << "bits differ from one thread's";
        }
      }
    }
  }
}

// One thread computes a plane alone; a team divides the rows and the columns of planes large
// enough to keep their threads, and gives one thread's bits.
TEST(RealTransforms, ComputePackedPlanes) {
  // The maps outlive the loop, and 1 comes first, so the results of three threads are compared
  // with those of one. Each precision has its own map because the keys do not name it.
  std::map<std::string, std::vector<double>> doubles;
  std::map<std::string, std::vector<float>> singles;
  for (const int threads : {1, 3}) {
    const ThreadLimit limit(threads);
    check_packed_planes<double>(doubles);
    check_packed_planes<float>(singles);
  }
}

}  // namespace
}  // namespace zor::dft::test
