// The column codelets of the small square and cube backends, in both precisions and on every
// variant that this processor runs: each column against the exact transform, the identities
// between variants and kinds that the arithmetic classes promise, and the memory that a call
// must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dft/codelets/sqcube_columns.h"
#include "primitives/codelets/tables.h"
#include "tests/dft/sqcube_column_model.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {
namespace {

using zor::test::processor_runs;

constexpr Variant column_variants[] = {Variant::v1, Variant::v2, Variant::v3, Variant::v4,
                                       Variant::v5};
constexpr int lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32};

const char* name_of(Variant v) {
  static const char* const names[] = {"v1", "v2", "v3", "v4", "v5", "v6", "v6c"};
  return names[static_cast<int>(v)];
}

// The complex transforms' set, or the one that the real transforms run down their half spectrum.
template <class T>
const DftSqCubeColumnTables<T>& tables(Variant v, bool real = false) {
  return *(real ? dft_sqcube_real_columns<T> : dft_sqcube_columns<T>).of(v);
}

// Whether the real transforms' set has codelets of its own in v.
template <class T>
bool sets_differ(Variant v) {
  const DftSqCubeColumnTables<T>&complex = tables<T>(v), &real = tables<T>(v, true);
  return !std::ranges::equal(complex.full[0], real.full[0]);
}

// n points of `columns` columns, `stride` complex elements apart, amid guard values. Column c
// holds the same values whatever the number of columns.
template <class T>
struct Lines {
  int n, stride, columns;
  std::vector<T> data;
  Lines(int n, int columns, unsigned seed)
      : n(n),
        stride(columns + 3),
        columns(columns),
        data(zor::test::random_values<T>(2 * std::size_t(n) * (columns + 3), seed + 1)) {
    const std::vector<T> values = zor::test::random_values<T>(2 * 8 * std::size_t(n), seed);
    for (int k = 0; k < n; ++k) {
      for (int c = 0; c < columns; ++c) {
        data[2 * (k * stride + c)] = values[2 * (8 * k + c)];
        data[2 * (k * stride + c) + 1] = values[2 * (8 * k + c) + 1];
      }
    }
  }
  std::vector<T> column(int c) const {
    std::vector<T> values;
    for (int k = 0; k < n; ++k) {
      values.push_back(data[2 * (k * stride + c)]);
      values.push_back(data[2 * (k * stride + c) + 1]);
    }
    return values;
  }
};

enum class Kind { full, masked };

struct Call {
  Variant v;
  int n;
  int direction;
  Kind kind;
  int count;          // what a masked call passes
  bool real = false;  // the real transforms' set
};

template <class T>
const DftSqCubeColumnTables<T>& tables(const Call& call) {
  return tables<T>(call.v, call.real);
}

std::string describe(const Call& call) {
  return std::string(name_of(call.v)) + " n = " + std::to_string(call.n) +
         (call.direction ? " backward" : " forward") +
         (call.kind == Kind::full ? " full" : " masked " + std::to_string(call.count)) +
         (call.real ? " of the real set" : "");
}

template <class T>
void run(const Call& call, Lines<T>& in, Lines<T>& out) {
  const DftSqCubeColumnTables<T>& t = tables<T>(call);
  const int slot = sqcube_slot(call.n);
  if (call.kind == Kind::full) {
    t.full[call.direction][slot](in.data.data(), in.stride, out.data.data(), out.stride);
  } else {
    t.masked[call.direction][slot](in.data.data(), in.stride, out.data.data(), out.stride,
                                   call.count);
  }
}

// The columns that a call transforms.
template <class T>
int columns_of(const Call& call) {
  const DftSqCubeColumnTables<T>& t = tables<T>(call);
  if (call.kind == Kind::full) return t.columns;
  if (call.v == Variant::v1 && call.count < 1) return 0;
  return call.count >= 1 && call.count < t.masked_columns ? call.count : t.masked_columns;
}

