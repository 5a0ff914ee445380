// The multi-column codelets of AVX-512, double and single, against a scalar model of each length's
// order of operations, bit for bit, in every set, direction and column count that selects a
// different path, and against the exact transform; and the memory that a call must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dft/kernels/multi_column.h"
#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {
namespace {

using zor::test::processor_runs;

// ---- The scalar models, one copy per precision. Each step rounds as the codelet's vector step
// does; s = 1 models the unscaled and twiddle-stage sets, whose plain sums equal fused steps
// with 1.

namespace in_double {
using Real = double;
#include "tests/dft/multi_column_model.h"
}  // namespace in_double

namespace in_single {
using Real = float;
#include "tests/dft/multi_column_model.h"
}  // namespace in_single

// ---- Calls.

enum class Set { scaled, unscaled, twiddled };

// What differs between the precisions: the sets, their models, and the columns of one vector.
template <class T>
struct Precision;

template <>
struct Precision<double> {
  using C = in_double::C;
  static constexpr int block = 4;
  static const DftMcolCodeletSetsOf<double>& sets() { return v1::mcol_codelet_sets; }
  static std::vector<C> butterfly(int n, const std::vector<C>& x, double s, bool scaled, int g,
                                  bool stage) {
    return in_double::model_butterfly(n, x, s, scaled, g, stage);
  }
  static C twiddled(C z, C t, int g) { return in_double::model_twiddled(z, t, g); }
  static std::vector<C> looped_twiddle(int n, const std::vector<C>& x, int g) {
    return in_double::model_looped_twiddle(n, x, g);
  }
  static std::vector<int> looped_lengths() { return {12, 16, 24, 32, 36, 48, 60, 64}; }
  static std::vector<int> looped_twiddle_lengths() { return {8, 10, 12, 16, 32, 64}; }
};

template <>
struct Precision<float> {
  using C = in_single::C;
  static constexpr int block = 8;
  static const DftMcolCodeletSetsOf<float>& sets() { return v1::mcol_codelet_sets_single; }
  static std::vector<C> butterfly(int n, const std::vector<C>& x, float s, bool scaled, int g,
                                  bool stage) {
    return in_single::model_butterfly(n, x, s, scaled, g, stage);
  }
  static C twiddled(C z, C t, int g) { return in_single::model_twiddled(z, t, g); }
  static std::vector<C> looped_twiddle(int n, const std::vector<C>& x, int g) {
    return in_single::model_looped_twiddle(n, x, g);
  }
  static std::vector<int> looped_lengths() {
    return {12, 16, 24, 32, 36, 48, 60, 64, 72, 96, 108, 128};
  }
  static std::vector<int> looped_twiddle_lengths() { return {8, 12, 16, 32, 64}; }
};

template <class T>
const DftMcolRecordOf<T>* table_of(Set set) {
  const DftMcolCodeletSetsOf<T>& sets = Precision<T>::sets();
  return set == Set::scaled ? sets.scaled : set == Set::unscaled ? sets.unscaled : sets.twiddled;
}

// A call's shape: columns, strides and distances in complex elements.
struct Shape {
  std::uint32_t columns;
  std::int32_t stride_in, stride_out, count, dist_in, dist_out;
};

std::int64_t extent(std::int32_t n, std::int32_t stride, std::int32_t count, std::int32_t dist,
                    std::uint32_t columns) {
  return std::int64_t{count - 1} * dist + std::int64_t{n - 1} * stride + columns + 8;
}

struct Call {
  int n;
  Set set;
  int sign;
  Shape shape;
  double scale = 0.75;
};

// Runs the codelet and the model on the same random input; the output array starts with guard
// values, which the model keeps where the codelet must not write.
template <class T>
void expect_model(const Call& call, const DftMcolRecordOf<T>& record) {
  using C = typename Precision<T>::C;
  const Shape& sh = call.shape;
  const int n = call.n;
  const auto in_elements = extent(n, sh.stride_in, sh.count, sh.dist_in, sh.columns);
  const auto out_elements = extent(n, sh.stride_out, sh.count, sh.dist_out, sh.columns);
  const std::vector<T> input = zor::test::random_values<T>(2 * in_elements, 3);
  std::vector<T> twiddles = zor::test::random_values<T>(2 * std::max(1, sh.count - 1) * n, 5);
  std::vector<T> output(2 * out_elements, T{7});
  std::vector<T> expected = output;

  const T scale = static_cast<T>(call.scale);
  const T s = call.set == Set::scaled ? scale : T{1};
  for (std::int32_t r = 0; r < sh.count; ++r) {
    for (std::uint32_t c = 0; c < sh.columns; ++c) {
      std::vector<C> x(n);
      for (int j = 0; j < n; ++j) {
        const auto at = 2 * (std::int64_t{r} * sh.dist_in + std::int64_t{j} * sh.stride_in + c);
        x[j] = {input[at], input[at + 1]};
        if (call.set == Set::twiddled && r > 0 && j > 0) {
          const auto t = 2 * (std::int64_t{r - 1} * n + j);
          x[j] = Precision<T>::twiddled(x[j], {twiddles[t], twiddles[t + 1]}, call.sign);
        }
      }
      const std::vector<C> y = Precision<T>::butterfly(n, x, s, call.set == Set::scaled, call.sign,
                                                       call.set == Set::twiddled);
      for (int k = 0; k < n; ++k) {
        const auto at = 2 * (std::int64_t{r} * sh.dist_out + std::int64_t{k} * sh.stride_out + c);
        expected[at] = y[k].re;
        expected[at + 1] = y[k].im;
      }
    }
  }
  const void* aux = call.set == Set::twiddled ? static_cast<const void*>(twiddles.data())
                                              : static_cast<const void*>(&scale);
  DftMcolCodeletOf<T>* codelet = call.sign < 0 ? record.forward : record.backward;
  codelet(aux, input.data(), output.data(), sh.columns, sh.stride_in, sh.stride_out, sh.count,
          sh.dist_in, sh.dist_out);
  EXPECT_TRUE(zor::test::same_bits(output, expected));
}

const char* set_name(Set set) {
  return set == Set::scaled ? "scaled" : set == Set::unscaled ? "unscaled" : "twiddled";
}

template <class T>
class MultiColumnCodelets : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  }
};

