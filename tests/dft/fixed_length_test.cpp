// The fixed-length backends of 168 and 96 points on AVX2 and AVX: their kernels against the long
// double transform and, on AVX, the length-168 passes against a scalar model of their order bit
// for bit; the shapes each backend takes, computed in every layout; the threads' shares.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dft/backends/fixed_length.h"
#include "dft/backends/generic.h"
#include "dft/kernels/fixed_length.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

using zor::test::Signal;

bool on_avx2() { return zor_serv_processor_variant() == Variant::v2; }
bool on_avx() { return zor_serv_processor_variant() == Variant::v3; }
// Each test asks this, or on_avx(), before anything else, because kernels() and of_variant() treat
// whatever is not AVX2 as AVX.
bool has_backends() { return on_avx2() || on_avx(); }

template <class T>
const DftFixedLengthKernels<T>& kernels() {
  return on_avx2() ? v2::fixed_length_kernels<T> : v3::fixed_length_kernels<T>;
}

// Picks one direction of a kernel pair, so that a check can loop over both directions with the
// same call.
template <class F>
F* of(const DftDirections<F>& pair, bool forward) {
  return forward ? pair.forward : pair.backward;
}

// One transform of 168 points through the passes, as the backend runs them.
template <class T>
void transform_168(const T* in, T* out, const T* table, bool forward) {
  // Holds the 14 transformed columns as rows of 12 complex values, 24 scalars each. Because the
  // second pass reads only this buffer, `out` may be the same array as `in`.
  alignas(64) T buffer[2 * 168];
  const DftFixedLengthKernels<T>& k = kernels<T>();
  // Strides count scalars: 28 steps down a column of the 12 x 14 input, 24 steps from one buffer
  // row to the next.
  of(k.n168_columns, forward)(in, buffer, 28, n168_columns<T>, 24);
  // The column pass may cover fewer than the 14 columns. The rest pass then starts at the first
  // one left, 2 scalars per column into the input and one row of 24 per column into the buffer.
  if (n168_columns<T> < 14) {
    of(k.n168_rest, forward)(in + 2 * n168_columns<T>, buffer + 24 * n168_columns<T>, 28, 2, 24);
  }
  // The last two arguments are a half-open range of columns, so 0 and 12 ask for the full width.
  of(k.n168_twiddled, forward)(buffer, out, table, 24, 24, 0, 12);
}

// Twiddles for 12 columns by 14 rows, the shape of the buffer between the two passes.
// check_168_model() spells out how they are laid out.
template <class T>
std::vector<T> table_168() {
  std::vector<T> table(static_cast<std::size_t>(pow2_twiddle_count(12, 14)));
  zor_dft_pow2_twiddles(table.data(), 12, 14);
  return table;
}

// Holds both passes together to the reference, with exponent sign -1 for forward and 1 for
// backward, then repeats the run in place. The random input is the same in both directions.
template <class T>
void check_168_against_the_dft() {
  const std::vector<T> table = table_168<T>();
  const std::vector<T> in = zor::test::random_values<T>(2 * 168, 168);
  for (const bool forward : {true, false}) {
    std::vector<T> out(2 * 168), same = in;
    transform_168(in.data(), out.data(), table.data(), forward);
    const Signal expected =
        zor::test::reference_dft(zor::test::interleaved_signal(in.data(), 168), forward ? -1 : 1);
    EXPECT_LT(zor::test::relative_error(zor::test::interleaved_signal(out.data(), 168), expected),
              zor::test::transform_tolerance<T>(4, 168))
        << sizeof(T) << forward;
    // In place through the buffer: the same bits.
    transform_168(same.data(), same.data(), table.data(), forward);
    EXPECT_TRUE(zor::test::same_bits(same, out));
  }
}

TEST(FixedLengthKernels, Length168MatchesTheTransform) {
  if (!has_backends()) GTEST_SKIP() << "AVX2 and AVX kernels";
  check_168_against_the_dft<double>();
  check_168_against_the_dft<float>();
}