// In place on the lines, or out of place into lines filled with -9.
template <class T>
Lines<T> transformed(const Call& call, unsigned seed, bool in_place = true) {
  Lines<T> lines(call.n, tables<T>(call).columns, seed);
  if (in_place) {
    run(call, lines, lines);
    return lines;
  }
  Lines<T> out = lines;
  std::fill(out.data.begin(), out.data.end(), T(-9));
  run(call, lines, out);
  return out;
}

// Every call of a variant: both kinds, both directions, every masked count and a few outside.
template <class T, class Check>
void for_each_call(Check check) {
  for (const Variant v : column_variants) {
    if (!processor_runs(v)) continue;
    const DftSqCubeColumnTables<T>& t = tables<T>(v);
    for (const bool real : {false, true}) {
      if (real && !sets_differ<T>(v)) continue;
      for (const int n : lengths) {
        for (int direction = 0; direction < 2; ++direction) {
          check(Call{v, n, direction, Kind::full, 0, real});
          for (int count = -1; t.masked_columns && count <= t.masked_columns + 1; ++count) {
            check(Call{v, n, direction, Kind::masked, count, real});
          }
        }
      }
    }
  }
}

// Column c of two calls on the same data, output by output, but where `differs`.
template <class T, class Differs>
void expect_same_columns(const Call& first, const Call& second, int c, Differs differs) {
  if (!processor_runs(first.v) || !processor_runs(second.v)) return;
  const std::vector<T> ya = transformed<T>(first, 21).column(c);
  const std::vector<T> yb = transformed<T>(second, 21).column(c);
  for (int k = 0; k < first.n; ++k) {
    if (differs(first.n, k)) continue;
    EXPECT_TRUE(std::equal(ya.begin() + 2 * k, ya.begin() + 2 * k + 2, yb.begin() + 2 * k))
        << describe(first) << " against " << describe(second) << ", column " << c << ", output "
        << k;
  }
}

constexpr auto none = [](int, int) { return false; };

template <class T>
class SqCubeColumns : public testing::Test {};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(SqCubeColumns, Precisions);

TYPED_TEST(SqCubeColumns, TablesHoldTheLengthsOfEachVariant) {
  using T = TypeParam;
  const int per_register = sizeof(T) == 8 ? 1 : 2;  // columns in 16 bytes
  const int widths[] = {4, 2, 2, 1, 1};
  for (const Variant v : column_variants) {
    const DftSqCubeColumnTables<T>& t = tables<T>(v);
    const int width = widths[static_cast<int>(v)] * per_register;
    EXPECT_EQ(t.columns, width) << name_of(v);
    EXPECT_EQ(t.masked_columns, width > 1 ? width : 0) << name_of(v);
    for (int n = 1; n <= 32; ++n) {
      for (int direction = 0; direction < 2; ++direction) {
        const int slot = sqcube_slot(n);
        EXPECT_EQ(t.full[direction][slot] != nullptr, sqcube_length(n)) << name_of(v) << n;
        EXPECT_EQ(t.masked[direction][slot] != nullptr, sqcube_length(n) && width > 1)
            << name_of(v) << n;
      }
    }
    for (const int slot : {0, 1}) {
      EXPECT_EQ(t.full[0][slot], t.full[1][slot]);
      EXPECT_EQ(t.masked[0][slot], t.masked[1][slot]);
    }
    EXPECT_NE(t.full[0][2], t.full[1][2]);
  }
  EXPECT_EQ(tables<T>(Variant::v6).columns, 0);
  EXPECT_EQ(tables<T>(Variant::v6).full[0][0], nullptr);
  // The real transforms' set is the complex one's but in AVX-512 double.
  for (const Variant v : column_variants) {
    EXPECT_EQ(sets_differ<T>(v), v == Variant::v1 && sizeof(T) == 8) << name_of(v);
  }
}