using Precisions = ::testing::Types<double, float>;

struct PrecisionName {
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, double> ? "double" : "single";
  }
};

TYPED_TEST_SUITE(MultiColumnCodelets, Precisions, PrecisionName);

constexpr Set sets[] = {Set::scaled, Set::unscaled, Set::twiddled};

// Masked only, full only, both (four columns to a vector in double, eight in single); one repeat
// with zero distances, and repeats interleaved with distances below the strides, as the
// three-factor passes call them. Every shape maps distinct (repeat, row, column) triples to
// distinct outputs up to n = 64.
const Shape shapes[] = {
    {1, 1, 1, 1, 0, 0},      {3, 3, 5, 1, 0, 0},       {4, 4, 4, 1, 0, 0},
    {8, 9, 8, 1, 0, 0},      {5, 20, 5, 3, 5, 320},    {7, 28, 28, 4, 7, 7},
    {9, 9, 11, 6, 700, 720}, {16, 17, 16, 2, 3, 1100}, {13, 17, 19, 3, 5, 1300},
};

TYPED_TEST(MultiColumnCodelets, FollowTheirOrderOfOperations) {
  using T = TypeParam;
  for (Set set : sets) {
    for (const DftMcolRecordOf<T>* r = table_of<T>(set); r->n; ++r) {
      for (int sign : {-1, 1}) {
        for (const Shape& shape : shapes) {
          SCOPED_TRACE(std::string(set_name(set)) + " n " + std::to_string(r->n) + " sign " +
                       std::to_string(sign) + " columns " + std::to_string(shape.columns) +
                       " count " + std::to_string(shape.count));
          expect_model<T>({r->n, set, sign, shape}, *r);
        }
      }
    }
  }
}

// The model is this file's reading of the orders: the transforms it gives are checked against the
// exact DFT, and the tables against the lengths they must hold.
TYPED_TEST(MultiColumnCodelets, ComputeTheTransform) {
  using T = TypeParam;
  const int columns = Precision<T>::block + 1;
  for (Set set : sets) {
    for (const DftMcolRecordOf<T>* r = table_of<T>(set); r->n; ++r) {
      const int n = r->n;
      const std::vector<T> input = zor::test::random_values<T>(2 * columns * n, 11);
      for (int sign : {-1, 1}) {
        std::vector<T> output(input.size());
        const T scale = set == Set::scaled ? T{0.25} : T{1};
        (sign < 0 ? r->forward : r->backward)(&scale, input.data(), output.data(), columns, columns,
                                              columns, 1, 0, 0);
        for (int c = 0; c < columns; ++c) {
          zor::test::Signal x, y;
          for (int j = 0; j < n; ++j) {
            const auto at = 2 * (columns * j + c);
            x.emplace_back(input[at], input[at + 1]);
            y.emplace_back(output[at], output[at + 1]);
          }
          EXPECT_LT(zor::test::relative_error(y, zor::test::reference_dft(x, sign, scale)),
                    zor::test::transform_tolerance<T>(4, n))
              << set_name(set) << " n " << n << " sign " << sign;
        }
      }
    }
  }
}