// The column pass writes its columns' rows and nothing between them; the twiddled pass over a
// part of the columns reads and writes only those, with the table's groups of their own columns.
template <class T>
void check_168_passes_keep_to_their_columns() {
  const DftFixedLengthKernels<T>& k = kernels<T>();
  const std::vector<T> table = table_168<T>();
  const std::vector<T> in = zor::test::random_values<T>(2 * 168, 7);
  const T mark = T(-3);
  // Rows are 26 scalars apart but carry only 24, so the last two of each row show a write past the
  // end.
  std::vector<T> rows(26 * 14, mark);
  // A count of 0 or below must leave the whole array at the mark.
  of(k.n168_columns, true)(in.data(), rows.data(), 28, 0, 26);
  of(k.n168_columns, true)(in.data(), rows.data(), 28, -1, 26);
  EXPECT_EQ(rows, std::vector<T>(26 * 14, mark));
  std::vector<T> dense(2 * 168);
  // The same columns into rows without gaps give the values that the padded run has to reproduce.
  of(k.n168_columns, true)(in.data(), dense.data(), 28, n168_columns<T>, 24);
  of(k.n168_columns, true)(in.data(), rows.data(), 28, n168_columns<T>, 26);
  for (int c = 0; c < 14; ++c) {
    // Row c is the transform of column c. Rows from n168_columns<T> on belong to the rest pass,
    // which is not run here, so they must still hold the mark.
    for (int p = 0; p < 26; ++p) {
      const T got = rows[26 * c + p];
      if (c >= n168_columns<T> || p >= 24) {
        ASSERT_EQ(got, mark) << c << " " << p;
      } else {
        ASSERT_EQ(got, dense[24 * c + p]) << c << " " << p;
      }
    }
  }
  // Columns 4 to 7 of 14 rows 30 scalars apart, into rows 26 apart.
  const std::vector<T> matrix = zor::test::random_values<T>(30 * 14, 8);
  // `whole` takes all 12 columns in one call and is the reference for `part`, which is given only
  // a range of them.
  std::vector<T> whole(26 * 14, mark), part(26 * 14, mark);
  for (const bool forward : {true, false}) {
    of(k.n168_twiddled, forward)(matrix.data(), whole.data(), table.data(), 30, 26, 0, 12);
    // Both data pointers move on by 8 scalars, the 4 complex columns skipped, while the table
    // pointer stays at its start: the pass finds its twiddles from the column number 4. Moving the
    // table as well would apply the wrong factors.
    of(k.n168_twiddled, forward)(matrix.data() + 8, part.data() + 8, table.data(), 30, 26, 4, 8);
    // Equal bounds are an empty range and must write nothing, which the loop below confirms for
    // columns 8 to 11.
    of(k.n168_twiddled, forward)(matrix.data(), part.data(), table.data(), 30, 26, 8, 8);
    for (int q = 0; q < 14; ++q) {
      for (int p = 0; p < 26; ++p) {
        // Columns 4 to 7 are scalars 8 to 15 of a row.
        const bool written = p >= 8 && p < 16;
        ASSERT_EQ(part[26 * q + p], written ? whole[26 * q + p] : mark) << q << " " << p;
        if (p >= 24) ASSERT_EQ(whole[26 * q + p], mark);
      }
    }
  }
}

TEST(FixedLengthKernels, Length168PassesKeepToTheirColumns) {
  if (!has_backends()) GTEST_SKIP() << "AVX2 and AVX kernels";
  check_168_passes_keep_to_their_columns<double>();
  check_168_passes_keep_to_their_columns<float>();
}

