// The codelets of the small real backend, in both precisions and on every variant that has them
// and that this processor runs: each lane against the exact transform, and bit for bit against
// the scalar model where the order of operations is fixed; AVX-512 against AVX2; the lanes and
// the rows that a call must leave alone; the interleaved output; and the interleaved tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "dft/codelets/small_real.h"
#include "tests/dft/small_real_model.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {
namespace {

using zor::test::processor_runs;

constexpr Variant small_real_variants[] = {Variant::v1, Variant::v2, Variant::v3};
constexpr int lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32};

const char* name_of(Variant v) {
  static const char* const names[] = {"v1", "v2", "v3", "v4", "v5", "v6", "v6c"};
  return names[static_cast<int>(v)];
}

template <class T>
const DftSmallRealCodeletTables<T>& tables(Variant v) {
  return *dft_small_real_codelets<T>.of(v);
}

// n rows of two arrays, `stride` complex elements of the precision apart, amid guard values; the
// rows hold `scalars` values, which do not change with the number of them.
template <class T>
struct Rows2 {
  int n, stride;
  std::vector<T> re, im;
  Rows2(int n, int stride, unsigned seed)
      : n(n),
        stride(stride),
        re(zor::test::random_values<T>(2 * std::size_t(n) * stride, seed)),
        im(zor::test::random_values<T>(2 * std::size_t(n) * stride, seed + 7)) {}
  T& at(std::vector<T>& part, int row, int lane) { return part[2 * row * stride + lane]; }
};

struct Call {
  Variant v;
  int n;
  bool forward;
  int columns;
  unsigned split = 1;
};

std::string describe(const Call& c) {
  return std::string(name_of(c.v)) + " n = " + std::to_string(c.n) +
         (c.forward ? " forward" : " backward") + " columns " + std::to_string(c.columns) +
         (c.split ? "" : " pairs");
}

template <class T>
void run(const Call& c, const Rows2<T>& in, Rows2<T>& out) {
  const DftSmallRealCodeletTables<T>& t = tables<T>(c.v);
  const int entry = small_real_entry(c.n);
  if (c.forward) {
    t.split_forward[entry](in.re.data(), in.im.data(), in.stride, out.re.data(), out.im.data(),
                           out.stride, c.columns, c.split);
  } else {
    t.split_backward[entry](in.re.data(), in.im.data(), in.stride, out.re.data(), out.im.data(),
                            out.stride, c.columns);
  }
}

template <class T>
int full_lanes(Variant v) {
  return 2 * tables<T>(v).columns;
}

template <class T>
void for_each_variant(const auto& check) {
  for (const Variant v : small_real_variants) {
    if (!processor_runs(v)) continue;
    check(v);
  }
}

// Each lane of a full call against the long double transform, and against the model where it
// has the length, bit for bit; forward with two arrays out and with pairs.
template <class T>
void expect_transforms() {
  for_each_variant<T>([](Variant v) {
    const int lanes = full_lanes<T>(v);
    for (const int n : lengths) {
      for (const unsigned layout : {2u, 1u, 0u}) {
        const bool forward = layout < 2;
        const bool pairs = layout == 0;
        const Call call{v, n, forward, lanes / 2, layout};
        const Rows2<T> in(n, lanes / 2 + 3, 11 * n + forward);
        Rows2<T> out(n, pairs ? lanes + 1 : lanes / 2 + 1, 5);
        run(call, in, out);
        const SplitModel<T> model(v != Variant::v3, forward, v == Variant::v1, !pairs);
        for (int l = 0; l < lanes; ++l) {
          std::vector<typename SplitModel<T>::Z> x(n), result(n);
          zor::test::Signal signal, computed;
          for (int j = 0; j < n; ++j) {
            x[j] = {in.re[2 * j * in.stride + l], in.im[2 * j * in.stride + l]};
            const int at = 2 * j * out.stride;
            result[j] = pairs
                            ? typename SplitModel<T>::Z{out.re[at + 2 * l], out.re[at + 2 * l + 1]}
                            : typename SplitModel<T>::Z{out.re[at + l], out.im[at + l]};
            signal.emplace_back(x[j].re, x[j].im);
            computed.emplace_back(result[j].re, result[j].im);
          }
          const zor::test::Signal exact = zor::test::reference_dft(signal, forward ? -1 : 1);
          ASSERT_LE(zor::test::relative_error(computed, exact),
                    zor::test::transform_tolerance<T>(4, n))
              << describe(call) << " lane " << l;
          if (!model.models(n)) continue;
          const std::vector<typename SplitModel<T>::Z> y = model.transform(x);
          int row = 0;
          while (row < n && zor::test::same_bits(std::vector<T>{y[row].re, y[row].im},
                                                 std::vector<T>{result[row].re, result[row].im})) {
            ++row;
          }
          // One report for each length and layout.
          if (row < n) {
            ADD_FAILURE() << describe(call) << " lane " << l << " row " << row;
            break;
          }
        }
      }
    }
  });
}