// Each transformed column is the exact transform of its input within the rounding of a sound
// network, and nothing else of the lines changes: not the other columns, not the gaps.
TYPED_TEST(SqCubeColumns, TransformTheirColumnsAndNothingElse) {
  using T = TypeParam;
  for_each_call<T>([](const Call& call) {
    SCOPED_TRACE(describe(call));
    for (const bool in_place : {true, false}) {
      const Lines<T> before(call.n, tables<T>(call).columns, 5);
      const Lines<T> after = transformed<T>(call, 5, in_place);
      const int handled = columns_of<T>(call);
      for (int c = 0; c < before.columns; ++c) {
        const std::vector<T> x = before.column(c), y = after.column(c);
        if (c >= handled) {
          if (in_place) EXPECT_TRUE(zor::test::same_bits(x, y)) << "column " << c << " changed";
          if (!in_place) EXPECT_EQ(y[0], T(-9)) << "column " << c << " written";
          continue;
        }
        const zor::test::Signal exact = zor::test::reference_dft(
            zor::test::interleaved_signal(x.data(), call.n), call.direction ? 1 : -1);
        const double error =
            zor::test::relative_error(zor::test::interleaved_signal(y.data(), call.n), exact);
        EXPECT_LE(error, zor::test::transform_tolerance<T>(4, call.n)) << "column " << c;
      }
      for (int k = 0; k < call.n; ++k) {
        for (int e = 2 * before.columns; e < 2 * before.stride; ++e) {
          const std::size_t at = 2 * std::size_t(k) * before.stride + e;
          ASSERT_EQ(after.data[at], in_place ? before.data[at] : T(-9)) << "gap of point " << k;
        }
      }
    }
  });
}

TYPED_TEST(SqCubeColumns, InPlaceGivesTheBitsOfSeparateArrays) {
  using T = TypeParam;
  for_each_call<T>([](const Call& call) {
    SCOPED_TRACE(describe(call));
    const Lines<T> in_place = transformed<T>(call, 11, true);
    const Lines<T> apart = transformed<T>(call, 11, false);
    for (int c = 0; c < columns_of<T>(call); ++c) {
      EXPECT_TRUE(zor::test::same_bits(in_place.column(c), apart.column(c))) << "column " << c;
    }
  });
}

// The backward codelet rounds as its forward twin with outputs k and n - k exchanged, but at 9
// and 32, whose twiddles are conjugated rather than mirrored.
TYPED_TEST(SqCubeColumns, BackwardMirrorsForward) {
  using T = TypeParam;
  for_each_call<T>([](const Call& call) {
    if (call.direction == 1 || call.n == 9 || call.n == 32) return;
    SCOPED_TRACE(describe(call));
    Call backward = call;
    backward.direction = 1;
    const Lines<T> f = transformed<T>(call, 3), b = transformed<T>(backward, 3);
    for (int c = 0; c < columns_of<T>(call); ++c) {
      const std::vector<T> fc = f.column(c), bc = b.column(c);
      for (int k = 0; k < call.n; ++k) {
        const int m = (call.n - k) % call.n;
        EXPECT_TRUE(std::equal(bc.begin() + 2 * k, bc.begin() + 2 * k + 2, fc.begin() + 2 * m))
            << "column " << c << ", output " << k;
      }
    }
  });
}

// AVX, SSE4.2 and the SSSE3 class perform one computation on each column, whatever the kind
// and the number of columns.
TYPED_TEST(SqCubeColumns, UnfusedVariantsGiveTheSameBits) {
  using T = TypeParam;
  for (const int n : lengths) {
    for (int direction = 0; direction < 2; ++direction) {
      const Call sse{Variant::v4, n, direction, Kind::full, 0};
      for (const Call other : {Call{Variant::v5, n, direction, Kind::full, 0},
                               Call{Variant::v3, n, direction, Kind::full, 0},
                               Call{Variant::v3, n, direction, Kind::masked, 1},
                               Call{Variant::v3, n, direction, Kind::masked, 2}}) {
        expect_same_columns<T>(sse, other, 0, none);
      }
      if (sizeof(T) == 4) {
        expect_same_columns<T>(sse, Call{Variant::v5, n, direction, Kind::masked, 1}, 0, none);
        expect_same_columns<T>(sse, Call{Variant::v3, n, direction, Kind::masked, 3}, 1, none);
      }
    }
  }
}

