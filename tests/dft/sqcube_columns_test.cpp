// The column codelets of the small square and cube backends, on every variant that this processor
// runs: each column against the exact transform, the identities between variants and kinds that
// the arithmetic classes promise, and the memory that a call must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dft/codelets/sqcube_columns.h"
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

const DftSqCubeColumnTables<double>& tables(Variant v) { return *dft_sqcube_columns<double>.of(v); }

// n points of `columns` columns, `stride` complex elements apart, amid guard values. Column c
// holds the same values whatever the number of columns.
struct Lines {
  int n, stride, columns;
  std::vector<double> data;
  Lines(int n, int columns, unsigned seed)
      : n(n),
        stride(columns + 3),
        columns(columns),
        data(zor::test::random_values<double>(2 * std::size_t(n) * (columns + 3), seed + 1)) {
    const std::vector<double> values = zor::test::random_values<double>(2 * 4 * n, seed);
    for (int k = 0; k < n; ++k) {
      for (int c = 0; c < columns; ++c) {
        data[2 * (k * stride + c)] = values[2 * (4 * k + c)];
        data[2 * (k * stride + c) + 1] = values[2 * (4 * k + c) + 1];
      }
    }
  }
  double* at(int k) { return data.data() + 2 * k * stride; }
  std::vector<double> column(int c) const {
    std::vector<double> values;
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
  int count;  // what a masked call passes
};

// Runs the codelet in place on the lines, or out of place into a copy of them.
void run(const Call& call, Lines& in, Lines& out) {
  const DftSqCubeColumnTables<double>& t = tables(call.v);
  const int slot = sqcube_slot(call.n);
  if (call.kind == Kind::full) {
    t.full[call.direction][slot](in.data.data(), in.stride, out.data.data(), out.stride);
  } else {
    t.masked[call.direction][slot](in.data.data(), in.stride, out.data.data(), out.stride,
                                   call.count);
  }
}

// The columns that a call transforms.
int columns_of(const Call& call) {
  const DftSqCubeColumnTables<double>& t = tables(call.v);
  if (call.kind == Kind::full) return t.columns;
  return call.count >= 1 && call.count < t.masked_columns ? call.count : t.masked_columns;
}

Lines transformed(const Call& call, unsigned seed, bool in_place = true) {
  Lines lines(call.n, tables(call.v).columns, seed);
  if (in_place) {
    run(call, lines, lines);
    return lines;
  }
  Lines out = lines;
  std::fill(out.data.begin(), out.data.end(), -9.0);
  run(call, lines, out);
  return out;
}

// Every call of a variant: both kinds, both directions, every masked count.
template <class Check>
void for_each_call(Check check) {
  for (const Variant v : column_variants) {
    if (!processor_runs(v)) continue;
    const DftSqCubeColumnTables<double>& t = tables(v);
    for (const int n : lengths) {
      for (int direction = 0; direction < 2; ++direction) {
        check(Call{v, n, direction, Kind::full, 0});
        for (int count = -1; t.masked_columns && count <= t.masked_columns + 1; ++count) {
          check(Call{v, n, direction, Kind::masked, count});
        }
      }
    }
  }
}

std::string describe(const Call& call) {
  return testing::PrintToString(name_of(call.v)) + " n = " + std::to_string(call.n) +
         (call.direction ? " backward" : " forward") +
         (call.kind == Kind::full ? " full" : " masked " + std::to_string(call.count));
}

TEST(SqCubeColumns, TablesHoldTheLengthsOfEachVariant) {
  const int widths[] = {4, 2, 2, 1, 1};
  for (const Variant v : column_variants) {
    const DftSqCubeColumnTables<double>& t = tables(v);
    const int width = widths[static_cast<int>(v)];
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
  EXPECT_EQ(tables(Variant::v6).columns, 0);
  EXPECT_EQ(tables(Variant::v6).full[0][0], nullptr);
}

// Each transformed column is the exact transform of its input within the rounding of a sound
// network, and nothing else of the lines changes: not the other columns, not the gaps.
TEST(SqCubeColumns, TransformTheirColumnsAndNothingElse) {
  for_each_call([](const Call& call) {
    SCOPED_TRACE(describe(call));
    for (const bool in_place : {true, false}) {
      const Lines before(call.n, tables(call.v).columns, 5);
      const Lines after = transformed(call, 5, in_place);
      const int handled = columns_of(call);
      for (int c = 0; c < before.columns; ++c) {
        const std::vector<double> x = before.column(c), y = after.column(c);
        if (c >= handled) {
          if (in_place) EXPECT_TRUE(zor::test::same_bits(x, y)) << "column " << c << " changed";
          continue;
        }
        const zor::test::Signal exact = zor::test::reference_dft(
            zor::test::interleaved_signal(x.data(), call.n), call.direction ? 1 : -1);
        const double error =
            zor::test::relative_error(zor::test::interleaved_signal(y.data(), call.n), exact);
        EXPECT_LE(error, zor::test::transform_tolerance<double>(4, call.n)) << "column " << c;
      }
      // The gaps between the points.
      for (int k = 0; k < call.n; ++k) {
        for (int e = 2 * before.columns; e < 2 * before.stride; ++e) {
          const std::size_t at = 2 * std::size_t(k) * before.stride + e;
          if (in_place) ASSERT_EQ(after.data[at], before.data[at]) << "point " << k;
          if (!in_place) ASSERT_EQ(after.data[at], -9.0) << "point " << k;
        }
      }
    }
  });
}

TEST(SqCubeColumns, InPlaceGivesTheBitsOfSeparateArrays) {
  for_each_call([](const Call& call) {
    SCOPED_TRACE(describe(call));
    const Lines in_place = transformed(call, 11, true);
    const Lines apart = transformed(call, 11, false);
    for (int c = 0; c < columns_of(call); ++c) {
      EXPECT_TRUE(zor::test::same_bits(in_place.column(c), apart.column(c))) << "column " << c;
    }
  });
}

// The backward codelet rounds as its forward twin with outputs k and n - k exchanged, but at 9
// and 32, whose twiddles are conjugated rather than mirrored.
TEST(SqCubeColumns, BackwardMirrorsForward) {
  for_each_call([](const Call& call) {
    if (call.direction == 1 || call.n == 9 || call.n == 32) return;
    SCOPED_TRACE(describe(call));
    Call backward = call;
    backward.direction = 1;
    const Lines f = transformed(call, 3), b = transformed(backward, 3);
    for (int c = 0; c < columns_of(call); ++c) {
      const std::vector<double> fc = f.column(c), bc = b.column(c);
      for (int k = 0; k < call.n; ++k) {
        const int m = (call.n - k) % call.n;
        EXPECT_TRUE(std::equal(bc.begin() + 2 * k, bc.begin() + 2 * k + 2, fc.begin() + 2 * m))
            << "output " << k;
      }
    }
  });
}

// Column c of two calls on the same data, output by output, but where `differs`.
template <class Differs>
void expect_same_columns(const Call& first, const Call& second, int c, Differs differs) {
  const Lines a = transformed(first, 21), b = transformed(second, 21);
  const std::vector<double> ya = a.column(c), yb = b.column(c);
  for (int k = 0; k < first.n; ++k) {
    if (differs(first.n, k)) continue;
    EXPECT_TRUE(std::equal(ya.begin() + 2 * k, ya.begin() + 2 * k + 2, yb.begin() + 2 * k))
        << describe(first) << " against " << describe(second) << ", output " << k;
  }
}

constexpr auto none = [](int, int) { return false; };

// AVX, SSE4.2 and the SSSE3 class perform one computation on each column.
TEST(SqCubeColumns, UnfusedVariantsGiveTheSameBits) {
  for (const int n : lengths) {
    for (int direction = 0; direction < 2; ++direction) {
      const Call sse{Variant::v4, n, direction, Kind::full, 0};
      for (const Call other : {Call{Variant::v5, n, direction, Kind::full, 0},
                               Call{Variant::v3, n, direction, Kind::full, 0},
                               Call{Variant::v3, n, direction, Kind::masked, 1},
                               Call{Variant::v3, n, direction, Kind::masked, 2}}) {
        if (!processor_runs(other.v) || !processor_runs(sse.v)) continue;
        expect_same_columns(sse, other, 0, none);
      }
    }
  }
}

// AVX2's kinds share every sum but the grouping of a few: V's cosine chains of 10 and 14, y_0 of
// 13, a_2 of the later groups of 15 and the even half's products by sqrt(1/2) of 16. AVX-512
// computes as AVX2's masked kind at every length but 16 and 32.
TEST(SqCubeColumns, FusedVariantsAndKindsGiveTheSameBits) {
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
  for (const int n : lengths) {
    for (int direction = 0; direction < 2; ++direction) {
      const Call full{Variant::v2, n, direction, Kind::full, 0};
      const Call masked{Variant::v2, n, direction, Kind::masked, 2};
      const Call single{Variant::v2, n, direction, Kind::masked, 1};
      if (!processor_runs(Variant::v2)) continue;
      expect_same_columns(full, masked, 0, grouped_apart);
      expect_same_columns(full, masked, 1, grouped_apart);
      expect_same_columns(masked, single, 0, none);
      const Call wide{Variant::v1, n, direction, Kind::full, 0};
      if (!processor_runs(wide.v) || n == 16 || n == 32) continue;
      expect_same_columns(masked, wide, 0, none);
      expect_same_columns(masked, Call{Variant::v1, n, direction, Kind::masked, 3}, 1, none);
    }
  }
}

// An impulse at point 1 gives the stored roots themselves, in every variant.
TEST(SqCubeColumns, ImpulseGivesTheStoredRoots) {
  for (const Variant v : column_variants) {
    if (!processor_runs(v)) continue;
    const int width = tables(v).columns;
    std::vector<double> points(2 * 5 * width, 0.0);
    for (int c = 0; c < width; ++c) points[2 * (width + c)] = 1;
    tables(v).full[0][sqcube_slot(5)](points.data(), width, points.data(), width);
    EXPECT_EQ(points[2 * width], 0.30901699437494745) << name_of(v);
    EXPECT_EQ(points[2 * width + 1], -0.9510565162951535) << name_of(v);
    EXPECT_EQ(points[4 * width + 1], -0.5877852522924732) << name_of(v);
  }
}

}  // namespace
}  // namespace zor::dft::test