TEST(SmallRealCodelets, TransformEveryLaneAsTheirNetworks) {
  expect_transforms<double>();
  expect_transforms<float>();
}

// AVX-512 and AVX2 share every order, but in single precision forward for the real parts of the
// second cosine sum of 5 and the imaginary part of X_0 of 13: the first lanes of a full AVX-512
// call are AVX2's.
template <class T>
void expect_wide_variants_agree() {
  if (!processor_runs(Variant::v1) || !processor_runs(Variant::v2)) GTEST_SKIP();
  for (const int n : lengths) {
    for (const bool forward : {true, false}) {
      const bool own_orders = sizeof(T) == 4 && forward;
      if (own_orders && n == 5) continue;
      const Rows2<T> in(n, 8, 3 * n);
      Rows2<T> wide(n, 8, 1), narrow(n, 8, 1);
      run({Variant::v1, n, forward, full_lanes<T>(Variant::v1) / 2}, in, wide);
      run({Variant::v2, n, forward, full_lanes<T>(Variant::v2) / 2}, in, narrow);
      for (int k = 0; k < n; ++k) {
        for (int l = 0; l < full_lanes<T>(Variant::v2); ++l) {
          ASSERT_EQ(wide.at(wide.re, k, l), narrow.at(narrow.re, k, l)) << n << " " << k;
          if (own_orders && n == 13 && k == 0) continue;
          ASSERT_EQ(wide.at(wide.im, k, l), narrow.at(narrow.im, k, l)) << n << " " << k;
        }
      }
    }
  }
}

TEST(SmallRealCodelets, GiveAvx512AndAvx2TheSameBits) {
  expect_wide_variants_agree<double>();
  expect_wide_variants_agree<float>();
}

// A call reads and writes the lanes of its count and nothing else; it may write over its input;
// and the forward codelets' pairs hold the values of their split output.
template <class T>
void expect_lanes_and_layouts() {
  for_each_variant<T>([](Variant v) {
    const int lanes = full_lanes<T>(v);
    for (const int n : lengths) {
      for (const bool forward : {true, false}) {
        const Rows2<T> in(n, lanes / 2 + 2, n);
        Rows2<T> full(n, lanes / 2 + 2, 9);
        run({v, n, forward, lanes / 2}, in, full);
        for (const int columns : {-1, 0, 1, 2, 3, lanes / 2, lanes / 2 + 1}) {
          const Call call{v, n, forward, columns};
          const int taken = v == Variant::v1 && columns <= 0      ? 0
                            : columns >= 1 && 2 * columns < lanes ? 2 * columns
                                                                  : lanes;
          Rows2<T> out(n, lanes / 2 + 2, 9);
          const Rows2<T> before = out;
          // Lanes past the count hold other values, which must not reach the others.
          Rows2<T> changed = in;
          for (int j = 0; j < n; ++j) {
            for (int l = taken; l < lanes; ++l) changed.at(changed.re, j, l) = T(100 + l);
          }
          run(call, changed, out);
          for (std::size_t i = 0; i < out.re.size(); ++i) {
            const int row = int(i) / (2 * out.stride), lane = int(i) % (2 * out.stride);
            const bool written = row < n && lane < taken;
            const std::vector<T>& expect_re = written ? full.re : before.re;
            const std::vector<T>& expect_im = written ? full.im : before.im;
            ASSERT_EQ(out.re[i], expect_re[i]) << describe(call) << " at " << i;
            ASSERT_EQ(out.im[i], expect_im[i]) << describe(call) << " at " << i;
          }
        }
        Rows2<T> in_place = in;
        run({v, n, forward, lanes / 2}, in_place, in_place);
        for (int k = 0; k < n; ++k) {
          for (int l = 0; l < lanes; ++l) {
            ASSERT_EQ(in_place.at(in_place.re, k, l), full.at(full.re, k, l)) << n;
            ASSERT_EQ(in_place.at(in_place.im, k, l), full.at(full.im, k, l)) << n;
          }
        }
        if (!forward) continue;
        Rows2<T> pairs(n, lanes + 1, 9);
        const std::vector<T> untouched = pairs.im;
        run({v, n, true, lanes / 2, 0}, in, pairs);
        EXPECT_EQ(pairs.im, untouched);
        // AVX-512's single 13 sums the imaginary part of X_0 by its layout, in its own order
        // with two arrays out; the bits of both are held by the model.
        const bool x0_by_layout = v == Variant::v1 && sizeof(T) == 4 && n == 13;
        for (int k = 0; k < n; ++k) {
          for (int l = 0; l < lanes; ++l) {
            ASSERT_EQ(pairs.at(pairs.re, k, 2 * l), full.at(full.re, k, l)) << n << " " << k;
            if (k == 0 && x0_by_layout) continue;
            ASSERT_EQ(pairs.at(pairs.re, k, 2 * l + 1), full.at(full.im, k, l)) << n << " " << k;
          }
        }
      }
    }
  });
}