// The full-width kinds of AVX2, of AVX-512 in single precision and of AVX-512's real set in
// double, group apart from the masked ones V's cosine chains of 10 and 14, y_0 of 13, a_2 of the
// later groups of 15 and the even half's products by sqrt(1/2) of 16; otherwise the fused
// variants agree. A masked single call of the whole register is the full-width one. AVX-512's
// complex double 16 is a network of its own.
TYPED_TEST(SqCubeColumns, FusedVariantsAndKindsGiveTheSameBits) {
  using T = TypeParam;
  constexpr bool single = sizeof(T) == 4;
  const auto grouped_apart = [](int n, int k) {
    switch (n) {
      case 10: return k % 5 != 0;
      case 14: return k % 7 != 0;
      case 13: return k == 0;
      case 15: return k % 5 == 2 || k % 5 == 3;
      case 16: return k % 4 == 2;
      default: return false;
    }
  };
  const int width = tables<T>(Variant::v2).columns, wide_width = tables<T>(Variant::v1).columns;
  for (const int n : lengths) {
    for (int direction = 0; direction < 2; ++direction) {
      const Call full{Variant::v2, n, direction, Kind::full, 0};
      const Call part{Variant::v2, n, direction, Kind::masked, width - 1};
      const Call whole{Variant::v2, n, direction, Kind::masked, width};
      expect_same_columns<T>(full, part, 0, grouped_apart);
      expect_same_columns<T>(part, Call{Variant::v2, n, direction, Kind::masked, 1}, 0, none);
      expect_same_columns<T>(whole, single ? full : part, 0, none);
      expect_same_columns<T>(full, whole, width - 1, single ? none : grouped_apart);
      const Call wide{Variant::v1, n, direction, Kind::full, 0};
      const Call wide_part{Variant::v1, n, direction, Kind::masked, width + 1};
      const Call wide_whole{Variant::v1, n, direction, Kind::masked, wide_width};
      if (single) {
        expect_same_columns<T>(full, wide, 1, none);
        expect_same_columns<T>(part, wide_part, 1, none);
        expect_same_columns<T>(wide, wide_whole, wide_width - 1, none);
      } else {
        if (n != 16) {
          expect_same_columns<T>(part, wide, 0, none);
          expect_same_columns<T>(part, wide_part, 0, none);
          expect_same_columns<T>(wide, wide_whole, wide_width - 1, none);
        }
        Call real_wide = wide, real_part = wide_part, real_whole = wide_whole;
        real_wide.real = real_part.real = real_whole.real = true;
        expect_same_columns<T>(full, real_wide, 1, none);
        expect_same_columns<T>(part, real_part, 0, none);
        expect_same_columns<T>(part, real_whole, 0, none);
      }
    }
  }
}

// Every column of every call against the scalar model of its length's orders, bit for bit; all
// but AVX-512's double 16, a network of its own that only the exact transform checks.
TYPED_TEST(SqCubeColumns, MatchTheModelOfTheirOrders) {
  using T = TypeParam;
  for_each_call<T>([](const Call& call) {
    constexpr bool single = sizeof(T) == 4;
    const bool wide = call.v == Variant::v1;
    if (wide && !single && call.n == 16 && !call.real) return;
    SCOPED_TRACE(describe(call));
    const bool fused = wide || call.v == Variant::v2;
    const bool full_bits =
        call.kind == Kind::full || (single && call.count >= tables<T>(call).masked_columns);
    const bool apart = full_bits && (call.v == Variant::v2 || (wide && (single || call.real)));
    const ColumnModel<T> model({fused, apart}, call.direction == 0);
    const Lines<T> before(call.n, tables<T>(call).columns, 13);
    const Lines<T> after = transformed<T>(call, 13);
    for (int c = 0; c < columns_of<T>(call); ++c) {
      const std::vector<T> x = before.column(c), y = after.column(c);
      std::vector<Point<T>> points(call.n);
      for (int k = 0; k < call.n; ++k) points[k] = {x[2 * k], x[2 * k + 1]};
      const std::vector<Point<T>> expected = model.transform(points);
      for (int k = 0; k < call.n; ++k) {
        const T want[2] = {expected[k].re, expected[k].im};
        EXPECT_EQ(std::memcmp(want, &y[2 * k], sizeof want), 0)
            << "column " << c << ", output " << k << ": " << y[2 * k] << " " << y[2 * k + 1]
            << " against " << want[0] << " " << want[1];
      }
    }
  });
}