TYPED_TEST(MultiColumnCodelets, InPlaceEqualsOutOfPlace) {
  using T = TypeParam;
  for (Set set : sets) {
    for (const DftMcolRecordOf<T>* r = table_of<T>(set); r->n; ++r) {
      const int columns = Precision<T>::block + 2;
      const Shape shape = {std::uint32_t(columns), columns,       columns, 3,
                           columns * r->n,         columns * r->n};
      const std::vector<T> input = zor::test::random_values<T>(2 * 3 * columns * r->n, 13);
      const std::vector<T> twiddles = zor::test::random_values<T>(4 * r->n, 17);
      const T scale = 0.5;
      const void* aux = set == Set::twiddled ? static_cast<const void*>(twiddles.data())
                                             : static_cast<const void*>(&scale);
      std::vector<T> apart(input.size()), in_place = input;
      r->forward(aux, input.data(), apart.data(), shape.columns, shape.stride_in, shape.stride_out,
                 shape.count, shape.dist_in, shape.dist_out);
      r->forward(aux, in_place.data(), in_place.data(), shape.columns, shape.stride_in,
                 shape.stride_out, shape.count, shape.dist_in, shape.dist_out);
      EXPECT_TRUE(zor::test::same_bits(apart, in_place)) << set_name(set) << " n " << r->n;
    }
  }
}

// Negative distances walk the repeats backwards: the last repeat first, from its own address,
// gives every repeat the bits of the forward walk.
TYPED_TEST(MultiColumnCodelets, NegativeDistancesStepBackwards) {
  using T = TypeParam;
  for (Set set : {Set::scaled, Set::unscaled}) {
    for (const DftMcolRecordOf<T>* r = table_of<T>(set); r->n; ++r) {
      const int n = r->n, count = 3, columns = Precision<T>::block + 3, dist = columns * n;
      const std::vector<T> input = zor::test::random_values<T>(2 * count * dist, 37);
      const T scale = -1.5;
      std::vector<T> ahead(input.size(), T{7}), behind = ahead;
      r->backward(&scale, input.data(), ahead.data(), columns, columns, columns, count, dist, dist);
      const std::ptrdiff_t last = 2 * std::ptrdiff_t{count - 1} * dist;
      r->backward(&scale, input.data() + last, behind.data() + last, columns, columns, columns,
                  count, -dist, -dist);
      EXPECT_TRUE(zor::test::same_bits(ahead, behind)) << set_name(set) << " n " << n;
    }
  }
}

// Arrays may end right after the last column of their last point: the masked columns read and
// write nothing beyond them, and give the bits of arrays with room to spare.
TYPED_TEST(MultiColumnCodelets, ArraysMayEndAtTheirLastColumn) {
  using T = TypeParam;
  for (Set set : sets) {
    for (const DftMcolRecordOf<T>* r = table_of<T>(set); r->n; ++r) {
      const int n = r->n, columns = Precision<T>::block + 5, count = 2;
      const std::vector<T> values = zor::test::random_values<T>(2 * count * columns * n, 41);
      const std::vector<T> table = zor::test::random_values<T>(2 * n, 43);
      const zor::test::GuardedArray<T> src(values), twiddles(table);
      const zor::test::GuardedArray<T> dst(values.size());
      std::vector<T> roomy_src = values, roomy_table = table, roomy_dst(values.size() + 64);
      roomy_src.resize(values.size() + 64);
      const T scale = 0.125;
      const bool twiddled = set == Set::twiddled;
      r->forward(twiddled ? static_cast<const void*>(twiddles.data()) : &scale, src.data(),
                 dst.data(), columns, columns, columns, count, columns * n, columns * n);
      r->forward(twiddled ? static_cast<const void*>(roomy_table.data()) : &scale, roomy_src.data(),
                 roomy_dst.data(), columns, columns, columns, count, columns * n, columns * n);
      roomy_dst.resize(values.size());
      EXPECT_TRUE(zor::test::same_bits(dst.values(), roomy_dst)) << set_name(set) << " n " << n;
    }
  }
}

