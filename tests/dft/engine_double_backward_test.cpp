// The backward codelets of the double engine: every radix and direct length against a long double
// transform, the members of one length against each other bit for bit, the Gauss-sum network of
// 13 against a scalar model of its steps, and the frames' strides, counts and twiddle tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "dft/engine/double_backward.h"
#include "tests/support/requires_variant.h"

namespace zor::dft::test {
namespace {

// The engine's code is SSE4.2's.
const ::testing::Environment* const sse4_2 = zor::test::require_variant(Variant::v4);

// The backward tables of both sets, indexed below as the choose methods index them, from 1.
struct Tables {
  // References into the engine's own arrays, so making a Tables copies no codelets. The arrays
  // start at 0 while the engine counts radices and lengths from 1, hence subscripts such as index
  // - 1 and 12 - 1.
  const DftStageCodelets& a = v4::backward_codelets[0];
  const DftStageCodelets& b = v4::backward_codelets[1];
};
using Long = std::complex<long double>;
constexpr long double two_pi = 6.283185307179586476925286766559L;

// A fixed seed makes each run see the same numbers, so a bit mismatch can be reproduced. The
// braces evaluate left to right, which settles that the real part is drawn before the imaginary
// one.
std::vector<DftZ> random_values(std::size_t count, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<DftZ> values(count);
  for (DftZ& z : values) z = {value(generator), value(generator)};
  return values;
}

// y_k = sum of x_j exp(+2 pi i jk / n).
std::vector<Long> backward_dft(const std::vector<Long>& x) {
  const std::size_t n = x.size();
  std::vector<Long> y(n);
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < n; ++j) {
      // The product j * k is reduced modulo n first, so the angle stays within one turn and keeps
      // its precision. For n = 64 and j = k = 63 the product 3969 becomes 1, and the angle is
      // simply 2 pi / 64.
      const long double angle = two_pi * static_cast<long double>(j * k % n) / n;
      y[k] += x[j] * Long(std::cos(angle), std::sin(angle));
    }
  }
  return y;
}