// Rows transformed several to a register come out with the bits of the row codelet, in place
// and apart, whole groups and the rows left over alike: every length where a register holds
// several rows, but 32 where its row codelet is two passes.
TYPED_TEST(SqCubeColumns, RowGroupsGiveTheBitsOfTheRowCodelets) {
  using T = TypeParam;
  for (const Variant v : column_variants) {
    if (!processor_runs(v)) continue;
    const auto& rows = primitives::vrx_cdl_row_table<T>.of(v)->complex;
    for (const int n : lengths) {
      for (int direction = 0; direction < 2; ++direction) {
        SCOPED_TRACE(std::string(name_of(v)) + " n = " + std::to_string(n) +
                     (direction ? " backward" : " forward"));
        const int slot = sqcube_slot(n);
        DftSqCubeRowGroup<T>* group = tables<T>(v).row_groups[direction][slot];
        const bool one_per_register = (v == Variant::v4 || v == Variant::v5) && sizeof(T) == 8;
        if (one_per_register) EXPECT_EQ(group, nullptr);
        if (!group) {
          EXPECT_TRUE(one_per_register || n == 32);
          continue;
        }
        constexpr int count = 11, stride = 33;  // rows, and complex elements between them
        const std::vector<T> x = zor::test::random_values<T>(2 * count * stride, 7);
        std::vector<T> expected = x, apart(x.size(), T(-9)), in_place = x;
        for (int r = 0; r < count; ++r) {
          (direction ? rows.backward : rows.forward)[slot](x.data() + 2 * r * stride,
                                                           expected.data() + 2 * r * stride);
        }
        group(x.data(), stride, apart.data(), stride, count);
        group(in_place.data(), stride, in_place.data(), stride, count);
        for (int r = 0; r < count; ++r) {
          const auto row = [&](const std::vector<T>& data) {
            return std::vector<T>(data.begin() + 2 * r * stride,
                                  data.begin() + 2 * (r * stride + n));
          };
          EXPECT_TRUE(zor::test::same_bits(row(apart), row(expected))) << "row " << r;
          EXPECT_TRUE(zor::test::same_bits(row(in_place), row(expected))) << "row " << r;
          EXPECT_EQ(apart[2 * (r * stride + n)], T(-9)) << "after row " << r;
        }
      }
    }
  }
}

// An impulse at point 1 gives the stored roots of 5 themselves, in every variant.
TYPED_TEST(SqCubeColumns, ImpulseGivesTheStoredRoots) {
  using T = TypeParam;
  const T cosine = sizeof(T) == 8 ? T(0.30901699437494745) : T(0.309017003f);
  const T sine = sizeof(T) == 8 ? T(0.9510565162951535) : T(0.95105654f);
  const T sine2 = sizeof(T) == 8 ? T(0.5877852522924732) : T(0.587785244f);
  for (const Variant v : column_variants) {
    if (!processor_runs(v)) continue;
    const int width = tables<T>(v).columns;
    std::vector<T> points(2 * 5 * width, T(0));
    for (int c = 0; c < width; ++c) points[2 * (width + c)] = 1;
    tables<T>(v).full[0][sqcube_slot(5)](points.data(), width, points.data(), width);
    EXPECT_EQ(points[2 * width], cosine) << name_of(v);
    EXPECT_EQ(points[2 * width + 1], -sine) << name_of(v);
    EXPECT_EQ(points[4 * width + 1], -sine2) << name_of(v);
  }
}

}  // namespace
}  // namespace zor::dft::test