// No columns, or no repeats (none or fewer), reads and writes nothing in any set: the pointers lead
// nowhere.
TYPED_TEST(MultiColumnCodelets, EmptyCallsTouchNothing) {
  using T = TypeParam;
  const T scale = 2;
  const DftMcolCodeletSetsOf<T>& all = Precision<T>::sets();
  for (Set set : sets) {
    for (const DftMcolRecordOf<T>* r = table_of<T>(set); r->n; ++r) {
      std::vector<T> data(2 * 8 * r->n, T{1});
      const std::vector<T> before = data;
      r->forward(&scale, data.data(), data.data(), 0, 8, 8, 3, 0, 0);
      r->backward(&scale, data.data(), data.data(), 8, 8, 8, 0, 0, 0);
      r->forward(&scale, data.data(), data.data(), 8, 8, 8, -1, 0, 0);
      EXPECT_TRUE(zor::test::same_bits(data, before)) << set_name(set) << " n " << r->n;
    }
  }
  for (const DftMcolRecordOf<T>* table : {all.looped_scaled, all.looped_unscaled}) {
    for (const DftMcolRecordOf<T>* r = table; r->n; ++r) {
      std::vector<T> data(2 * r->n, T{1});
      const std::vector<T> before = data;
      r->forward(&scale, data.data(), data.data(), 0, 0, 0, 0, 0, 0);
      r->backward(&scale, data.data(), data.data(), 0, 0, 0, -1, 0, 0);
      EXPECT_TRUE(zor::test::same_bits(data, before)) << "looped n " << r->n;
    }
  }
  for (const DftMcolRecordOf<T>* r = all.looped_twiddled; r->n; ++r) {
    std::vector<T> data(2 * r->n, T{1});
    const std::vector<T> before = data;
    r->forward(data.data(), data.data(), data.data(), 0, 0, 8, 0, 0, 0);
    r->backward(data.data(), data.data(), data.data(), 0, 0, 8, -3, 0, 0);
    EXPECT_TRUE(zor::test::same_bits(data, before)) << "looped twiddle n " << r->n;
  }
}

// ---- The looped set: whole unit-stride transforms, one after another.

template <class T>
struct LoopedSet {
  const char* name;
  const DftMcolRecordOf<T>* table;
  bool scaled;
};

template <class T>
std::vector<LoopedSet<T>> looped_sets() {
  const DftMcolCodeletSetsOf<T>& sets = Precision<T>::sets();
  return {{"looped scaled", sets.looped_scaled, true},
          {"looped unscaled", sets.looped_unscaled, false}};
}

TYPED_TEST(MultiColumnCodelets, LoopedSetsHoldTheirLengths) {
  using T = TypeParam;
  for (const LoopedSet<T>& set : looped_sets<T>()) {
    std::vector<int> held;
    for (const DftMcolRecordOf<T>* r = set.table; r->n; ++r) held.push_back(r->n);
    EXPECT_EQ(held, Precision<T>::looped_lengths()) << set.name;
  }
}