// Comparing bytes is stricter than ==: +0 and -0 count as different, so a network that reaches the
// same value through another sign of zero is noticed.
bool same_bits(const DftZ& a, const DftZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The length is taken from `in`, and `out` must hold at least as many elements. The reference
// costs n squared steps, and its long double result is rounded to double only for the comparison,
// so the tolerance is left almost wholly to the codelet's error.
void expect_near_transform(const std::vector<DftZ>& in, const std::vector<DftZ>& out,
                           double tolerance) {
  std::vector<Long> x(in.size());
  for (std::size_t j = 0; j < in.size(); ++j) x[j] = Long(in[j].re, in[j].im);
  const std::vector<Long> y = backward_dft(x);
  for (std::size_t k = 0; k < y.size(); ++k) {
    EXPECT_NEAR(out[k].re, static_cast<double>(y[k].real()), tolerance) << "output " << k;
    EXPECT_NEAR(out[k].im, static_cast<double>(y[k].imag()), tolerance) << "output " << k;
  }
}

struct Radix {
  std::int32_t index;
  int radix;
};

std::vector<Radix> built_radices() {
  std::vector<Radix> radices;
  // Index 1 is left out: it belongs to radix 2, which the forward codelet serves in both
  // directions. A null entry means that set a has no codelet at that index, and no test is made
  // for it.
  for (std::int32_t index = 2; index <= 19; ++index) {
    if (Tables{}.a.notw_ip[index - 1] != nullptr) {
      radices.push_back({index, dft_engine_radices[index - 1]});
    }
  }
  return radices;
}

class NotwRadix : public testing::TestWithParam<Radix> {};

// Two transforms three elements apart with stride 5, in place, out of place, in both sets and as
// direct codelets of both layouts: one network, the same bits everywhere.
TEST_P(NotwRadix, ComputeTheBackwardTransformWithOneNetworkInEveryForm) {
  const auto [index, r] = GetParam();
  const Tables c;
  ASSERT_NE(c.a.notw_oop[index - 1], nullptr);
  const std::int32_t stride = 5, distance = 3, offset = 2;
  // Exactly large enough for two transforms: the last element of the second is at offset +
  // distance + (r - 1) * stride. For r = 3 that is 2 + 3 + 10 = 15, so 16 elements.
  const std::size_t size = offset + distance + (r - 1) * stride + 1;
  const std::vector<DftZ> input = random_values(size, 7u * r);

  DftStageNode node{};
  node.stride = stride, node.distance = distance;
  std::vector<DftZ> in_place = input;
  EXPECT_EQ(c.a.notw_ip[index - 1](&node, in_place.data(), nullptr, offset, 1), dft_ok);
  std::vector<DftZ> first(r), result(r);
  // `first` gathers the legs from the untouched input, since the codelet has overwritten in_place
  // by now. `result`, once checked against the long double transform, is the reference for the
  // other forms below.
  for (int j = 0; j < r; ++j) first[j] = input[offset + j * stride];
  for (int k = 0; k < r; ++k) result[k] = in_place[offset + k * stride];
  // The bound grows with the length for the short radices, 3e-14 for 3 and 1.6e-13 for 16, and is
  // a flat 1e-12 beyond.
  expect_near_transform(first, result, r <= 16 ? 1e-14 * r : 1e-12);

  // Set b, two transforms whose elements interleave but do not meet.
  std::vector<DftZ> set_b = input;
  EXPECT_EQ(c.b.notw_ip[index - 1](&node, set_b.data(), nullptr, offset, 2), dft_ok);
  // Only the first of the two transforms is compared, because `result` holds that one alone.
  // Running a second beside it shows that a neighbour in the same call does not change its bits.
  for (int k = 0; k < r; ++k) {
    EXPECT_TRUE(same_bits(set_b[offset + k * stride], result[k])) << "set b, output " << k;
  }

  DftStageOopNode oop{};
  // Negative output steps make the codelet write downwards from `top`, the last element of `out`.
  // For r = 3 the outputs 0, 1 and 2 land on 9, 8 and 7.
  oop.in_stride = stride, oop.in_distance = distance, oop.out_stride = -1, oop.out_distance = -r;
  std::vector<DftZ> out(3 * r + 1, DftZ{-7, -7});
  const std::int32_t top = 3 * r;
  EXPECT_EQ(c.b.notw_oop[index - 1](&oop, out.data(), input.data(), nullptr, offset, 1, top),
            dft_ok);
  for (int k = 0; k < r; ++k) EXPECT_TRUE(same_bits(out[top - k], result[k])) << "oop " << k;
  // The place where a second transform would begin, one out_distance below the first. It must keep
  // its filler, since the count was 1.
  EXPECT_EQ(out[top - r].re, -7.0);

  // Direct codelets of the radix's length, where there are such.
  for (std::int32_t d = 1; d <= 45; ++d) {
    if (dft_engine_direct_lengths[d - 1] != r) continue;
    DftDirectLeaf leaf{};
    leaf.in_step = stride, leaf.out_step = 1;
    std::vector<DftZ> columns(r + 2);
    ASSERT_NE(c.a.direct[d - 1], nullptr);
    EXPECT_EQ(c.a.direct[d - 1](&leaf, columns.data(), input.data(), nullptr, offset, 1, 0),
              dft_ok);
    // In set b a transform's own elements lie next to each other and the steps lead from one
    // transform to the next. With a count of 1 there is no next one, so 0 will do; `first` already
    // holds the legs packed.
    leaf.in_step = 0, leaf.out_step = 0;
    std::vector<DftZ> rows(r);
    EXPECT_EQ(c.b.direct[d - 1](&leaf, rows.data(), first.data(), nullptr, 0, 1, 0), dft_ok);
    for (int k = 0; k < r; ++k) {
      EXPECT_TRUE(same_bits(columns[k], result[k])) << "direct a, output " << k;
      EXPECT_TRUE(same_bits(rows[k], result[k])) << "direct b, output " << k;
    }
  }
}

TEST_P(NotwRadix, TouchNothingForCountsBelowOne) {
  const auto [index, r] = GetParam();
  const Tables c;
  DftStageNode node{};
  node.stride = 1, node.distance = r;
  DftStageOopNode oop{};
  // The null pointers make the test strict: a codelet has to look at the count before it reads or
  // writes anything. INT32_MIN is there for a count that is negated or decremented first, which
  // would overflow.
  for (const std::int32_t count : {0, -1, INT32_MIN}) {
    EXPECT_EQ(c.a.notw_ip[index - 1](&node, nullptr, nullptr, 0, count), dft_ok);
    EXPECT_EQ(c.a.notw_oop[index - 1](&oop, nullptr, nullptr, nullptr, 0, count, 0), dft_ok);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, NotwRadix, testing::ValuesIn(built_radices()),
                         [](const auto& info) { return "r" + std::to_string(info.param.radix); });

struct DirectLength {
  std::int32_t index;
  int n;
};

std::vector<DirectLength> built_direct_lengths() {
  std::vector<DirectLength> lengths;
  for (std::int32_t index = 2; index <= 45; ++index) {
    if (Tables{}.a.direct[index - 1] != nullptr) {
      lengths.push_back({index, dft_engine_direct_lengths[index - 1]});
    }
  }
  return lengths;
}

class Direct : public testing::TestWithParam<DirectLength> {};

// Three transforms in columns five elements apart, read backwards from a negative stride, then
// the same transforms in rows through set b, in place: the backward transform, and the same bits
// where the two layouts share a network.
TEST_P(Direct, ComputeWholeTransformsInBothLayoutsWithTheSameBits) {
  const auto [index, n] = GetParam();
  const Tables c;
  ASSERT_NE(c.b.direct[index - 1], nullptr);
  const std::int32_t count = 3, stride = -5;
  const std::size_t size = static_cast<std::size_t>(5 * (n - 1) + count);
  const std::vector<DftZ> input = random_values(size, 3u * n);
  // The first element of transform 0 sits in the last row, and each further element is 5 lower.
  // For n = 4 the size is 18 and the offset 15, so transform 0 reads 15, 10, 5, 0 and transform 2
  // reads 17, 12, 7, 2: the reads span the array exactly.
  const std::int32_t src_offset = static_cast<std::int32_t>(size) - count;
  DftDirectLeaf leaf{};
  leaf.in_step = stride, leaf.out_step = count;
  // One extra element in front serves as a guard; the codelet is given the address after it, and
  // the guard must still hold -9 afterwards.
  std::vector<DftZ> columns(static_cast<std::size_t>(n) * count + 1, DftZ{-9, -9});
  EXPECT_EQ(
      c.a.direct[index - 1](&leaf, columns.data() + 1, input.data(), nullptr, src_offset, count, 0),
      dft_ok);
  EXPECT_EQ(columns[0].re, -9.0);
  std::vector<DftZ> rows(static_cast<std::size_t>(n) * count);
  for (std::int32_t t = 0; t < count; ++t) {
    std::vector<DftZ> x(n), y(n);
    // Each transform is gathered once into two places: x for the long double check of the columns,
    // and a packed row of `rows` for the run through set b.
    for (int j = 0; j < n; ++j) x[j] = rows[t * n + j] = input[src_offset + t + j * stride];
    for (int k = 0; k < n; ++k) y[k] = columns[1 + t + k * count];
    expect_near_transform(x, y, 2e-15 * n);
  }
  // The next call overwrites `rows`, so the inputs have to be saved here for the lengths whose
  // rows are checked against the transform itself.
  const std::vector<DftZ> row_input = rows;
  // For rows the steps are the distance between transforms, n. Both must be equal because the call
  // works in place: each row is then written where it was read.
  leaf.in_step = leaf.out_step = n;
  EXPECT_EQ(c.b.direct[index - 1](&leaf, rows.data(), rows.data(), nullptr, 0, count, 0), dft_ok);
  // The rows of 52 to 60 have networks of their own; every other length shares the columns'.
  const bool own_rows = n >= 52 && n <= 60;
  for (std::int32_t t = 0; t < count; ++t) {
    const std::vector<DftZ> x(row_input.begin() + t * n, row_input.begin() + (t + 1) * n);
    const std::vector<DftZ> y(rows.begin() + t * n, rows.begin() + (t + 1) * n);
    if (own_rows) expect_near_transform(x, y, 2e-15 * n);
    // The loop condition switches the bit comparison off for lengths with row networks of their
    // own; there only closeness can be asked. Elsewhere output k of transform t is compared with
    // element t + k * count of the columns, past the guard.
    for (int k = 0; k < n && !own_rows; ++k) {
      ASSERT_TRUE(same_bits(y[k], columns[1 + t + k * count]))
          << "transform " << t << ", output " << k;
    }
  }
  for (const std::int32_t none : {0, -1, INT32_MIN}) {
    EXPECT_EQ(c.a.direct[index - 1](&leaf, nullptr, nullptr, nullptr, 0, none, 0), dft_ok);
    EXPECT_EQ(c.b.direct[index - 1](&leaf, nullptr, nullptr, nullptr, 0, none, 0), dft_ok);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, Direct, testing::ValuesIn(built_direct_lengths()),
                         [](const auto& info) { return "n" + std::to_string(info.param.n); });

// The 13-point network from the steps of its method: cosets of {1, 3, 9}, sums across them, the
// Gauss-sum products and the syntheses, each value rounded where the method writes it.
struct C {
  // A plain pair of doubles whose operators round each lane once per step. The models below depend
  // on this: regrouping a sum, or moving a factor outside a bracket, is the same algebra but may
  // change the last bit and fail the comparison.
  double re, im;
};
C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
// Negation flips the sign of a zero too, which 0 - a would not: it gives -0 for +0, where the
// subtraction gives +0.
C operator-(C a) { return {-a.re, -a.im}; }
C operator*(double f, C a) { return {f * a.re, f * a.im}; }

std::vector<C> thirteen_model(const std::vector<C>& z) {
  const double g6 = 0.3004626062886657;
  const double re1 = -0.5124953431658732, im1 = 0.31378278210316923;
  const double re2 = 0.5165207806234897, im2 = 0.30711137115908277;
  const double re3 = -0.5751407294740031, im3 = 0.1741386011521359;
  const double re4 = 0.15180597207438773, im4 = 0.5814344829416822;
  const double re5 = 0.6004772719326652, im5 = -0.02319821121153658;
  const double eta_re2 = 0.4473201176025111, eta_im2 = 0.26596624921483725;
  const double eta_re4 = 0.13146782826261083, eta_im4 = 0.5035370328637666;
  // Each row is the previous one times 5 modulo 13, element by element: 1, 3, 9 give 5, 15 and 45,
  // that is 5, 2 and 6. The rows therefore follow the powers 1, 5, 12, 8, and the steps below
  // combine rows two apart first, then the two pairs.
  const int coset[4][3] = {{1, 3, 9}, {5, 2, 6}, {12, 10, 4}, {8, 11, 7}};
  C s[4], t[4], u[4];
  for (int g = 0; g < 4; ++g) {
    const C p0 = z[coset[g][0]], p1 = z[coset[g][1]], p2 = z[coset[g][2]];
    // A 3-point step inside each coset, left unfinished: the part with the root of three stays in
    // `u` without its turn by i, so that it can be mixed with the other cosets' parts using real
    // factors only. p1 + p2 is formed before p0 joins, in both sums.
    s[g] = p0 + (p1 + p2);
    t[g] = p0 - 0.5 * (p1 + p2);
    u[g] = 0.8660254037844386 * (p1 - p2);
  }
  // c0 is the sum of all legs but 0, and c6 the same with the second and fourth cosets subtracted.
  // Both add the cosets in the order 0 + 2, then 3 + 1, which fixes their rounding.
  const C c0 = (s[0] + s[2]) + (s[3] + s[1]), c6 = (s[0] + s[2]) - (s[3] + s[1]);
  const C l1 = s[0] - s[2], l2 = s[3] - s[1];
  const C e1 = (t[0] + t[2]) + (t[3] + t[1]), e2 = (t[0] + t[2]) - (t[3] + t[1]);
  const C f1 = (u[0] + u[2]) + (u[3] + u[1]), f2 = (u[3] + u[1]) - (u[0] + u[2]);
  const C h1 = (t[0] - t[2]) - (u[1] - u[3]), h2 = (t[0] - t[2]) + (u[1] - u[3]);
  const C k1 = (u[2] - u[0]) + (t[3] - t[1]), k2 = (u[2] - u[0]) - (t[3] - t[1]);
  const C r0 = z[0] - 0.08333333333333333 * c0, r6 = g6 * c6;
  const C m1 = re1 * h2 - im1 * k2, m2 = im1 * h2 + re1 * k2;
  const C m3 = re2 * e2 + im2 * f2, m4 = eta_im2 * e2 - eta_re2 * f2;
  const C m5 = re3 * l1 - im3 * l2, m6 = im3 * l1 + re3 * l2;
  const C m7 = re4 * e1 + im4 * f1, m8 = eta_im4 * e1 - eta_re4 * f1;
  const C m9 = re5 * h1 + im5 * k1, m10 = im5 * h1 - re5 * k1;
  const C p1 = r0 + m7, p2 = r0 - 0.5 * m7, p3 = p2 + m8, p4 = p2 - m8;
  const C q1 = m3 + r6, q2 = r6 - 0.5 * m3, q3 = q2 - m4, q4 = q2 + m4;
  // T holds the part that outputs d and 13 - d share, S the part whose sign differs between them.
  // Both are indexed by d from 1 to 6; slot 0 stays unused.
  C T[7], S[7];
  T[1] = p1 + q1, T[5] = p1 - q1, T[3] = p3 + q3, T[2] = p3 - q3, T[4] = p4 + q4, T[6] = p4 - q4;
  const C w1 = m2 + m10, w2 = m2 - m10, w3 = m1 + m9, w4 = m9 - m1;
  S[1] = m6 + w1;
  const C v1 = m6 - 0.5 * w1;
  S[3] = v1 + 0.8660254037844386 * w4, S[4] = 0.8660254037844386 * w4 - v1;
  const C v2 = 0.8660254037844386 * w2 - 0.5 * w3;
  S[2] = v2 - m5;
  const C v3 = 0.5 * v2 + m5, v4 = -0.4330127018922193 * w2 - 0.7499999999999999 * w3;
  S[5] = -(v3 + v4), S[6] = v4 - v3;
  std::vector<C> y(13);
  y[0] = z[0] + c0;
  // S gets its turn by i only here, once for two outputs: d = 4 gives outputs 4 and 9 as T[4] plus
  // and minus i S[4].
  for (int d = 1; d <= 6; ++d) {
    const C turned = {-S[d].im, S[d].re};
    y[d] = T[d] + turned, y[13 - d] = T[d] - turned;
  }
  return y;
}

TEST(ThirteenByGaussSums, FollowItsStepsBitForBit) {
  const Tables c;
  DftStageNode node{};
  node.stride = 1, node.distance = 13;
  for (unsigned seed = 0; seed < 20; ++seed) {
    std::vector<DftZ> data = random_values(13, seed);
    // Seed 0 is replaced by a unit impulse on leg 1, so the outputs are the thirteenth roots
    // themselves. Most of the legs being exact zeros, it also tests the signs of zeros, which
    // random input hardly reaches.
    if (seed == 0) {
      for (int j = 0; j < 13; ++j) data[j] = {j == 1 ? 1.0 : 0.0, 0.0};
    }
    std::vector<C> z(13);
    for (int j = 0; j < 13; ++j) z[j] = {data[j].re, data[j].im};
    const std::vector<C> y = thirteen_model(z);
    c.a.notw_ip[12 - 1](&node, data.data(), nullptr, 0, 1);
    for (int k = 0; k < 13; ++k) {
      const DftZ expected{y[k].re, y[k].im};
      EXPECT_TRUE(same_bits(data[k], expected)) << "seed " << seed << ", output " << k;
    }
  }
}

// A stage's twiddle table: T sets of r - 1 entries (cos, cos, -sin, sin) of 2 pi j k / (r T),
// 16-byte aligned, twice over for the radices that read two copies; `second_turn` and
// `first_turn` add to every angle of each copy.
struct Table {
  // `entries` points into `storage`, so a Table has to be passed by reference: a copied one would
  // still point into the buffer of the original.
  std::vector<double> storage;
  double* entries;
  std::ptrdiff_t copy;  // doubles from the first copy to the second

  Table(int r, std::int32_t sets, double second_turn = 0, double first_turn = 0) {
    const std::size_t bytes = static_cast<std::size_t>(sets) * (r - 1) * 32;
    // Each entry takes 32 bytes, and a copy is rounded up to a multiple of 256. For r = 6 and 2
    // sets, 10 entries make 320 bytes, padded to 512, so `copy` is 64 doubles. No leaf is told
    // this distance; the codelets work it out for themselves, and the padding must agree with
    // theirs.
    const std::size_t padded = (bytes + 255) / 256 * 256;
    storage.resize(2 * padded / 8 + 2);
    // A vector of doubles promises 8-byte alignment only. If the data is not on a 16-byte boundary
    // the table starts one double later, which the two spare doubles in the resize allow for.
    entries = storage.data() + (reinterpret_cast<std::uintptr_t>(storage.data()) % 16 ? 1 : 0);
    copy = static_cast<std::ptrdiff_t>(padded / 8);
    for (int copy_index = 0; copy_index < 2; ++copy_index) {
      for (std::int32_t k = 0; k < sets; ++k) {
        for (int j = 1; j < r; ++j) {
          const long double angle = two_pi * j * k / (static_cast<long double>(r) * sets) +
                                    (copy_index ? second_turn : first_turn);
          // Sets follow each other, and within a set the legs 1 to r - 1; leg 0 is never rotated
          // and has no entry. For r = 4, set 2 and leg 3 the entry is number 2 * 3 + 2 = 8, at
          // double 32 of its copy.
          double* at = entries + copy_index * copy + (k * (r - 1) + j - 1) * 4;
          at[0] = at[1] = static_cast<double>(std::cos(angle));
          at[2] = -static_cast<double>(std::sin(angle)),
          at[3] = static_cast<double>(std::sin(angle));
        }
      }
    }
  }
};

// The order matters: the tests step through the kinds as integers from the first to the last, and
// kind_names is indexed by the same values. A new kind needs its name at the same position.
enum Kind {
  tw_ip_a,
  twcol_ip_a,
  tw_oop_a,
  twcol_oop_a,
  tw_ip_b,
  twcol_ip_b,
  tw_oop_b,
  twcol_oop_b
};
constexpr const char* kind_names[] = {"tw_ip_a", "twcol_ip_a", "tw_oop_a", "twcol_oop_a",
                                      "tw_ip_b", "twcol_ip_b", "tw_oop_b", "twcol_oop_b"};

// The T butterflies of a stage of length r T through one kind: legs T apart, butterflies next to
// each other; the twcol kinds one column at a time, each with its set.
std::vector<DftZ> run_kind(Kind kind, std::int32_t index, int r, std::int32_t sets,
                           const Table& table, const std::vector<DftZ>& input) {
  const Tables c;
  DftTwiddleLeaf leaf{};
  // Leg j of butterfly k is element k + j * sets, and its twiddle comes from set k, so the number
  // of butterflies, the leg stride and the number of sets are all the same here.
  leaf.twiddles = table.entries, leaf.radix = r, leaf.stride = sets, leaf.step = 1;
  leaf.count = sets;
  DftTwiddleLeafOop oop{};
  oop.twiddles = table.entries, oop.radix = r, oop.in_stride = sets, oop.in_step = 1;
  oop.out_stride = sets, oop.out_step = 1, oop.count = sets;
  // The out-of-place kinds write behind a guard element of -3, and `data` stays a copy of the
  // input that they must leave alone. The in-place kinds work on `data` and never touch `out`.
  std::vector<DftZ> data = input, out(input.size() + 1, DftZ{-3, -3});
  const bool in_place =
      kind == tw_ip_a || kind == twcol_ip_a || kind == tw_ip_b || kind == twcol_ip_b;
  switch (kind) {
    case tw_ip_a: EXPECT_EQ(c.a.tw_ip[index - 1](&leaf, data.data(), nullptr, 0), dft_ok); break;
    case tw_ip_b: EXPECT_EQ(c.b.tw_ip[index - 1](&leaf, data.data(), nullptr, 0), dft_ok); break;
    case tw_oop_a:
      EXPECT_EQ(c.a.tw_oop[index - 1](&oop, out.data() + 1, data.data(), nullptr, 0, 0), dft_ok);
      break;
    case tw_oop_b:
      EXPECT_EQ(c.b.tw_oop[index - 1](&oop, out.data() + 1, data.data(), nullptr, 0, 0), dft_ok);
      break;
    default:
      for (std::int32_t set = 0; set < sets; ++set) {
        // The status begins as an error, so a kind that none of the four branches handles fails
        // the check below rather than passing unrun.
        DftStatus status = dft_internal_error;
        if (kind == twcol_ip_a)
          status = c.a.twcol_ip[index - 1](&leaf, data.data(), nullptr, set, 1, set);
        if (kind == twcol_ip_b)
          status = c.b.twcol_ip[index - 1](&leaf, data.data(), nullptr, set, 1, set);
        if (kind == twcol_oop_a) {
          // The column number appears several times because butterfly `set` starts at element
          // `set` of both arrays and takes twiddle set `set`; the 1 is the count of columns for
          // this call.
          status = c.a.twcol_oop[index - 1](&oop, out.data() + 1, data.data(), nullptr, set, 1, set,
                                            set);
        }
        if (kind == twcol_oop_b) {
          status = c.b.twcol_oop[index - 1](&oop, out.data() + 1, data.data(), nullptr, set, 1, set,
                                            set);
        }
        EXPECT_EQ(status, dft_ok);
      }
  }
  if (in_place) return data;
  EXPECT_EQ(out[0].re, -3.0) << "written before the output";
  EXPECT_TRUE(std::memcmp(data.data(), input.data(), input.size() * sizeof(DftZ)) == 0);
  return {out.begin() + 1, out.end()};
}

std::vector<Radix> twiddled_radices() {
  std::vector<Radix> radices;
  for (std::int32_t index = 2; index <= 19; ++index) {
    // Only the in-place entry of set a decides, yet run_kind calls all eight kinds without looking
    // for null. A radix listed here therefore needs every kind built.
    if (Tables{}.a.tw_ip[index - 1] != nullptr) {
      radices.push_back({index, dft_engine_radices[index - 1]});
    }
  }
  return radices;
}

class TwiddledRadix : public testing::TestWithParam<Radix> {};

TEST_P(TwiddledRadix, RotateTheirLegsAndAgreeInEveryKind) {
  const auto [index, r] = GetParam();
  const std::int32_t sets = 3;
  const Table table(r, sets);
  const std::vector<DftZ> input = random_values(static_cast<std::size_t>(r) * sets, 11u * r);
  // One kind is checked against the long double transform, and the others then only have to match
  // its bits.
  const std::vector<DftZ> reference = run_kind(tw_ip_a, index, r, sets, table, input);
  for (std::int32_t b = 0; b < sets; ++b) {
    std::vector<DftZ> legs(r), outputs(r);
    for (int j = 0; j < r; ++j) {
      // The legs are rotated here in long double and rounded to double before the reference
      // transform, independently of the table. The tolerance has to cover that rounding as well as
      // the codelet's twiddle products.
      const long double angle = two_pi * j * b / (static_cast<long double>(r) * sets);
      const Long turned = Long(input[b + j * sets].re, input[b + j * sets].im) *
                          Long(std::cos(angle), std::sin(angle));
      legs[j] = {static_cast<double>(turned.real()), static_cast<double>(turned.imag())};
      outputs[j] = reference[b + j * sets];
    }
    expect_near_transform(legs, outputs, 4e-15 * r);
  }
  for (int kind = twcol_ip_a; kind <= twcol_oop_b; ++kind) {
    const std::vector<DftZ> result = run_kind(Kind(kind), index, r, sets, table, input);
    for (std::size_t at = 0; at < result.size(); ++at) {
      ASSERT_TRUE(same_bits(result[at], reference[at])) << kind_names[kind] << ", element " << at;
    }
  }
}

// With the second copy turned, a kind's outputs follow the copy that each of its legs reads; an
// impulse on one leg shows which.
TEST_P(TwiddledRadix, ReadTheLegsOfADoubledTableFromTheirCopies) {
  const auto [index, r] = GetParam();
  // Legs of group A; the kinds that read them from the second copy.
  struct Doubled {
    int radix;
    std::vector<int> group_a;
    std::vector<Kind> a_second;
  };
  // The legs 4, 8, ... 60. Radix 32 shares the list: the leg loop ends at r - 1, so the entries
  // from 32 on are never looked up for it.
  const std::vector<int> fours = [] {
    std::vector<int> legs;
    for (int leg = 4; leg < 64; leg += 4) legs.push_back(leg);
    return legs;
  }();
  const Doubled doubled[] = {
      {6, {3}, {tw_ip_a, twcol_ip_a, tw_oop_a, twcol_oop_a, twcol_ip_b, twcol_oop_b}},
      {9, {1, 2}, {tw_oop_a, tw_oop_b}},
      {13, {1, 5, 8, 12}, {tw_ip_b, twcol_oop_b}},
      {15, {3, 6, 9, 12}, {twcol_ip_a, tw_oop_a, twcol_oop_a, twcol_ip_b, tw_oop_b}},
      {25, {1, 2, 3, 4}, {tw_ip_a, tw_oop_a, twcol_ip_b, tw_oop_b, twcol_oop_b}},
      {32, fours, {tw_ip_a, tw_oop_a, twcol_oop_b}},
      {64, fours, {twcol_ip_a, twcol_ip_b}},
  };
  const Doubled* table = nullptr;
  for (const Doubled& d : doubled) table = d.radix == r ? &d : table;
  if (table == nullptr) GTEST_SKIP() << "one copy";
  const std::int32_t sets = 2;
  // The extra half radian tells the copies apart. In `same` and in `both_turned` the two copies
  // are equal, so tw_ip_a gives the right reference from them whichever copy it reads; only
  // `turned` makes the choice visible.
  const Table same(r, sets), turned(r, sets, 0.5), both_turned(r, sets, 0.5, 0.5);
  const std::vector<int>& group_a = table->group_a;
  const std::vector<Kind>& a_second = table->a_second;
  for (int kind = tw_ip_a; kind <= twcol_oop_b; ++kind) {
    const bool reads_a_second =
        std::find(a_second.begin(), a_second.end(), Kind(kind)) != a_second.end();
    for (int leg = 1; leg < r; ++leg) {
      std::vector<DftZ> impulse(static_cast<std::size_t>(r) * sets);
      // The impulse goes into butterfly 1, whose set has real rotations, and not into butterfly 0,
      // whose angles are all zero before the turn.
      impulse[1 + leg * sets] = {1, 0};
      const bool in_a = std::find(group_a.begin(), group_a.end(), leg) != group_a.end();
      const std::vector<DftZ> result = run_kind(Kind(kind), index, r, sets, turned, impulse);
      const std::vector<DftZ> first = run_kind(tw_ip_a, index, r, sets, same, impulse);
      const std::vector<DftZ> second = run_kind(tw_ip_a, index, r, sets, both_turned, impulse);
      // A kind reads group A from one copy and the remaining legs from the other, so a leg uses
      // the second copy when both answers are yes or both are no. For radix 6, tw_ip_a takes leg 3
      // from the second copy and the rest from the first; tw_oop_b does the reverse.
      const bool reads_second = in_a == reads_a_second;
      // Output 0 of the butterfly is the plain sum of the rotated legs, so with an impulse it
      // equals the twiddle that was read. One output is enough to tell the copies apart.
      EXPECT_TRUE(same_bits(result[1], (reads_second ? second : first)[1]))
          << kind_names[kind] << ", leg " << leg;
    }
  }
}

TEST_P(TwiddledRadix, TouchNothingForCountsBelowOne) {
  const auto [index, r] = GetParam();
  const Tables c;
  DftTwiddleLeaf leaf{};
  DftTwiddleLeafOop oop{};
  for (const std::int32_t count : {0, -1, INT32_MIN}) {
    // The whole-leaf kinds take their count from the leaf, so the bad count goes there.
    leaf.count = oop.count = count;
    EXPECT_EQ(c.a.tw_ip[index - 1](&leaf, nullptr, nullptr, 0), dft_ok);
    EXPECT_EQ(c.b.tw_oop[index - 1](&oop, nullptr, nullptr, nullptr, 0, 0), dft_ok);
    // The column kinds take a count argument. The leaf now holds a valid 4, so they return early
    // only if they obey the argument and not the leaf.
    leaf.count = oop.count = 4;
    EXPECT_EQ(c.b.twcol_ip[index - 1](&leaf, nullptr, nullptr, 0, count, 0), dft_ok);
    EXPECT_EQ(c.a.twcol_oop[index - 1](&oop, nullptr, nullptr, nullptr, 0, count, 0, 0), dft_ok);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, TwiddledRadix, testing::ValuesIn(twiddled_radices()),
                         [](const auto& info) { return "r" + std::to_string(info.param.radix); });

TEST(TwiddleSelectors, InstallTheirKindsCodeletOrRefuseTheRadix) {
  const Tables c;
  DftTwiddleLeafOop leaf{};
  leaf.radix = 4;
  ASSERT_EQ(v4::zor_dft_node_select_tw_oop_b_bwd_z(&leaf), dft_ok);
  EXPECT_EQ(leaf.radix_index, 3);
  EXPECT_EQ(leaf.codelet.butterfly, c.a.tw_oop[3 - 1]);
  ASSERT_EQ(v4::zor_dft_node_select_twcol_oop_b_bwd_z(&leaf), dft_ok);
  EXPECT_EQ(leaf.codelet.column, c.b.twcol_oop[3 - 1]);
  leaf.radix = 12;
  ASSERT_EQ(v4::zor_dft_node_select_twcol_oop_a_bwd_z(&leaf), dft_ok);
  EXPECT_EQ(leaf.radix_index, 11);
  EXPECT_EQ(leaf.codelet.column, c.a.twcol_oop[11 - 1]);
  leaf.radix = 2;  // the forward codelet serves both directions
  ASSERT_EQ(v4::zor_dft_node_select_twcol_oop_b_bwd_z(&leaf), dft_ok);
  EXPECT_EQ(leaf.radix_index, 1);
  EXPECT_EQ(leaf.codelet.column, v4::forward_codelets[1].twcol_oop[0]);
  for (const std::int32_t radix : {0, 1, 17, 21, 33, 63, 65, -4, INT32_MIN}) {
    // Both fields start with values a refusal can be told by: the index must drop from 9 to 0,
    // while the codelet already installed must stay as it was.
    leaf.radix = radix, leaf.radix_index = 9;
    leaf.codelet.butterfly = c.a.tw_oop[3 - 1];
    EXPECT_EQ(v4::zor_dft_node_select_tw_oop_a_bwd_z(&leaf), dft_internal_error) << radix;
    EXPECT_EQ(leaf.radix_index, 0);
    EXPECT_EQ(leaf.codelet.butterfly, c.a.tw_oop[3 - 1]);
  }
  // Up to 16 the index is the radix less one. Beyond that the radices have gaps and simply
  // continue the count, so 20 follows 16 as index 16 and 64 ends the list at 19.
  for (const auto [radix, index] : {std::pair{20, 16}, {25, 17}, {32, 18}, {64, 19}, {16, 15}}) {
    EXPECT_EQ(v4::zor_dft_node_twiddle_radix_index(radix), index);
  }
}

// Every radix but 64, whose sums are free, from the steps of its butterfly: the twiddle product,
// the sums in their groupings, each turn by i an exchange of the lanes and one sign.
C twiddle_model(C v, const double* entry) {
  // The minus sign of the real part is already in entry[2], so both lanes are sums. For an exact
  // quarter turn the entry is (0, 0, -1, 1), and 3 + 4i becomes -4 + 3i.
  return {entry[0] * v.re + entry[2] * v.im, entry[1] * v.im + entry[3] * v.re};
}
C turn_model(C v) { return {-v.im, v.re}; }

std::vector<C> seven_model(const std::vector<C>& t) {
  const double c1 = 0.6234898018587335, g2 = 0.2225209339563144, g3 = 0.9009688679024191;
  const double s1 = 0.7818314824680298, s2 = 0.9749279121818236, s3 = 0.4338837391175581;
  // d2 and d3 are taken the other way round from m1, which is why b1 subtracts them. The negative
  // cosines are likewise stored as magnitudes, g2 and g3, and subtracted.
  const C p1 = t[1] + t[6], m1 = t[1] - t[6], p2 = t[2] + t[5], d2 = t[5] - t[2];
  const C p3 = t[3] + t[4], d3 = t[4] - t[3];
  // a1 gathers its cosine terms before t[0] joins, whereas a2 and a3 start from t[0]. The
  // coefficients follow j k modulo 7: for a2 and leg 3, 6 mirrors 1, so c1 multiplies p3.
  const C a1 = t[0] + ((c1 * p1 - g2 * p2) - g3 * p3);
  const C a2 = ((t[0] - g2 * p1) - g3 * p2) + c1 * p3;
  const C a3 = ((t[0] - g3 * p1) + c1 * p2) - g2 * p3;
  const C b1 = turn_model((s1 * m1 - s2 * d2) - s3 * d3);
  const C b2 = turn_model(s2 * m1 + (s3 * d2 + s1 * d3));
  const C b3 = turn_model((s3 * m1 + s1 * d2) - s2 * d3);
  return {p1 + (p2 + (t[0] + p3)), a1 + b1, a2 + b2, a3 + b3, a3 - b3, a2 - b2, a1 - b1};
}

std::vector<C> ten_model(const std::vector<C>& t) {
  const double c1 = 0.30901699437494745, c2 = 0.8090169943749475;
  const double s1 = 0.9510565162951535, s2 = 0.5877852522924731;
  C a[5], b[5];
  // Legs five apart differ by a factor of +1 for even outputs and -1 for odd ones. The sums thus
  // give the even outputs through a 5-point transform, the differences the odd ones, and no
  // twiddle is needed between the steps.
  for (int j = 0; j < 5; ++j) a[j] = t[j] + t[j + 5], b[j] = t[j] - t[j + 5];
  std::vector<C> x(10);
  {
    const C p1 = a[1] + a[4], p2 = a[2] + a[3], m1 = a[1] - a[4], m2 = a[2] - a[3];
    const C a1 = (a[0] + c1 * p1) - c2 * p2, a2 = (a[0] - c2 * p1) + c1 * p2;
    const C b1 = turn_model(s1 * m1 + s2 * m2), b2 = turn_model(s2 * m1 - s1 * m2);
    x[0] = a[0] + (p1 + p2), x[2] = a1 + b1, x[8] = a1 - b1, x[4] = a2 + b2, x[6] = a2 - b2;
  }
  // (b_0, -b_1, b_2, -b_3, b_4) in the root-five form, to X_((2q + 5) mod 10).
  const C p1 = b[4] - b[1], p2 = b[2] - b[3], m1 = -(b[1] + b[4]), m2 = b[2] + b[3];
  // Here the two cosines are split into their mean, -1/4, and their half difference, so each sum
  // is multiplied once. The even outputs above use the cosines directly; the two forms round
  // differently and cannot be exchanged.
  const C h = b[0] - 0.25 * (p1 + p2), d = 0.5590169943749475 * (p1 - p2);
  const C a1 = h + d, a2 = h - d;
  const C b1 = turn_model(s1 * m1 + s2 * m2), b2 = turn_model(s2 * m1 - s1 * m2);
  x[5] = b[0] + (p1 + p2), x[7] = a1 + b1, x[3] = a1 - b1, x[9] = a2 + b2, x[1] = a2 - b2;
  return x;
}

// The 3-point kernel, its half as u_0 + s (-1/2) or u_0 - s (1/2); radix 4 by its two steps.
std::vector<C> three_model(C u0, C u1, C u2, bool subtracted_half = false) {
  const C s = u1 + u2, d = u1 - u2;
  const C m = subtracted_half ? u0 - 0.5 * s : u0 + -0.5 * s;
  const C z = turn_model(0.8660254037844386 * d);
  // An impulse on u1 gives s = d = 1, m = -0.5 and z = 0.866i, hence the outputs 1, -0.5 + 0.866i
  // and -0.5 - 0.866i: the backward sign, with +i on output 1.
  return {u0 + s, m + z, m - z};
}

std::vector<C> four_model(const std::vector<C>& t) {
  const C a = t[0] + t[2], b = t[0] - t[2], s = t[1] + t[3], e = turn_model(t[1] - t[3]);
  return {a + s, b + e, a - s, b - e};
}

std::vector<C> five_model(const std::vector<C>& t) {
  const double c1 = 0.30901699437494745, g = 0.8090169943749475;
  const double s1 = 0.9510565162951535, s2 = 0.5877852522924731;
  // As in radix 7, the second difference is reversed and then subtracted in b1. The two cosine
  // sums also associate differently: a1 adds t[0] last, a2 first.
  const C p1 = t[1] + t[4], m1 = t[1] - t[4], p2 = t[2] + t[3], d = t[3] - t[2];
  const C a1 = t[0] + (c1 * p1 - g * p2), a2 = c1 * p2 + (t[0] - g * p1);
  const C b1 = turn_model(s1 * m1 - s2 * d), b2 = turn_model(s2 * m1 + s1 * d);
  return {p1 + (t[0] + p2), a1 + b1, a2 + b2, a2 - b2, a1 - b1};
}

// Radix 6: 3-point transforms of (t0, t2, t4) and (t3, t5, t1) with -i (sqrt 3 / 2) d.
std::vector<C> six_model(const std::vector<C>& t) {
  const double r = 0.8660254037844386;
  const C se = t[2] + t[4], e0 = t[0] + se, me = t[0] - 0.5 * se, de = t[2] - t[4];
  const C so = t[5] + t[1], o0 = t[3] + so, mo = t[3] - 0.5 * so, dd = t[5] - t[1];
  const C qe = -turn_model(r * de), qo = -turn_model(r * dd);
  const C e1 = me - qe, e2 = me + qe, o1 = mo - qo, o2 = qo + mo;
  // Output k is entry k mod 3 of the first transform, plus that of the second for even k and minus
  // it for odd k. Output 4 is thus e1 + o1, and no twiddles are needed.
  return {e0 + o0, e1 - o1, e2 + o2, e0 - o0, e1 + o1, e2 - o2};
}

std::vector<C> eight_model(const std::vector<C>& t) {
  const double c = 0.7071067811865476;
  // The inner roots use the table's own layout, (cos, cos, -sin, sin), so that they go through the
  // same product and rounding as the leg twiddles. They are the eighth root and its cube.
  const double root1[4] = {c, c, -c, c}, root3[4] = {-c, -c, -c, c};
  C a[4], b[4];
  for (int j = 0; j < 4; ++j) a[j] = t[j] + t[j + 4], b[j] = t[j] - t[j + 4];
  const C e = b[0] + turn_model(b[2]), f = b[0] - turn_model(b[2]);
  const C u1 = twiddle_model(b[1], root1), u3 = twiddle_model(b[3], root3);
  const C s = u1 + u3, v = u1 - u3;
  return {(a[0] + a[2]) + (a[1] + a[3]),           s + e,
          (a[0] - a[2]) + turn_model(a[1] - a[3]), turn_model(v) + f,
          (a[0] + a[2]) - (a[1] + a[3]),           e - s,
          (a[0] - a[2]) - turn_model(a[1] - a[3]), f - turn_model(v)};
}

// Radix 9: 3 x 3 with w_9, w_9^2, w_9^2 and w_9^4 inside, the halves added, then subtracted.
std::vector<C> nine_model(const std::vector<C>& t) {
  const double w1[4] = {0.766044443118978, 0.766044443118978, -0.6427876096865394,
                        0.6427876096865394};
  const double w2[4] = {0.17364817766693036, 0.17364817766693036, -0.984807753012208,
                        0.984807753012208};
  const double w4[4] = {-0.9396926207859084, -0.9396926207859084, -0.3420201433256687,
                        0.3420201433256687};
  // y[n][q] is rotated by w_9 to the power n q, which leaves row 0 and column 0 alone: y[2][2]
  // takes the fourth power. The second step then runs across n, and its results are three apart.
  std::vector<C> y[3];
  for (int n = 0; n < 3; ++n) y[n] = three_model(t[n], t[n + 3], t[n + 6]);
  y[1][1] = twiddle_model(y[1][1], w1), y[1][2] = twiddle_model(y[1][2], w2);
  y[2][1] = twiddle_model(y[2][1], w2), y[2][2] = twiddle_model(y[2][2], w4);
  std::vector<C> x(9);
  for (int q = 0; q < 3; ++q) {
    const std::vector<C> z = three_model(y[0][q], y[1][q], y[2][q], true);
    x[q] = z[0], x[q + 3] = z[1], x[q + 6] = z[2];
  }
  return x;
}

std::vector<C> eleven_model(const std::vector<C>& t) {
  // Magnitudes indexed by the folded product q from 1 to 5; slot 0 is filler. The cosine is
  // negative from q = 3 on, which the loop handles by subtracting, and the sines are positive over
  // this range.
  const double cosine[6] = {0,
                            0.8412535328311812,
                            0.41541501300188644,
                            0.14231483827328514,
                            0.6548607339452851,
                            0.9594929736144974};
  const double sine[6] = {0,
                          0.5406408174555976,
                          0.9096319953545183,
                          0.9898214418809327,
                          0.7557495743542583,
                          0.28173255684142967};
  C p[6], m[6];
  for (int j = 1; j <= 5; ++j) p[j] = t[j] + t[11 - j], m[j] = t[j] - t[11 - j];
  std::vector<C> x(11);
  x[0] = t[0];
  for (int j = 1; j <= 5; ++j) x[0] = x[0] + p[j];
  for (int k = 1; k <= 5; ++k) {
    C a = t[0], b{};
    for (int j = 1; j <= 5; ++j) {
      // The product is folded at the middle, since the cosine is the same for r and 11 - r and the
      // sine changes sign. For k = 3 and j = 3, r = 9 and q = 2: the cosine term is added and the
      // sine term subtracted.
      const int r = j * k % 11, q = r <= 5 ? r : 11 - r;
      a = q <= 2 ? a + cosine[q] * p[j] : a - cosine[q] * p[j];
      const C term = sine[q] * m[j];
      // The first term is assigned, not added to zero, because 0 + -0 is +0 and the sign of a zero
      // would be lost.
      b = j == 1 ? (r <= 5 ? term : -term) : (r <= 5 ? b + term : b - term);
    }
    x[k] = a + turn_model(b), x[11 - k] = a - turn_model(b);
  }
  return x;
}

// Radix 12: 4-point transforms with root -i over the groups (4g + 3n) mod 12, then 3-point ones.
std::vector<C> twelve_model(const std::vector<C>& t) {
  std::vector<C> z[3];
  for (int g = 0; g < 3; ++g) {
    C y[4];
    // Group 1 reads legs 4, 7, 10 and 1. With outputs numbered 4p + 3q, leg n contributes 9 n q /
    // 12 of a turn, which is -n q / 4 up to whole turns; that is why the 4-point root is -i
    // although the transform is backward.
    for (int n = 0; n < 4; ++n) y[n] = t[(4 * g + 3 * n) % 12];
    const C e0 = y[0] + y[2], e1 = y[0] - y[2], f0 = y[1] + y[3];
    const C minus_turned = -turn_model(y[1] - y[3]);
    z[g] = {e0 + f0, e1 + minus_turned, e0 - f0, e1 - minus_turned};
  }
  std::vector<C> x(12);
  for (int q = 0; q < 4; ++q) {
    const std::vector<C> y = three_model(z[0][q], z[1][q], z[2][q]);
    x[3 * q % 12] = y[0], x[(4 + 3 * q) % 12] = y[1], x[(8 + 3 * q) % 12] = y[2];
  }
  return x;
}

// Radix 14: pairs (2m, 2m + 7), 7-point transforms of their sums and differences whose zero
// outputs and first cosine sums take u_0 each in their own place, outputs 8k and 8k + 7 mod 14.
std::vector<C> seven_of_fourteen(const C* u, bool sums) {
  const double g1 = 0.6234898018587335, g2 = 0.2225209339563144, g3 = 0.9009688679024191;
  const double w1 = 0.7818314824680298, w2 = 0.9749279121818236, w3 = 0.4338837391175581;
  const C s1 = u[1] + u[6], s2 = u[2] + u[5], s3 = u[3] + u[4];
  const C d1 = u[1] - u[6], d2 = u[5] - u[2], d3 = u[4] - u[3];
  const C y0 = sums ? ((s2 + s3) + s1) + u[0] : ((u[0] + s3) + s2) + s1;
  const C k1 =
      sums ? ((u[0] + g1 * s1) - g2 * s2) - g3 * s3 : u[0] + ((g1 * s1 - g2 * s2) - g3 * s3);
  const C k2 = ((u[0] - g2 * s1) - g3 * s2) + g1 * s3;
  const C k3 = ((u[0] - g3 * s1) + g1 * s2) - g2 * s3;
  const C q1 = turn_model((w1 * d1 - w2 * d2) - w3 * d3);
  const C q2 = turn_model(w2 * d1 + (w3 * d2 + w1 * d3));
  const C q3 = turn_model((w3 * d1 + w1 * d2) - w2 * d3);
  return {y0, k1 + q1, k2 + q2, k3 + q3, k3 - q3, k2 - q2, k1 - q1};
}

std::vector<C> fourteen_model(const std::vector<C>& t) {
  C a[7], b[7];
  for (int m = 0; m < 7; ++m)
    a[m] = t[2 * m] + t[(2 * m + 7) % 14], b[m] = t[2 * m] - t[(2 * m + 7) % 14];
  const std::vector<C> ya = seven_of_fourteen(a, true), yb = seven_of_fourteen(b, false);
  std::vector<C> x(14);
  // The transform of the sums fills the even outputs and that of the differences the odd ones,
  // with no twiddles. For k = 3 they go to 24 mod 14 = 10 and 31 mod 14 = 3, both 3 modulo 7.
  for (int k = 0; k < 7; ++k) x[8 * k % 14] = ya[k], x[(7 + 8 * k) % 14] = yb[k];
  return x;
}

// Radix 15: 3-point transforms of (3m, 3m + 5, 3m + 10), 5-point ones across with -sqrt(5)/4
// stored negated, output (10 k1 + 6 k2) mod 15.
std::vector<C> fifteen_model(const std::vector<C>& t) {
  C f[3][5];
  for (int m = 0; m < 5; ++m) {
    const C y0 = t[3 * m], y1 = t[(3 * m + 5) % 15], y2 = t[(3 * m + 10) % 15];
    const C h = y0 - 0.5 * (y1 + y2), e = turn_model(0.8660254037844386 * (y1 - y2));
    f[0][m] = y0 + (y1 + y2), f[1][m] = h + e, f[2][m] = h - e;
  }
  std::vector<C> x(15);
  for (int k1 = 0; k1 < 3; ++k1) {
    const C* z = f[k1];
    const C s1 = z[1] + z[4], s2 = z[2] + z[3], d1 = z[1] - z[4], d2 = z[2] - z[3];
    const C base = z[0] - 0.25 * (s1 + s2), g = -0.5590169943749475 * (s1 - s2);
    const C k_1 = base - g, k_2 = base + g;
    const C q1 = turn_model(0.9510565162951535 * d1 + 0.5877852522924731 * d2);
    const C q2 = turn_model(0.5877852522924731 * d1 - 0.9510565162951535 * d2);
    const C y[5] = {z[0] + (s1 + s2), k_1 + q1, k_2 + q2, k_2 - q2, k_1 - q1};
    // The output number leaves remainder k1 modulo 3 and k2 modulo 5: k1 = 2 and k2 = 4 give 44
    // mod 15 = 14. This numbering, with the leg numbering above, makes all twiddles between the
    // steps vanish.
    for (int k2 = 0; k2 < 5; ++k2) x[(10 * k1 + 6 * k2) % 15] = y[k2];
  }
  return x;
}

// Radix 16: radix-2 passes at distance 8 and 4, the differences rotated in pairs, every output
// pair E +- i F formed last.
std::vector<C> sixteen_model(const std::vector<C>& t) {
  const double g = 0.7071067811865476, c1 = 0.9238795325112867, s1 = 0.3826834323650898;
  C s[8], d[8], u[4], v[4];
  for (int j = 0; j < 8; ++j) s[j] = t[j] + t[j + 8], d[j] = t[j] - t[j + 8];
  for (int j = 0; j < 4; ++j) u[j] = s[j] + s[j + 4], v[j] = s[j] - s[j + 4];
  std::vector<C> x(16);
  const auto pair = [&x](int k, C e, C f) {
    x[k] = e + turn_model(f), x[16 - k] = e - turn_model(f);
  };
  x[0] = (u[0] + u[2]) + (u[1] + u[3]), x[8] = (u[0] + u[2]) - (u[1] + u[3]);
  pair(4, u[0] - u[2], u[1] - u[3]);
  // Each v is multiplied by g before the sum and the difference are taken, so h1 and h3 are
  // rounded once and shared by p and q.
  const C h1 = g * v[1], h3 = g * v[3];
  const C p_plus = v[0] + (h1 - h3), p_minus = v[0] - (h1 - h3);
  const C q_plus = v[2] + (h1 + h3), q_minus = v[2] - (h1 + h3);
  pair(2, p_plus, q_plus);
  x[10] = p_minus + turn_model(q_minus), x[6] = p_minus - turn_model(q_minus);
  const C alpha0 = d[0], beta0 = d[4];
  const C alpha2 = g * d[2] - g * d[6], beta2 = g * d[2] + g * d[6];
  // alpha1 + i beta1 is (d[1] + i d[5]) times c1 + i s1, written out with real factors. The halves
  // stay apart so that the turn by i happens only once, in the final pair; index 3 does the same
  // with the two factors exchanged.
  const C alpha1 = c1 * d[1] - s1 * d[5], beta1 = s1 * d[1] + c1 * d[5];
  const C alpha3 = s1 * d[3] - c1 * d[7], beta3 = c1 * d[3] + s1 * d[7];
  pair(1, (alpha0 + alpha2) + (alpha1 + alpha3), (beta0 + beta2) + (beta1 + beta3));
  const C e9 = (alpha0 + alpha2) - (alpha1 + alpha3), f9 = (beta0 + beta2) - (beta1 + beta3);
  x[9] = e9 + turn_model(f9), x[7] = e9 - turn_model(f9);
  pair(5, (alpha0 - alpha2) - (beta1 - beta3), (beta0 - beta2) + (alpha1 - alpha3));
  const C e13 = (alpha0 - alpha2) + (beta1 - beta3), f13 = (beta0 - beta2) - (alpha1 - alpha3);
  x[13] = e13 + turn_model(f13), x[3] = e13 - turn_model(f13);
  return x;
}

// Radix 20: 4-point steps on legs (5 m1 + 4 m2) mod 20, 5-point ones across, the first two with
// their zero output and first cosine sum associated the other way, output (5 k1 + 16 k2) mod 20.
std::vector<C> twenty_model(const std::vector<C>& t) {
  const double c1 = 0.30901699437494745, c2 = 0.8090169943749475;
  const double s1 = 0.9510565162951535, s2 = 0.5877852522924731;
  C b[5][4];
  for (int m2 = 0; m2 < 5; ++m2) {
    C a[4];
    // Leg and output numbers are both folded modulo 20 so that the 4-point and 5-point steps need
    // no twiddles between them. Output 5 k1 + 16 k2 has remainder k1 modulo 4 and k2 modulo 5: 3
    // and 2 give 47 mod 20 = 7.
    for (int m1 = 0; m1 < 4; ++m1) a[m1] = t[(5 * m1 + 4 * m2) % 20];
    const C u = a[0] + a[2], v = a[0] - a[2], p = a[1] + a[3], q = a[1] - a[3];
    b[m2][0] = u + p, b[m2][1] = v + turn_model(q), b[m2][2] = u - p, b[m2][3] = v - turn_model(q);
  }
  std::vector<C> x(20);
  for (int k1 = 0; k1 < 4; ++k1) {
    C c[5];
    for (int m2 = 0; m2 < 5; ++m2) c[m2] = b[m2][k1];
    const C g = c[1] + c[4], h = c[2] + c[3], e1 = c[1] - c[4], e2 = c[2] - c[3];
    const C y0 = k1 < 2 ? (g + h) + c[0] : (c[0] + h) + g;
    const C a1 = k1 < 2 ? (c[0] + c1 * g) - c2 * h : c[0] + (c1 * g - c2 * h);
    const C a2 = (c[0] - c2 * g) + c1 * h;
    const C b1 = turn_model(s1 * e1 + s2 * e2), b2 = turn_model(s2 * e1 - s1 * e2);
    const C y[5] = {y0, a1 + b1, a2 + b2, a2 - b2, a1 - b1};
    for (int k2 = 0; k2 < 5; ++k2) x[(5 * k1 + 16 * k2) % 20] = y[k2];
  }
  return x;
}

// Radix 25: 5 x 5 in time, the parts A and B of each 5-point transform kept apart; columns 1 and
// 2 rotated, columns 4 and 3 read from the same sums one frequency on.
struct FiveParts {
  // Outputs 1 and 4 of the transform are a1 plus and minus i b1, outputs 2 and 3 likewise a2 and
  // b2. Callers join them after further real steps, so no turn by i is made here.
  C y0, a1, a2, b1, b2;
};

FiveParts five_parts_model(C y0, C y1, C y2, C y3, C y4) {
  const C p1 = y1 + y4, m1 = y1 - y4, p2 = y2 + y3, m2 = y2 - y3, sum = p1 + p2;
  const C h = y0 - 0.25 * sum, n = 0.5590169943749475 * (p1 - p2);
  return {y0 + sum, h + n, h - n, 0.9510565162951535 * m1 + 0.5877852522924731 * m2,
          0.5877852522924731 * m1 - 0.9510565162951535 * m2};
}

std::vector<C> twenty_five_model(const std::vector<C>& t) {
  // cos and sin of 2 pi n / 25 for n = 0 ... 8, where used.
  const double cosine[9] = {1,
                            0.9685831611286311,
                            0.8763066800438636,
                            0.7289686274214116,
                            0.5358267949789967,
                            0,
                            0.06279051952931337,
                            0,
                            -0.42577929156507266};
  const double sine[9] = {0,
                          0.2486898871648548,
                          0.48175367410171527,
                          0.6845471059286887,
                          0.8443279255020151,
                          0,
                          0.9980267284282716,
                          0,
                          0.9048270524660196};
  FiveParts first[5];
  for (int g = 0; g < 5; ++g) {
    first[g] = five_parts_model(t[g], t[g + 5], t[g + 10], t[g + 15], t[g + 20]);
  }
  std::vector<C> x(25);
  const auto pair = [&x](int k, int other, C e, C f) {
    x[k] = e + turn_model(f), x[other] = e - turn_model(f);
  };
  const FiveParts column =
      five_parts_model(first[0].y0, first[1].y0, first[2].y0, first[3].y0, first[4].y0);
  x[0] = column.y0;
  pair(5, 20, column.a1, column.b1);
  pair(10, 15, column.a2, column.b2);
  for (int m = 1; m <= 2; ++m) {
    C r[5], im[5];
    for (int g = 0; g < 5; ++g) {
      const C a = m == 1 ? first[g].a1 : first[g].a2, b = m == 1 ? first[g].b1 : first[g].b2;
      // Group 0 has no rotation. Multiplying by 1 and 0 instead would add a zero product, which
      // can change the sign of a zero result.
      if (g == 0) {
        r[g] = a, im[g] = b;
      } else {
        const int n = g * m;
        r[g] = cosine[n] * a - sine[n] * b, im[g] = sine[n] * a + cosine[n] * b;
      }
    }
    const FiveParts fr = five_parts_model(r[0], r[1], r[2], r[3], r[4]);
    const FiveParts fi = five_parts_model(im[0], im[1], im[2], im[3], im[4]);
    pair(m, 25 - m, fr.y0, fi.y0);
    for (int q = 1; q <= 2; ++q) {
      const C ar = q == 1 ? fr.a1 : fr.a2, br = q == 1 ? fr.b1 : fr.b2;
      const C ai = q == 1 ? fi.a1 : fi.a2, bi = q == 1 ? fi.b1 : fi.b2;
      // Both transforms are complex, so i times fi's own turned part comes back as a real -1:
      // hence ar - bi and ai + br. The next line takes the frequency with the opposite sign. For m
      // = 1 and q = 2 the two lines fill outputs 11 and 14, then 16 and 9.
      pair(m + 5 * q, 25 - m - 5 * q, ar - bi, ai + br);
      pair(m + 25 - 5 * q, 5 * q - m, ar + bi, ai - br);
    }
  }
  return x;
}

// Radix 32: the multiples of 4 by an 8-point step; the other legs folded with their mirrors into
// three groups of eight whose partial transforms come out of plane rotations; radix-2 joins.
std::vector<C> thirty_two_model(const std::vector<C>& t) {
  const double h = 0.7071067811865476;
  const auto four = [](C a0, C a1, C a2, C a3, C* out) {
    const C u = a0 + a2, v = a0 - a2, p = a1 + a3, r = a1 - a3;
    out[0] = u + p, out[1] = v + turn_model(r), out[2] = u - p, out[3] = v - turn_model(r);
  };
  C u[4], e[4], v[4];
  for (int m = 0; m < 4; ++m) u[m] = t[4 * m] + t[4 * m + 16], e[m] = t[4 * m] - t[4 * m + 16];
  // The differences are rotated by the eighth roots before their 4-point step. Index 2 is a bare
  // turn by i and index 3 has a negative cosine, so only indices 1 and 3 cost products.
  v[0] = e[0], v[1] = h * e[1] + turn_model(h * e[1]), v[2] = turn_model(e[2]);
  v[3] = -h * e[3] + turn_model(h * e[3]);
  C fu[4], fv[4], f[8];
  four(u[0], u[1], u[2], u[3], fu), four(v[0], v[1], v[2], v[3], fv);
  for (int q = 0; q < 4; ++q) f[2 * q] = fu[q], f[2 * q + 1] = fv[q];
  C s[16], d[16];
  for (int l = 1; l < 16; ++l) s[l] = t[l] + t[32 - l], d[l] = t[l] - t[32 - l];
  // cos and sin of n pi / 16 for n = 0 ... 9.
  const double cosine[10] = {
      1, 0.9807852804032304,  0.9238795325112867, 0.8314696123025452, h, 0, 0.3826834323650898, 0,
      0, -0.19509032201612828};
  const double sine[10] = {
      0, 0.19509032201612828, 0.3826834323650898, 0.5555702330196022, h, 0, 0.9238795325112867, 0,
      0, 0.9807852804032304};
  C z[4][8];  // z[g][k]: Z_k for k < 4, Z'_(k - 4) beyond
  for (int g = 1; g <= 3; ++g) {
    const C s1 = s[g] + s[16 - g], s2 = s[8 - g] + s[8 + g];
    const C s3 = s[g] - s[16 - g], s4 = s[8 + g] - s[8 - g];
    const C d1 = turn_model(d[g] - d[16 - g]), d2 = turn_model(d[8 + g] - d[8 - g]);
    const C d3 = turn_model(d[g] + d[16 - g]), d4 = turn_model(d[8 - g] + d[8 + g]);
    z[g][0] = s1 + s2, z[g][4] = d1 + d2;
    // Slot 0 of p and q is empty because k = 0 needs no rotation; its two values have just been
    // stored. Group 2 at k = 3 turns by n = 6, with the cosine 0.3827 and the sine 0.9239.
    const C p[4] = {{}, s3 + d4, s1 - s2, s3 - d4}, q[4] = {{}, d3 - s4, d1 - d2, d3 + s4};
    for (int k = 1; k <= 3; ++k) {
      const int n = g * k;
      z[g][k] = cosine[n] * p[k] + sine[n] * q[k];
      z[g][4 + k] = -sine[n] * p[k] + cosine[n] * q[k];
    }
  }
  C big_p[16], big_g[8], big_q[16];
  for (int k = 0; k < 4; ++k) {
    big_p[k] = z[1][k], big_p[k + 8] = z[1][4 + k];
    big_g[k] = z[2][k], big_g[k + 4] = z[2][4 + k];
    big_q[k] = z[3][k], big_q[k + 8] = -z[3][4 + k];
  }
  C o[16], even[16];
  for (int k = 0; k < 4; ++k) {
    o[k] = big_p[k] + big_q[k], o[k + 8] = big_p[k + 8] + big_q[k + 8];
    // Outputs k + 4 and k + 12 come from the differences of groups 1 and 3. The factor h is
    // applied to each term before they are joined, as in the codelet's rounding.
    const C delta = big_p[k] - big_q[k], delta2 = big_p[k + 8] - big_q[k + 8];
    o[k + 4] = h * delta + h * delta2, o[k + 12] = h * delta2 - h * delta;
  }
  // Multiples of 4 repeat after 8 outputs, while the legs of group 2 change sign there, so f is
  // used twice and big_g with both signs. In the same way the odd legs in `o` change sign after 16
  // outputs, which gives the last join.
  for (int k = 0; k < 8; ++k) even[k] = f[k] + big_g[k], even[k + 8] = f[k] - big_g[k];
  std::vector<C> x(32);
  for (int k = 0; k < 16; ++k) x[k] = even[k] + o[k], x[k + 16] = even[k] - o[k];
  return x;
}

// A radix without a case falls to the 32-leg model, which reads t[0] to t[31]. A new radix
// therefore needs its own case before the tests hand it over.
std::vector<C> butterfly_model(int r, const std::vector<C>& t) {
  switch (r) {
    case 3: return three_model(t[0], t[1], t[2]);
    case 4: return four_model(t);
    case 5: return five_model(t);
    case 6: return six_model(t);
    case 7: return seven_model(t);
    case 8: return eight_model(t);
    case 9: return nine_model(t);
    case 11: return eleven_model(t);
    case 12: return twelve_model(t);
    case 10: return ten_model(t);
    case 13: return thirteen_model(t);
    case 14: return fourteen_model(t);
    case 15: return fifteen_model(t);
    case 16: return sixteen_model(t);
    case 20: return twenty_model(t);
    case 25: return twenty_five_model(t);
    default: return thirty_two_model(t);
  }
}

TEST(TwiddledButterflies, FollowTheirStepsBitForBit) {
  for (const Radix radix : twiddled_radices()) {
    if (radix.radix == 64) continue;  // its sums are free
    const auto [index, r] = radix;
    const std::int32_t sets = 4;
    const Table table(r, sets);
    const std::vector<DftZ> input = random_values(static_cast<std::size_t>(r) * sets, 5u * r);
    // Only tw_ip_a meets the models. The other seven kinds are held to its bits by
    // RotateTheirLegsAndAgreeInEveryKind, so together the tests cover them all.
    const std::vector<DftZ> result = run_kind(tw_ip_a, index, r, sets, table, input);
    for (std::int32_t b = 0; b < sets; ++b) {
      std::vector<C> t(r);
      t[0] = {input[b].re, input[b].im};
      for (int j = 1; j < r; ++j) {
        const DftZ v = input[b + j * sets];
        // The model reads the very table entries that the codelet was given, so the rounding of
        // the twiddles themselves cannot cause a difference. Leg 0 has no entry and enters as it
        // is.
        t[j] = twiddle_model({v.re, v.im}, table.entries + (b * (r - 1) + j - 1) * 4);
      }
      const std::vector<C> y = butterfly_model(r, t);
      for (int k = 0; k < r; ++k) {
        EXPECT_TRUE(same_bits(result[b + k * sets], DftZ{y[k].re, y[k].im}))
            << "radix " << r << ", butterfly " << b << ", output " << k;
      }
    }
  }
}

// The radix-16 and radix-25 networks without twiddles run the steps of the twiddled butterflies,
// which the direct lengths of 64 and 128 share through their 16-point parts.
TEST(NetworksWithoutTwiddles, FollowTheButterfliesStepsBitForBit) {
  const Tables c;
  for (const Radix radix : {Radix{15, 16}, Radix{17, 25}}) {
    const auto [index, r] = radix;
    DftStageNode node{};
    node.stride = 1, node.distance = r;
    for (unsigned seed = 0; seed < 10; ++seed) {
      std::vector<DftZ> data = random_values(r, 40 + seed);
      // The legs are copied out first, since the codelet works in place. They enter the model
      // unrotated, in the role that the products with the twiddles have in the test above.
      std::vector<C> z(r);
      for (int j = 0; j < r; ++j) z[j] = {data[j].re, data[j].im};
      const std::vector<C> y = butterfly_model(r, z);
      // Set b is run here; NotwRadix has already held both sets to the same bits, so the result
      // speaks for set a as well.
      c.b.notw_ip[index - 1](&node, data.data(), nullptr, 0, 1);
      for (int k = 0; k < r; ++k) {
        EXPECT_TRUE(same_bits(data[k], DftZ{y[k].re, y[k].im}))
            << "radix " << r << ", seed " << seed << ", output " << k;
      }
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