// A complex value of the scalar model: every product rounded, every sum in the order written.
template <class T>
struct Z {
  T re, im;
};
template <class T>
Z<T> operator+(Z<T> a, Z<T> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
Z<T> operator-(Z<T> a, Z<T> b) {
  return {a.re - b.re, a.im - b.im};
}
template <class T>
Z<T> operator*(T k, Z<T> a) {
  return {k * a.re, k * a.im};
}
// Multiplying by i only swaps the parts and flips one sign, so it adds no rounding to the model.
template <class T>
Z<T> times_i(Z<T> a) {
  return {-a.im, a.re};
}

// Kept in long double so that the cast to T in model_twelve() is the only rounding to that type.
constexpr long double sqrt3_2 = 0.866025403784438646763723170753L;

// The 12-point transform of a column: 3-point transforms of the rows (4 a + 3 b) mod 12, the
// factor sqrt(3)/2 taken at the 4-point level.
template <class T>
std::vector<Z<T>> model_twelve(const std::vector<Z<T>>& z, bool forward) {
  // Entry [b][a] is (4a + 3b) mod 12; for b = 2 that gives 6, 10 and 14 mod 12 = 2. As 3 and 4
  // share no factor, this order needs no twiddles between the 3-point and 4-point steps.
  const int rows[4][3] = {{0, 4, 8}, {3, 7, 11}, {6, 10, 2}, {9, 1, 5}};
  const T h = static_cast<T>(sqrt3_2);
  Z<T> s[4], u[4], d[4];
  for (int b = 0; b < 4; ++b) {
    // Each 3-point transform is left in parts: s is output 0, and the other two outputs are u + i
    // h d and u - i h d. The direction is only the sign of d, and h is multiplied in later, after
    // the d have been combined.
    const Z<T> t0 = z[rows[b][0]], t1 = z[rows[b][1]], t2 = z[rows[b][2]];
    s[b] = t0 + (t1 + t2);
    u[b] = t0 - T(0.5) * (t1 + t2);
    d[b] = forward ? t2 - t1 : t1 - t2;
  }
  const Z<T> p = d[0] + d[2], r = d[1] + d[3], g = u[0] + u[2], hh = u[1] + u[3];
  const Z<T> e = u[0] - u[2], f = u[1] - u[3], q = h * (d[0] - d[2]), w = h * (d[1] - d[3]);
  // Zero minus the value is not the same as negating it: 0 - 0 is +0, while negating +0 gives -0,
  // and the results are compared bit for bit.
  const Z<T> rho = forward ? Z<T>{} - times_i(s[1] - s[3]) : times_i(s[1] - s[3]);
  std::vector<Z<T>> y(12);
  // Output k takes 3-point output k mod 3 and 4-point output k mod 4. Those divisible by 3 come
  // from s alone: 9 mod 4 = 1, so y[9] forward is (s0 - s2) - i (s1 - s3).
  y[0] = (s[0] + s[2]) + (s[1] + s[3]);
  y[6] = (s[0] + s[2]) - (s[1] + s[3]);
  y[9] = (s[0] - s[2]) + rho;
  y[3] = (s[0] - s[2]) - rho;
  y[4] = (g + hh) + times_i(h * (p + r));
  y[8] = (g + hh) - times_i(h * (p + r));
  y[2] = (g - hh) + times_i(h * (r - p));
  y[10] = (g - hh) - times_i(h * (r - p));
  // Outputs 1, 5, 7 and 11 weight the four parts by powers of i, which mixes u and d. For y[1]
  // forward, the sum of (-i)^b (u_b + i h d_b) is (e + w) + i (q - f), which is a1 + i b1;
  // backward, the signs of w and f change.
  const Z<T> a1 = forward ? e + w : e - w, b1 = forward ? q - f : q + f;
  const Z<T> a2 = forward ? e - w : e + w, b2 = forward ? q + f : q - f;
  y[1] = a1 + times_i(b1);
  y[11] = a1 - times_i(b1);
  y[7] = a2 + times_i(b2);
  y[5] = a2 - times_i(b2);
  return y;
}

// The 7-point transform in cosines and sines; `sums` picks the grouping of the sine terms.
template <class T>
std::vector<Z<T>> model_seven(const std::vector<Z<T>>& y, bool forward, bool sums) {
  // The cosines of 4 pi/7 and 6 pi/7 are negative, about -0.22 and -0.90. They are stored as
  // positive numbers and subtracted below, because the order and sign of each step belong to the
  // model.
  constexpr long double pi = 3.14159265358979323846264338327950288L;
  const T c2 = static_cast<T>(std::cos(2 * pi / 7)), c4 = static_cast<T>(-std::cos(4 * pi / 7));
  const T c6 = static_cast<T>(-std::cos(6 * pi / 7)), s2 = static_cast<T>(std::sin(2 * pi / 7));
  const T s4 = static_cast<T>(std::sin(4 * pi / 7)), s6 = static_cast<T>(std::sin(6 * pi / 7));
  Z<T> a[4], b[4];
  // Pairs inputs t and 7 - t; slot 0 of these arrays stays unused. b is the later input minus the
  // earlier one, which settles the sign of the turn by i at the end.
  for (int t = 1; t <= 3; ++t) a[t] = y[t] + y[7 - t], b[t] = y[7 - t] - y[t];
  Z<T> r[4], t[4];
  // r[m] is y[0] plus the sum of a[t] cos(2 pi m t / 7), with the angle folded back to one of
  // three cosines. For m = 2 and t = 3, 12 pi/7 has the cosine of 2 pi/7, hence c2 * a[3].
  r[1] = ((y[0] - c4 * a[2]) - c6 * a[3]) + c2 * a[1];
  r[2] = ((y[0] - c4 * a[1]) - c6 * a[2]) + c2 * a[3];
  r[3] = ((y[0] - c6 * a[1]) - c4 * a[3]) + c2 * a[2];
  // Both branches have the same mathematical value. Only the order of the additions in t[1] and
  // t[2] differs, which can change the last bits, so the choice must follow the kernel.
  if (sums) {
    t[1] = (s2 * b[1] + s4 * b[2]) + s6 * b[3];
    t[2] = (Z<T>{} - s2 * b[3] - s6 * b[2]) + s4 * b[1];
    t[3] = (s4 * b[3] - s2 * b[2]) + s6 * b[1];
  } else {
    t[1] = (s6 * b[3] + s4 * b[2]) + s2 * b[1];
    t[2] = (s4 * b[1] - s6 * b[2]) - s2 * b[3];
    t[3] = (s4 * b[3] - s2 * b[2]) + s6 * b[1];
  }
  std::vector<Z<T>> x(7);
  x[0] = y[0] + (a[1] + (a[2] + a[3]));
  for (int m = 1; m <= 3; ++m) {
    // As b is reversed, forward adds i t[m] to output m and backward subtracts it; output 7 - m
    // takes the opposite sign in either case.
    const Z<T> turned = times_i(forward ? t[m] : Z<T>{} - t[m]);
    x[m] = r[m] + turned;
    x[7 - m] = r[m] - turned;
  }
  return x;
}

// AVX computes the length-168 passes in one order, given here as scalar steps: the transform of
// any input bit for bit.
template <class T>
void check_168_model() {
  const std::vector<T> table = table_168<T>();
  const std::vector<T> in = zor::test::random_values<T>(2 * 168, 11);
  constexpr int g = pow2_group<T>;
  for (const bool forward : {true, false}) {
    std::vector<T> out(2 * 168);
    transform_168(in.data(), out.data(), table.data(), forward);
    std::vector<std::vector<Z<T>>> rows(14);
    // Step one of the model: column j is the 12 inputs that lie 14 complex values apart, and its
    // transform becomes row j.
    for (int j = 0; j < 14; ++j) {
      std::vector<Z<T>> column(12);
      for (int t = 0; t < 12; ++t) column[t] = {in[2 * (j + 14 * t)], in[2 * (j + 14 * t) + 1]};
      rows[j] = model_twelve(column, forward);
    }
    for (int m = 0; m < 12; ++m) {
      std::vector<Z<T>> z(14);
      for (int j = 0; j < 14; ++j) {
        const Z<T> v = rows[j][m];
        // Row 0 would be multiplied by 1, so the table has no entry for it and row j is found at j
        // - 1.
        if (j == 0) {
          z[j] = v;
          continue;
        }
        // A group of g columns has 13 rows of 4g scalars, 52g in all, and m - m % g already
        // carries the factor g. With g = 2, m = 5 and j = 3 the block starts at 52 * 4 + 8 * 2 =
        // 224, the cosine is at 226 and the sine at 230.
        const T* block = table.data() + 52 * (m - m % g) + 4 * g * (j - 1);
        const T c = block[2 * (m % g)], s = block[2 * g + 2 * (m % g)];
        // The table holds the forward factor c + i s; backward multiplies by its conjugate, so one
        // table serves both directions.
        z[j] = forward ? Z<T>{v.re * c - v.im * s, v.im * c + v.re * s}
                       : Z<T>{v.re * c + v.im * s, v.im * c - v.re * s};
      }
      // Splits 14 into 2 x 7, again without twiddles: inputs 2e and 2e + 7 mod 14 are added for
      // the even outputs and subtracted for the odd. For e = 4 these are inputs 8 and 1.
      std::vector<Z<T>> u(7), d(7);
      for (int e = 0; e < 7; ++e) {
        u[e] = z[2 * e] + z[(2 * e + 7) % 14];
        d[e] = z[2 * e] - z[(2 * e + 7) % 14];
      }
      // The two halves group their sine terms differently, so exchanging the flags would break the
      // match in bits though not in value.
      const std::vector<Z<T>> even = model_seven(u, forward, true);
      const std::vector<Z<T>> odd = model_seven(d, forward, false);
      for (int q = 0; q < 14; ++q) {
        // Output q is entry q mod 7 of the half of its parity: q = 9 is entry 2 of the odd half.
        const Z<T> x = q % 2 == 0 ? even[q % 7] : odd[q % 7];
        const std::vector<T> got = {out[2 * (m + 12 * q)], out[2 * (m + 12 * q) + 1]};
        ASSERT_TRUE(zor::test::same_bits(got, std::vector<T>{x.re, x.im}))
            << sizeof(T) << " " << forward << " " << m << " " << q;
      }
    }
  }
}

TEST(FixedLengthKernels, Length168OnAvxFollowsItsOrder) {
  // The AVX2 kernels are held only to a tolerance, in the test against the reference.
  if (!on_avx()) GTEST_SKIP() << "AVX kernels";
  check_168_model<double>();
  check_168_model<float>();
}

// Two groups of transforms with strides and distances of their own, forward and back: each
// transform against the long double one, the elements between them untouched.
template <class T>
void check_96(int stride_in, int stride_out, int dist_in, int dist_out) {
  const DftFixedLengthKernels<T>& k = kernels<T>();
  const int count = 2 * pow2_group<T>;
  // Scalars from the lowest to the highest element touched. Stride 3, distance 300 and 4
  // transforms give 2 * (285 + 900 + 1) = 2372.
  const auto span = [&](int stride, int dist) {
    return 2 * (std::abs(stride) * 95 + std::abs(dist) * (count - 1) + 1);
  };
  const int in_span = span(stride_in, dist_in), out_span = span(stride_out, dist_out);
  // Pointers at element 0 of transform 0, which for negative steps lies at the top.
  const auto origin = [](int stride, int dist, int count) {
    // Stride -1 and distance -200 with 4 transforms start 2 * (95 + 600) = 1390 scalars into the
    // array, so the last element of the last transform lands on index 0.
    return 2 * ((stride < 0 ? -stride * 95 : 0) + (dist < 0 ? -dist * (count - 1) : 0));
  };
  const std::vector<T> in = zor::test::random_values<T>(static_cast<std::size_t>(in_span), 96);
  const T mark = T(5);
  for (const bool forward : {true, false}) {
    std::vector<T> out(static_cast<std::size_t>(out_span), mark);
    const T* src = in.data() + origin(stride_in, dist_in, count);
    T* dst = out.data() + origin(stride_out, dist_out, count);
    // The kernel takes its steps in scalars, while the layouts here count complex elements, hence
    // the doubling.
    of(k.n96_outofplace, forward)(src, dst, 2 * stride_in, 2 * stride_out, count, 2 * dist_in,
                                  2 * dist_out);
    std::vector<bool> written(out.size());
    for (int t = 0; t < count; ++t) {
      Signal x, y;
      for (int j = 0; j < 96; ++j) {
        // Input and output are gathered by the same address rule that the kernel is expected to
        // follow, and each output scalar visited is recorded for the check of the gaps.
        const T* a = src + 2 * (std::ptrdiff_t{t} * dist_in + std::ptrdiff_t{j} * stride_in);
        T* b = dst + 2 * (std::ptrdiff_t{t} * dist_out + std::ptrdiff_t{j} * stride_out);
        x.emplace_back(a[0], a[1]);
        y.emplace_back(b[0], b[1]);
        written[b - out.data()] = written[b + 1 - out.data()] = true;
      }
      EXPECT_LT(zor::test::relative_error(y, zor::test::reference_dft(x, forward ? -1 : 1)),
                zor::test::transform_tolerance<T>(4, 96))
          << sizeof(T) << " " << forward << " " << t;
    }
    for (std::size_t p = 0; p < out.size(); ++p) {
      if (!written[p]) ASSERT_EQ(out[p], mark) << p;
    }
  }
}

TEST(FixedLengthKernels, Length96MatchesTheTransformInAnyLayout) {
  if (!has_backends()) GTEST_SKIP() << "AVX2 and AVX kernels";
  struct Layout {
    int stride_in, stride_out, dist_in, dist_out;
  };
  // The first three layouts keep transforms apart, for example 95 * 3 = 285 within a distance of
  // 300. The last one interleaves them, where a stride of 8 leaves room for at most 8 transforms.
  for (const Layout& l : {Layout{1, 1, 96, 96}, Layout{3, 2, 300, 250}, Layout{-1, -2, -200, -250},
                          Layout{8, 8, 1, 1}}) {
    check_96<double>(l.stride_in, l.stride_out, l.dist_in, l.dist_out);
    check_96<float>(l.stride_in, l.stride_out, l.dist_in, l.dist_out);
  }
}

// In place and out of place, and a transform in either place of its group, give the same bits;
// a count of 0 or less touches nothing.
template <class T>
void check_96_alike() {
  // Transforms are packed here: 192 scalars are one transform of 96 points, and a step of 2 is one
  // complex element.
  const DftFixedLengthKernels<T>& k = kernels<T>();
  constexpr int g = pow2_group<T>;
  const std::vector<T> in = zor::test::random_values<T>(2 * 96 * g, 3);
  for (const bool forward : {true, false}) {
    std::vector<T> out(in.size()), same = in, again(in.size());
    of(k.n96_outofplace, forward)(in.data(), out.data(), 2, 2, g, 192, 192);
    of(k.n96_inplace, forward)(same.data(), 2, g, 192);
    EXPECT_TRUE(zor::test::same_bits(same, out));
    of(k.n96_kernel, forward)(in.data(), again.data(), 2, 2, g, 192, 192);
    EXPECT_TRUE(zor::test::same_bits(again, out));
    // The group in the opposite order: each transform's result moves with it.
    std::vector<T> turned(in.size()), result(in.size());
    // Puts transform t in place g - 1 - t. A kernel that treated the positions in its vectors
    // differently would give other values there.
    for (int t = 0; t < g; ++t) {
      std::copy_n(in.begin() + 192 * t, 192, turned.begin() + 192 * (g - 1 - t));
    }
    of(k.n96_outofplace, forward)(turned.data(), result.data(), 2, 2, g, 192, 192);
    for (int t = 0; t < g; ++t) {
      EXPECT_TRUE(std::equal(out.begin() + 192 * t, out.begin() + 192 * (t + 1),
                             result.begin() + 192 * (g - 1 - t)));
    }
    // Both entry points get a count of 0 and of minus one group, and neither may change a single
    // element.
    std::vector<T> untouched(in.size(), T(9));
    for (const int count : {0, -g}) {
      of(k.n96_outofplace, forward)(in.data(), untouched.data(), 2, 2, count, 192, 192);
      of(k.n96_inplace, forward)(untouched.data(), 2, count, 192);
    }
    EXPECT_EQ(untouched, std::vector<T>(in.size(), T(9)));
  }
}

TEST(FixedLengthKernels, Length96AgreesWithItselfAndStopsOnNoCount) {
  if (!has_backends()) GTEST_SKIP() << "AVX2 and AVX kernels";
  check_96_alike<double>();
  check_96_alike<float>();
}

// The variant is known only at run time but the records are templates on it, so the callable is
// instantiated for both and one instance is called.
template <class Pick>
const DftBackendRecord* of_variant(Pick pick) {
  return on_avx2() ? pick.template operator()<Variant::v2>()
                   : pick.template operator()<Variant::v3>();
}

// The backend first, then the generic record for what it declines.
template <class T>
struct PrivateList {
  // Any length other than 168 selects the 96-point record. Descriptors are given a bare pointer to
  // this array, ended by null, so the list has to outlive their use of it.
  explicit PrivateList(int n)
      : records{of_variant(
                    [n]<Variant V>() { return n == 168 ? &n168_record<V, T> : &n96_record<V, T>; }),
                &generic_complex_record<T, DftCreation::one_dimensional>, nullptr} {}
  const DftBackendRecord* records[3];
};

// strides[0] is the offset of the first element and strides[1] the step; no strides at all counts
// as a step of 1.
bool unit(const std::vector<int>& strides) { return strides.empty() || strides[1] == 1; }

// States separately from the backends what they should accept: one unsplit dimension of length n
// with both scales 1. For 96 any strides will do but the count must fill whole groups, so 6
// transforms pass in double and not in single. For 168 the strides must be 1, and distances matter
// only with more than one transform.
bool taken(const LayoutCase& c, int n) {
  if (c.split || c.lengths != std::vector<int>{n} || c.scale_forward != 1 ||
      c.scale_backward != 1) {
    return false;
  }
  if (n == 96) return c.transforms % (c.precision == ZORE_SINGLE ? 4 : 2) == 0;
  const auto apart = [&](int distance) { return distance == 0 || distance >= 168; };
  return unit(c.strides_in) && (c.in_place || unit(c.strides_out)) &&
         (c.transforms == 1 || (apart(c.distance_in) && apart(c.distance_out)));
}

class FixedLengthLayouts : public testing::TestWithParam<int> {};

TEST_P(FixedLengthLayouts, TakeExactlyTheirShapesAndComputeThem) {
  if (!has_backends()) GTEST_SKIP() << "AVX2 and AVX backends";
  const ThreadLimit limit(GetParam());
  std::vector<LayoutCase> cases = complex_layout_cases();
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    // Takes the case by value and sets its precision, so each shape below is tried in double and
    // in single.
    const auto add = [&](LayoutCase c) {
      c.precision = precision;
      cases.push_back(c);
    };
    add({.name = "168", .lengths = {168}});
    add({.name = "168 batch", .lengths = {168}, .transforms = 10, .in_place = false});
    // The first numbers of the strides, 5 and 3, shift the data, and the input distance of 168 is
    // the smallest non-zero one that is accepted.
    add({.name = "168 offsets",
         .lengths = {168},
         .transforms = 2,
         .in_place = false,
         .strides_in = {5, 1},
         .strides_out = {3, 1},
         .distance_in = 168,
         .distance_out = 200});
    add({.name = "168 one with a short distance", .lengths = {168}, .distance_in = 100});
    add({.name = "168 strided", .lengths = {168}, .strides_in = {0, 2}});
    add({.name = "168 scaled", .lengths = {168}, .scale_forward = 1.0 / 168});
    add({.name = "169", .lengths = {169}});
    // Counts on both sides of the group rule: 1 and 3 fit neither precision, 2 and 6 fit double
    // only, and 4, 8 and 12 fit both.
    for (const int transforms : {1, 2, 3, 4, 6, 8, 12}) {
      add({.name = "96 batch", .lengths = {96}, .transforms = transforms});
    }
    add({.name = "96 strided",
         .lengths = {96},
         .transforms = 4,
         .in_place = false,
         .strides_in = {1, 3},
         .strides_out = {2, 5},
         .distance_in = 290,
         .distance_out = 500});
    add({.name = "96 strided in place",
         .lengths = {96},
         .transforms = 4,
         .strides_in = {0, 2},
         .distance_in = 200});
    // Four transforms with stride 4 and distance 1 fill 384 consecutive elements without a gap.
    add({.name = "96 interleaved",
         .lengths = {96},
         .transforms = 4,
         .strides_in = {0, 4},
         .distance_in = 1});
    add({.name = "96 scaled", .lengths = {96}, .transforms = 4, .scale_backward = 1.0 / 96});
    add({.name = "96 split", .lengths = {96}, .transforms = 4, .split = true});
    add({.name = "97", .lengths = {97}, .transforms = 4});
  }
  // Each case meets both records, so the shapes of 168 points also show that the 96-point record
  // declines them, and the reverse.
  for (LayoutCase& c : cases) {
    if (c.lengths.size() != 1) continue;
    c.one_dimensional = true;
    for (const int n : {168, 96}) {
      if (c.precision == ZORE_SINGLE) {
        const PrivateList<float> list(n);
        check_layout(c, {taken(c, n) ? list.records[0] : nullptr, list.records});
      } else {
        const PrivateList<double> list(n);
        check_layout(c, {taken(c, n) ? list.records[0] : nullptr, list.records});
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, FixedLengthLayouts, testing::Values(1, 4));

// A team whose parallel_team runs one chosen member: what that member computes of the batch.
int member = 0;
// The replacement worker runner captures nothing, so the chosen member and team size reach it
// through these two globals, which share_of() sets before it computes.
int team = 1;
TtlInterfaceTable one_member() {
  TtlInterfaceTable table = ttl_interface;
  // Ignores the requested team size and calls the worker once, on the calling thread, so the other
  // members' parts of the output stay unwritten.
  table.parallel_team = [](int, TtlPlainWorker worker) { return worker(member, team); };
  return table;
}

// Transforms that the member wrote, of `transforms` of length n not in place.
template <class T>
std::vector<int> share_of(int n, int transforms, int thread, int team_size) {
  member = thread;
  team = team_size;
  const TtlInterfaceTable table = one_member();
  const PrivateList<T> list(n);
  ZoreDescriptorHandle handle = nullptr;
  const bool single = sizeof(T) == 4;
  EXPECT_EQ(
      (single ? ZoreCreateDescriptor_s_1d : ZoreCreateDescriptor_d_1d)(&handle, ZORE_COMPLEX, n),
      0);
  dft_of(handle)->candidates = list.records;
  ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, transforms);
  ZoreSetValue(handle, ZORE_INPUT_DISTANCE, n);
  ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, n);
  ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  EXPECT_EQ(ZoreCommitDescriptor(handle), 0);
  EXPECT_EQ(dft_of(handle)->accepted, list.records[0]);
  // Installed only after the commit, so the single-member table affects the compute call and not
  // the planning.
  dft_of(handle)->threading = &table;
  const std::size_t size = static_cast<std::size_t>(2 * n * transforms);
  // All-ones input gives element 0 of each transform the value n, which can never be the mark -7,
  // so that one element tells whether the transform was computed.
  std::vector<T> in(size, T(1)), out(size, T(-7));
  EXPECT_EQ(ZoreComputeForward(handle, in.data(), out.data()), 0);
  ZoreFreeDescriptor(&handle);
  std::vector<int> written;
  for (int t = 0; t < transforms; ++t) {
    if (out[2 * n * t] != T(-7)) written.push_back(t);
  }
  return written;
}

TEST(FixedLengthBackend, ThreadsTakeTheirShares) {
  if (!has_backends()) GTEST_SKIP() << "AVX2 and AVX backends";
  using V = std::vector<int>;
  // 168: balanced runs, the first threads one longer.
  EXPECT_EQ(share_of<double>(168, 5, 0, 2), (V{0, 1, 2}));
  EXPECT_EQ(share_of<double>(168, 5, 1, 2), (V{3, 4}));
  // With five transforms for eight threads the first five take one each, so member 6 has none.
  EXPECT_EQ(share_of<double>(168, 5, 6, 8), V{});
  // Ten over four threads is 3, 3, 2 and 2, so member 1 starts at 3 and member 3 at 8.
  EXPECT_EQ(share_of<float>(168, 10, 1, 4), (V{3, 4, 5}));
  EXPECT_EQ(share_of<float>(168, 10, 3, 4), (V{8, 9}));
  // 96: whole chunks of groups to the first threads.
  EXPECT_EQ(share_of<double>(96, 16, 2, 3), (V{12, 13, 14, 15}));
  // In double a group is two transforms, so four transforms make two groups and only members 0 and
  // 1 have work.
  EXPECT_EQ(share_of<double>(96, 4, 1, 4), (V{2, 3}));
  EXPECT_EQ(share_of<double>(96, 4, 2, 4), V{});
  // In single a group is four transforms: twelve make three groups, shared out as two and one.
  EXPECT_EQ(share_of<float>(96, 12, 0, 2), (V{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(share_of<float>(96, 12, 1, 2), (V{8, 9, 10, 11}));
  EXPECT_EQ(share_of<float>(96, 8, 3, 4), V{});
}

// Descriptors that the records decline, untouched: outputs of 168 points that would overlap, and
// the inner descriptors of a four-step plan.
TEST(FixedLengthBackend, DeclinesOverlapsAndInnerDescriptors) {
  if (!has_backends()) GTEST_SKIP() << "AVX2 and AVX backends";
  struct Case {
    int n, transforms, distance_out;
    bool inner;
  };
  // Two outputs of 168 points at a distance of 167 share one element. The other two cases are
  // shapes the records accept, so only the inner flag can cause the refusal.
  for (const Case& c : {Case{168, 2, 167, false}, Case{168, 1, 0, true}, Case{96, 2, 96, true}}) {
    const PrivateList<double> list(c.n);
    ZoreDescriptorHandle handle = nullptr;
    ASSERT_EQ(ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, c.n), 0);
    ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, c.transforms);
    ZoreSetValue(handle, ZORE_INPUT_DISTANCE, c.n);
    ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, c.distance_out);
    ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
    dft_of(handle)->candidates = list.records;
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
    ASSERT_EQ(dft_of(handle)->accepted, c.inner ? list.records[0] : list.records[1]) << c.n;
    if (c.inner) {
      DftDescriptor* d = dft_of(handle);
      // The descriptor is already committed, so calling the record again directly shows that a
      // refusal leaves the earlier owner and plan in place.
      d->flags |= dft_flag_four_step_inner;
      const DftBackendRecord* owner = d->owner;
      void* plan = d->plan;
      EXPECT_EQ(list.records[0]->commit(list.records[0], d), dft_declines) << c.n;
      EXPECT_EQ(d->owner, owner);
      EXPECT_EQ(d->plan, plan);
      // The flag is taken off again so that the descriptor is freed in the state in which it was
      // committed.
      d->flags &= ~dft_flag_four_step_inner;
    }
    ZoreFreeDescriptor(&handle);
  }
}

// Not in place without an output array, or without an input: status 3 and nothing written.
TEST(FixedLengthBackend, RefusesMissingArrays) {
  if (!has_backends()) GTEST_SKIP() << "AVX2 and AVX backends";
  for (const int n : {168, 96}) {
    const PrivateList<double> list(n);
    ZoreDescriptorHandle handle = nullptr;
    ASSERT_EQ(ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, n), 0);
    dft_of(handle)->candidates = list.records;
    // Two transforms are a whole group in double, so the 96-point record accepts this as well as
    // the 168-point one.
    ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, 2);
    ZoreSetValue(handle, ZORE_INPUT_DISTANCE, n);
    ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, n);
    ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
    ASSERT_EQ(dft_of(handle)->accepted, list.records[0]);
    std::vector<double> data(4 * n, 0.25);
    DftDescriptor* d = dft_of(handle);
    // Calls the descriptor's own compute functions, so the status comes from the backend and not
    // from the public entry points.
    EXPECT_EQ(d->compute_forward(d, data.data(), nullptr, nullptr, nullptr, 0), 3);
    EXPECT_EQ(d->compute_backward(d, nullptr, data.data(), nullptr, nullptr, 0), 3);
    EXPECT_EQ(data, std::vector<double>(4 * n, 0.25));
    ZoreFreeDescriptor(&handle);
  }
}

// The plan and the twiddle table refused in turn: the next record takes the descriptor, the result
// is right and nothing leaks.
TEST(FixedLengthBackend, SurvivesAnyRefusedAllocation) {
  if (!has_backends()) GTEST_SKIP() << "AVX2 and AVX backends";
  const PrivateList<double> list(168);
  expect_survives_every_refusal([&](RefusalRun& run) {
    run.step(ZoreCreateDescriptor_d_1d(&run.handle, ZORE_COMPLEX, 168));
    // The descriptor can be reached only if its creation was not the allocation refused.
    if (run.ok()) dft_of(run.handle)->candidates = list.records;
    run.step(ZoreCommitDescriptor(run.handle));
    // A constant 0.5 sums to 168 * 0.5 = 84 in element 0 and cancels in the others, whichever
    // record did the work.
    std::vector<double> data(2 * 168, 0.5);
    run.step(ZoreComputeForward(run.handle, data.data()));
    if (run.ok()) {
      EXPECT_NEAR(data[0], 84.0, 1e-12) << run.refused;
      EXPECT_NEAR(data[2], 0.0, 1e-12) << run.refused;
    }
  });
}

}  // namespace
}  // namespace zor::dft::test