// Transforms at distances above n, below zero and of one transform at distance 0: each output
// matches the exact DFT, and every element between and around the outputs keeps its guard value.
TYPED_TEST(MultiColumnCodelets, LoopedSetsComputeEachTransform) {
  using T = TypeParam;
  struct Walk {
    std::int32_t count, dist_in, dist_out;
  };
  for (const LoopedSet<T>& set : looped_sets<T>()) {
    for (const DftMcolRecordOf<T>* r = set.table; r->n; ++r) {
      const int n = r->n;
      const Walk walks[] = {{1, 0, 0}, {3, n + 5, n + 3}, {4, -(n + 1), n}, {2, n, -(n + 7)}};
      for (const Walk& w : walks) {
        for (int sign : {-1, 1}) {
          const auto span = [&](std::int32_t dist) {
            return std::int64_t{w.count - 1} * std::abs(dist) + n + 8;
          };
          const auto start = [&](std::int32_t dist) {
            return 4 + (dist < 0 ? std::int64_t{w.count - 1} * -dist : 0);
          };
          const std::vector<T> input = zor::test::random_values<T>(2 * span(w.dist_in), 19);
          std::vector<T> output(2 * span(w.dist_out), T{7});
          const T scale = set.scaled ? T{0.375} : T{1};
          const T* src = input.data() + 2 * start(w.dist_in);
          T* dst = output.data() + 2 * start(w.dist_out);
          (sign < 0 ? r->forward : r->backward)(&scale, src, dst, 0, 0, 0, w.count, w.dist_in,
                                                w.dist_out);
          std::vector<bool> written(output.size() / 2, false);
          for (std::int32_t t = 0; t < w.count; ++t) {
            zor::test::Signal x, y;
            for (int j = 0; j < n; ++j) {
              const std::int64_t i = 2 * (std::int64_t{t} * w.dist_in + j);
              const std::int64_t o = 2 * (std::int64_t{t} * w.dist_out + j);
              x.emplace_back(src[i], src[i + 1]);
              y.emplace_back(dst[o], dst[o + 1]);
              written[start(w.dist_out) + o / 2] = true;
            }
            EXPECT_LT(zor::test::relative_error(y, zor::test::reference_dft(x, sign, scale)),
                      zor::test::transform_tolerance<T>(4, n))
                << set.name << " n " << n << " sign " << sign << " count " << w.count
                << " transform " << t;
          }
          for (std::size_t e = 0; e < written.size(); ++e) {
            if (written[e]) continue;
            EXPECT_EQ(output[2 * e], T{7}) << set.name << " n " << n << " element " << e;
            EXPECT_EQ(output[2 * e + 1], T{7}) << set.name << " n " << n << " element " << e;
          }
        }
      }
    }
  }
}

// In place gives the bits of out of place; backward is the conjugate of forward on the conjugate,
// and a scale of 1 the bits of the unscaled twin.
TYPED_TEST(MultiColumnCodelets, LoopedSetsAgreeAcrossPlacementDirectionAndScale) {
  using T = TypeParam;
  const DftMcolCodeletSetsOf<T>& sets = Precision<T>::sets();
  for (const LoopedSet<T>& set : looped_sets<T>()) {
    for (const DftMcolRecordOf<T>* r = set.table; r->n; ++r) {
      const int n = r->n, count = 3;
      const std::vector<T> input = zor::test::random_values<T>(2 * count * n, 23);
      const T scale = set.scaled ? T{0.625} : T{1};
      std::vector<T> apart(input.size()), in_place = input;
      r->forward(&scale, input.data(), apart.data(), 0, 0, 0, count, n, n);
      r->forward(&scale, in_place.data(), in_place.data(), 0, 0, 0, count, n, n);
      EXPECT_TRUE(zor::test::same_bits(apart, in_place)) << set.name << " n " << n;

      std::vector<T> conjugate = input, back(input.size());
      for (std::size_t i = 1; i < conjugate.size(); i += 2) conjugate[i] = -conjugate[i];
      r->backward(&scale, conjugate.data(), back.data(), 0, 0, 0, count, n, n);
      for (std::size_t i = 1; i < back.size(); i += 2) back[i] = -back[i];
      EXPECT_TRUE(zor::test::same_bits(apart, back)) << set.name << " n " << n;

      if (set.scaled) {
        const DftMcolRecordOf<T>* twin = sets.looped_unscaled;
        while (twin->n != n) ++twin;
        const T one = 1;
        std::vector<T> scaled(input.size()), unscaled(input.size());
        r->backward(&one, input.data(), scaled.data(), 0, 0, 0, count, n, n);
        twin->backward(nullptr, input.data(), unscaled.data(), 0, 0, 0, count, n, n);
        EXPECT_TRUE(zor::test::same_bits(scaled, unscaled)) << "n " << n;
      }
    }
  }
}