TEST(SmallRealCodelets, TouchTheirLanesAlone) {
  expect_lanes_and_layouts<double>();
  expect_lanes_and_layouts<float>();
}

// Inputs whose outputs the texts give to the bit, which hold the models and the codelets alike:
// 14 of ones, where single precision's sums leave residues of their own, and 15 of an impulse at
// x_1, whose roots come out of the two-array 5 and 3 a unit off the nearest in places.
TEST(SmallRealCodelets, GiveTheBitsOfFixedInputs) {
  using Z = std::complex<float>;
  struct Case {
    std::vector<Variant> variants;
    int n;
    bool forward;
    int impulse;          // the one row of 1, or -1 for every row 1
    std::vector<Z> rows;  // the first rows out; rows past them conjugate those below n / 2
  };
  const float r0 = 4.7683716e-07f;
  const std::vector<Z> ones14 = {14, 0, {r0, 0}, 0, 0, 0, 0, 0};
  const std::vector<Z> impulse15 = {1,
                                    {0.9135455f, -0.4067366f},
                                    {0.66913056f, -0.74314487f},
                                    {0.309017f, -0.95105654f},
                                    {-0.10452846f, -0.99452186f},
                                    {-0.5f, -0.8660254f},
                                    {-0.809017f, -0.58778524f},
                                    {-0.9781476f, -0.2079117f}};
  std::vector<Z> impulse15_backward;
  for (const Z z : impulse15) impulse15_backward.push_back(std::conj(z));
  const std::vector<Case> cases = {
      {{Variant::v1, Variant::v2, Variant::v3}, 14, true, -1, ones14},
      {{Variant::v3}, 14, false, -1, ones14},
      {{Variant::v1, Variant::v2}, 14, false, -1, {14, 0, 0, 0, 0, 0, 0, 0}},
      {{Variant::v1, Variant::v2}, 15, true, 1, impulse15},
      {{Variant::v1, Variant::v2}, 15, false, 1, impulse15_backward},
  };
  for (const Case& c : cases) {
    for (const Variant v : c.variants) {
      if (!processor_runs(v)) continue;
      Rows2<float> in(c.n, 1, 0), out(c.n, 1, 0);
      for (int j = 0; j < c.n; ++j) {
        for (int l = 0; l < 2; ++l) {
          in.at(in.re, j, l) = c.impulse < 0 || j == c.impulse ? 1.0f : 0.0f;
          in.at(in.im, j, l) = 0;
        }
      }
      run({v, c.n, c.forward, 1}, in, out);
      for (int k = 0; k < c.n; ++k) {
        const int below = k < int(c.rows.size()) ? k : c.n - k;
        const Z expect = k == below ? c.rows[below] : std::conj(c.rows[below]);
        const Z got = {out.at(out.re, k, 0), out.at(out.im, k, 0)};
        EXPECT_EQ(got, expect) << name_of(v) << " n = " << c.n
                               << (c.forward ? " forward" : " backward") << " row " << k;
      }
    }
  }
}

// The entries that no length fills are null, and the interleaved tables are the square and cube
// backends' masked column codelets, which transform their columns.
template <class T>
void expect_tables() {
  for_each_variant<T>([](Variant v) {
    const DftSmallRealCodeletTables<T>& t = tables<T>(v);
    for (int entry = 0; entry < small_real_entries; ++entry) {
      const bool held = entry < 16 || entry == 27;
      EXPECT_EQ(t.split_forward[entry] != nullptr, held) << entry;
      EXPECT_EQ(t.split_backward[entry] != nullptr, held) << entry;
    }
    ASSERT_EQ(t.interleaved, dft_sqcube_columns<T>.of(v));
    const int columns = t.interleaved->masked_columns;
    for (const int n : lengths) {
      for (const int direction : {0, 1}) {
        const int stride = columns + 1;
        std::vector<T> in = zor::test::random_values<T>(2 * std::size_t(n) * stride, n);
        std::vector<T> out(in.size());
        t.interleaved->masked[direction][sqcube_slot(n)](in.data(), stride, out.data(), stride,
                                                         columns);
        for (int c = 0; c < columns; ++c) {
          const zor::test::Signal x =
              zor::test::signal_of(&in[2 * c], &in[2 * c + 1], n, 2 * stride);
          const zor::test::Signal y =
              zor::test::signal_of(&out[2 * c], &out[2 * c + 1], n, 2 * stride);
          EXPECT_LE(zor::test::relative_error(y, zor::test::reference_dft(x, direction ? 1 : -1)),
                    zor::test::transform_tolerance<T>(4, n))
              << name_of(v) << " n = " << n << " column " << c;
        }
      }
    }
  });
}

TEST(SmallRealCodelets, HoldTheirLengthsAndTheMaskedColumns) {
  expect_tables<double>();
  expect_tables<float>();
}

}  // namespace
}  // namespace zor::dft::test