// The double looped set against its model of each length, bit for bit, both sets and directions,
// three transforms apart.
TEST(MultiColumnCodelets, DoubleLoopedSetsFollowTheirOrderOfOperations) {
  if (!processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  using C = in_double::C;
  for (const LoopedSet<double>& set : looped_sets<double>()) {
    for (const DftMcolRecordOf<double>* r = set.table; r->n; ++r) {
      const int n = r->n, count = 3, distance = n + 2;
      for (int sign : {-1, 1}) {
        const double scale = set.scaled ? 0.375 : 1;
        const std::vector<double> input =
            zor::test::random_values<double>(2 * count * distance, 37);
        std::vector<double> output(input.size(), 7.0), expected = output;
        for (int t = 0; t < count; ++t) {
          std::vector<C> x(n);
          for (int j = 0; j < n; ++j) {
            x[j] = {input[2 * (t * distance + j)], input[2 * (t * distance + j) + 1]};
          }
          const std::vector<C> y = in_double::model_looped(n, x, scale, sign);
          for (int k = 0; k < n; ++k) {
            expected[2 * (t * distance + k)] = y[k].re;
            expected[2 * (t * distance + k) + 1] = y[k].im;
          }
        }
        (sign < 0 ? r->forward : r->backward)(&scale, input.data(), output.data(), 0, 0, 0, count,
                                              distance, distance);
        EXPECT_TRUE(zor::test::same_bits(output, expected))
            << set.name << " n " << n << " sign " << sign;
      }
    }
  }
}

// The looped twiddle stage against its model of each length, bit for bit: counts
// below, at and above a vector's columns, with and without a remainder, rows wider than the count,
// and a source and table of exactly the elements the call may read.
TYPED_TEST(MultiColumnCodelets, LoopedTwiddleStageFollowsItsOrderOfOperations) {
  using T = TypeParam;
  using C = typename Precision<T>::C;
  constexpr int block = Precision<T>::block;
  std::vector<int> held;
  for (const DftMcolRecordOf<T>* r = Precision<T>::sets().looped_twiddled; r->n; ++r) {
    const int n = r->n;
    held.push_back(n);
    const int shift = n - n % block;
    for (std::int32_t count :
         {block - 1, block, block + 1, block + 2, block + 3, 2 * block, 3 * block}) {
      for (int sign : {-1, 1}) {
        const std::int32_t stride_out = count + 3;
        const std::vector<T> input = zor::test::random_values<T>(2 * count * n, 29);
        const std::vector<T> table = zor::test::random_values<T>(2 * (count * n - shift), 31);
        std::vector<T> output(2 * std::int64_t{stride_out} * n + 16, T{7});
        std::vector<T> expected = output;
        for (std::int32_t j = 0; j < count; ++j) {
          std::vector<C> x(n);
          for (int q = 0; q < n; ++q) {
            const std::int64_t i = std::int64_t{j} * n + q;
            x[q] = {input[2 * i], input[2 * i + 1]};
            if (i >= shift) {
              x[q] = Precision<T>::twiddled(
                  x[q], {table[2 * (i - shift)], table[2 * (i - shift) + 1]}, sign);
            }
          }
          const std::vector<C> y = Precision<T>::looped_twiddle(n, x, sign);
          for (int k = 0; k < n; ++k) {
            const std::int64_t at = 2 * (std::int64_t{k} * stride_out + j);
            expected[at] = y[k].re;
            expected[at + 1] = y[k].im;
          }
        }
        (sign < 0 ? r->forward : r->backward)(table.data(), input.data(), output.data(), 0, 0,
                                              stride_out, count, 0, 0);
        EXPECT_TRUE(zor::test::same_bits(output, expected))
            << "n " << n << " count " << count << " sign " << sign;
      }
    }
  }
  EXPECT_EQ(held, Precision<T>::looped_twiddle_lengths());
}

// The single looped unscaled 60 against its model, bit for bit, in both directions, over three
// transforms at distances above the length.
TEST(SingleLoopedCodelets, SixtyFollowsItsOrderOfOperations) {
  if (!processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  using T = float;
  using C = in_single::C;
  const DftMcolRecordOf<T>* r = Precision<T>::sets().looped_unscaled;
  while (r->n != 60) ++r;
  constexpr int n = 60, count = 3, dist_in = n + 3, dist_out = n + 5;
  const std::vector<T> input = zor::test::random_values<T>(2 * count * dist_in, 37);
  for (const int sign : {-1, 1}) {
    std::vector<T> output(2 * count * dist_out, T{7});
    std::vector<T> expected = output;
    for (int t = 0; t < count; ++t) {
      std::vector<C> x(n);
      for (int j = 0; j < n; ++j) {
        x[j] = {input[2 * (t * dist_in + j)], input[2 * (t * dist_in + j) + 1]};
      }
      const std::vector<C> y = in_single::model_looped_sixty(x, sign);
      for (int k = 0; k < n; ++k) {
        expected[2 * (t * dist_out + k)] = y[k].re;
        expected[2 * (t * dist_out + k) + 1] = y[k].im;
      }
    }
    (sign < 0 ? r->forward : r->backward)(nullptr, input.data(), output.data(), 0, 0, 0, count,
                                          dist_in, dist_out);
    EXPECT_TRUE(zor::test::same_bits(output, expected)) << "sign " << sign;
  }
}

}  // namespace
}  // namespace zor::dft::test
