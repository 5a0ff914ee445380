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

namespace zor::dft::test {
namespace {

using v4::zor_dft_node_backward_codelets;
using Long = std::complex<long double>;
constexpr long double two_pi = 6.283185307179586476925286766559L;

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
      const long double angle = two_pi * static_cast<long double>(j * k % n) / n;
      y[k] += x[j] * Long(std::cos(angle), std::sin(angle));
    }
  }
  return y;
}

bool same_bits(const DftZ& a, const DftZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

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
  for (std::int32_t index = 2; index <= 19; ++index) {
    if (zor_dft_node_backward_codelets.notw_ip_a[index] != nullptr) {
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
  const auto& c = zor_dft_node_backward_codelets;
  ASSERT_NE(c.notw_oop_a[index], nullptr);
  const std::int32_t stride = 5, distance = 3, offset = 2;
  const std::size_t size = offset + distance + (r - 1) * stride + 1;
  const std::vector<DftZ> input = random_values(size, 7u * r);

  DftStageNode node{};
  node.stride = stride, node.distance = distance;
  std::vector<DftZ> in_place = input;
  EXPECT_EQ(c.notw_ip_a[index](&node, in_place.data(), nullptr, offset, 1), dft_ok);
  std::vector<DftZ> first(r), result(r);
  for (int j = 0; j < r; ++j) first[j] = input[offset + j * stride];
  for (int k = 0; k < r; ++k) result[k] = in_place[offset + k * stride];
  expect_near_transform(first, result, r <= 16 ? 1e-14 * r : 1e-12);

  // Set b, two transforms whose elements interleave but do not meet.
  std::vector<DftZ> set_b = input;
  EXPECT_EQ(c.notw_ip_b[index](&node, set_b.data(), nullptr, offset, 2), dft_ok);
  for (int k = 0; k < r; ++k) {
    EXPECT_TRUE(same_bits(set_b[offset + k * stride], result[k])) << "set b, output " << k;
  }

  DftStageOopNode oop{};
  oop.in_stride = stride, oop.in_distance = distance, oop.out_stride = -1, oop.out_distance = -r;
  std::vector<DftZ> out(3 * r + 1, DftZ{-7, -7});
  const std::int32_t top = 3 * r;
  EXPECT_EQ(c.notw_oop_b[index](&oop, out.data(), input.data(), nullptr, offset, 1, top), dft_ok);
  for (int k = 0; k < r; ++k) EXPECT_TRUE(same_bits(out[top - k], result[k])) << "oop " << k;
  EXPECT_EQ(out[top - r].re, -7.0);

  // Direct codelets of the radix's length, where there are such.
  for (std::int32_t d = 1; d <= 45; ++d) {
    if (dft_engine_direct_lengths[d - 1] != r) continue;
    DftDirectLeaf leaf{};
    leaf.in_step = stride, leaf.out_step = 1;
    std::vector<DftZ> columns(r + 2);
    ASSERT_NE(c.direct_a[d], nullptr);
    EXPECT_EQ(c.direct_a[d](&leaf, columns.data(), input.data(), nullptr, offset, 1, 0), dft_ok);
    leaf.in_step = 0, leaf.out_step = 0;
    std::vector<DftZ> rows(r);
    EXPECT_EQ(c.direct_b[d](&leaf, rows.data(), first.data(), nullptr, 0, 1, 0), dft_ok);
    for (int k = 0; k < r; ++k) {
      EXPECT_TRUE(same_bits(columns[k], result[k])) << "direct a, output " << k;
      EXPECT_TRUE(same_bits(rows[k], result[k])) << "direct b, output " << k;
    }
  }
}

TEST_P(NotwRadix, TouchNothingForCountsBelowOne) {
  const auto [index, r] = GetParam();
  const auto& c = zor_dft_node_backward_codelets;
  DftStageNode node{};
  node.stride = 1, node.distance = r;
  DftStageOopNode oop{};
  for (const std::int32_t count : {0, -1, INT32_MIN}) {
    EXPECT_EQ(c.notw_ip_a[index](&node, nullptr, nullptr, 0, count), dft_ok);
    EXPECT_EQ(c.notw_oop_a[index](&oop, nullptr, nullptr, nullptr, 0, count, 0), dft_ok);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, NotwRadix, testing::ValuesIn(built_radices()),
                         [](const auto& info) { return "r" + std::to_string(info.param.radix); });

// The 13-point network from the steps of its method: cosets of {1, 3, 9}, sums across them, the
// Gauss-sum products and the syntheses, each value rounded where the method writes it.
struct C {
  double re, im;
};
C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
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
  const int coset[4][3] = {{1, 3, 9}, {5, 2, 6}, {12, 10, 4}, {8, 11, 7}};
  C s[4], t[4], u[4];
  for (int g = 0; g < 4; ++g) {
    const C p0 = z[coset[g][0]], p1 = z[coset[g][1]], p2 = z[coset[g][2]];
    s[g] = p0 + (p1 + p2);
    t[g] = p0 - 0.5 * (p1 + p2);
    u[g] = 0.8660254037844386 * (p1 - p2);
  }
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
  for (int d = 1; d <= 6; ++d) {
    const C turned = {-S[d].im, S[d].re};
    y[d] = T[d] + turned, y[13 - d] = T[d] - turned;
  }
  return y;
}

TEST(ThirteenByGaussSums, FollowItsStepsBitForBit) {
  const auto& c = zor_dft_node_backward_codelets;
  DftStageNode node{};
  node.stride = 1, node.distance = 13;
  for (unsigned seed = 0; seed < 20; ++seed) {
    std::vector<DftZ> data = random_values(13, seed);
    if (seed == 0) {
      for (int j = 0; j < 13; ++j) data[j] = {j == 1 ? 1.0 : 0.0, 0.0};
    }
    std::vector<C> z(13);
    for (int j = 0; j < 13; ++j) z[j] = {data[j].re, data[j].im};
    const std::vector<C> y = thirteen_model(z);
    c.notw_ip_a[12](&node, data.data(), nullptr, 0, 1);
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
  std::vector<double> storage;
  double* entries;
  std::ptrdiff_t copy;  // doubles from the first copy to the second

  Table(int r, std::int32_t sets, double second_turn = 0, double first_turn = 0) {
    const std::size_t bytes = static_cast<std::size_t>(sets) * (r - 1) * 32;
    const std::size_t padded = (bytes + 255) / 256 * 256;
    storage.resize(2 * padded / 8 + 2);
    entries = storage.data() + (reinterpret_cast<std::uintptr_t>(storage.data()) % 16 ? 1 : 0);
    copy = static_cast<std::ptrdiff_t>(padded / 8);
    for (int copy_index = 0; copy_index < 2; ++copy_index) {
      for (std::int32_t k = 0; k < sets; ++k) {
        for (int j = 1; j < r; ++j) {
          const long double angle = two_pi * j * k / (static_cast<long double>(r) * sets) +
                                    (copy_index ? second_turn : first_turn);
          double* at = entries + copy_index * copy + (k * (r - 1) + j - 1) * 4;
          at[0] = at[1] = static_cast<double>(std::cos(angle));
          at[2] = -static_cast<double>(std::sin(angle)),
          at[3] = static_cast<double>(std::sin(angle));
        }
      }
    }
  }
};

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
  const auto& c = zor_dft_node_backward_codelets;
  DftTwiddleLeaf leaf{};
  leaf.twiddles = table.entries, leaf.radix = r, leaf.stride = sets, leaf.step = 1;
  leaf.count = sets;
  DftTwiddleLeafOop oop{};
  oop.twiddles = table.entries, oop.radix = r, oop.in_stride = sets, oop.in_step = 1;
  oop.out_stride = sets, oop.out_step = 1, oop.count = sets;
  std::vector<DftZ> data = input, out(input.size() + 1, DftZ{-3, -3});
  const bool in_place =
      kind == tw_ip_a || kind == twcol_ip_a || kind == tw_ip_b || kind == twcol_ip_b;
  switch (kind) {
    case tw_ip_a: EXPECT_EQ(c.tw_ip_a[index](&leaf, data.data(), nullptr, 0), dft_ok); break;
    case tw_ip_b: EXPECT_EQ(c.tw_ip_b[index](&leaf, data.data(), nullptr, 0), dft_ok); break;
    case tw_oop_a:
      EXPECT_EQ(c.tw_oop_a[index](&oop, out.data() + 1, data.data(), nullptr, 0, 0), dft_ok);
      break;
    case tw_oop_b:
      EXPECT_EQ(c.tw_oop_b[index](&oop, out.data() + 1, data.data(), nullptr, 0, 0), dft_ok);
      break;
    default:
      for (std::int32_t set = 0; set < sets; ++set) {
        DftStatus status = dft_internal_error;
        if (kind == twcol_ip_a)
          status = c.twcol_ip_a[index](&leaf, data.data(), nullptr, set, 1, set);
        if (kind == twcol_ip_b)
          status = c.twcol_ip_b[index](&leaf, data.data(), nullptr, set, 1, set);
        if (kind == twcol_oop_a) {
          status =
              c.twcol_oop_a[index](&oop, out.data() + 1, data.data(), nullptr, set, 1, set, set);
        }
        if (kind == twcol_oop_b) {
          status =
              c.twcol_oop_b[index](&oop, out.data() + 1, data.data(), nullptr, set, 1, set, set);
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
    if (zor_dft_node_backward_codelets.tw_ip_a[index] != nullptr) {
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
  const std::vector<DftZ> reference = run_kind(tw_ip_a, index, r, sets, table, input);
  for (std::int32_t b = 0; b < sets; ++b) {
    std::vector<DftZ> legs(r), outputs(r);
    for (int j = 0; j < r; ++j) {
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
  if (r != 6 && r != 9) GTEST_SKIP() << "one copy";
  const std::int32_t sets = 2;
  const Table same(r, sets), turned(r, sets, 0.5), both_turned(r, sets, 0.5, 0.5);
  // Legs of group A; the kinds that read them from the second copy.
  const std::vector<int> group_a = r == 6 ? std::vector<int>{3} : std::vector<int>{1, 2};
  const std::vector<Kind> a_second =
      r == 6
          ? std::vector<Kind>{tw_ip_a, twcol_ip_a, tw_oop_a, twcol_oop_a, twcol_ip_b, twcol_oop_b}
          : std::vector<Kind>{tw_oop_a, tw_oop_b};
  for (int kind = tw_ip_a; kind <= twcol_oop_b; ++kind) {
    const bool reads_a_second =
        std::find(a_second.begin(), a_second.end(), Kind(kind)) != a_second.end();
    for (int leg = 1; leg < r; ++leg) {
      std::vector<DftZ> impulse(static_cast<std::size_t>(r) * sets);
      impulse[1 + leg * sets] = {1, 0};
      const bool in_a = std::find(group_a.begin(), group_a.end(), leg) != group_a.end();
      const std::vector<DftZ> result = run_kind(Kind(kind), index, r, sets, turned, impulse);
      const std::vector<DftZ> first = run_kind(tw_ip_a, index, r, sets, same, impulse);
      const std::vector<DftZ> second = run_kind(tw_ip_a, index, r, sets, both_turned, impulse);
      const bool reads_second = in_a == reads_a_second;
      EXPECT_TRUE(same_bits(result[1], (reads_second ? second : first)[1]))
          << kind_names[kind] << ", leg " << leg;
    }
  }
}

TEST_P(TwiddledRadix, TouchNothingForCountsBelowOne) {
  const auto [index, r] = GetParam();
  const auto& c = zor_dft_node_backward_codelets;
  DftTwiddleLeaf leaf{};
  DftTwiddleLeafOop oop{};
  for (const std::int32_t count : {0, -1, INT32_MIN}) {
    leaf.count = oop.count = count;
    EXPECT_EQ(c.tw_ip_a[index](&leaf, nullptr, nullptr, 0), dft_ok);
    EXPECT_EQ(c.tw_oop_b[index](&oop, nullptr, nullptr, nullptr, 0, 0), dft_ok);
    leaf.count = oop.count = 4;
    EXPECT_EQ(c.twcol_ip_b[index](&leaf, nullptr, nullptr, 0, count, 0), dft_ok);
    EXPECT_EQ(c.twcol_oop_a[index](&oop, nullptr, nullptr, nullptr, 0, count, 0, 0), dft_ok);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, TwiddledRadix, testing::ValuesIn(twiddled_radices()),
                         [](const auto& info) { return "r" + std::to_string(info.param.radix); });

TEST(TwiddleSelectors, InstallTheirKindsCodeletOrRefuseTheRadix) {
  const auto& c = zor_dft_node_backward_codelets;
  DftTwiddleLeafOop leaf{};
  leaf.radix = 4;
  ASSERT_EQ(v4::zor_dft_node_select_tw_oop_b_bwd_z(&leaf), dft_ok);
  EXPECT_EQ(leaf.radix_index, 3);
  EXPECT_EQ(leaf.codelet.butterfly, c.tw_oop_a[3]);
  ASSERT_EQ(v4::zor_dft_node_select_twcol_oop_b_bwd_z(&leaf), dft_ok);
  EXPECT_EQ(leaf.codelet.column, c.twcol_oop_b[3]);
  leaf.radix = 12;
  ASSERT_EQ(v4::zor_dft_node_select_twcol_oop_a_bwd_z(&leaf), dft_ok);
  EXPECT_EQ(leaf.radix_index, 11);
  EXPECT_EQ(leaf.codelet.column, c.twcol_oop_a[11]);
  for (const std::int32_t radix : {0, 1, 17, 21, 33, 63, 65, -4, INT32_MIN}) {
    leaf.radix = radix, leaf.radix_index = 9;
    leaf.codelet.butterfly = c.tw_oop_a[3];
    EXPECT_EQ(v4::zor_dft_node_select_tw_oop_a_bwd_z(&leaf), dft_internal_error) << radix;
    EXPECT_EQ(leaf.radix_index, 0);
    EXPECT_EQ(leaf.codelet.butterfly, c.tw_oop_a[3]);
  }
  for (const auto [radix, index] : {std::pair{20, 16}, {25, 17}, {32, 18}, {64, 19}, {16, 15}}) {
    EXPECT_EQ(v4::zor_dft_node_twiddle_radix_index(radix), index);
  }
}

// Radices 7 and 10 from the steps of their butterflies: the twiddle product, the sums in their
// groupings, each turn by i an exchange of the lanes and one sign.
C twiddle_model(C v, const double* entry) {
  return {entry[0] * v.re + entry[2] * v.im, entry[1] * v.im + entry[3] * v.re};
}
C turn_model(C v) { return {-v.im, v.re}; }

std::vector<C> seven_model(const std::vector<C>& t) {
  const double c1 = 0.6234898018587335, g2 = 0.2225209339563144, g3 = 0.9009688679024191;
  const double s1 = 0.7818314824680298, s2 = 0.9749279121818236, s3 = 0.4338837391175581;
  const C p1 = t[1] + t[6], m1 = t[1] - t[6], p2 = t[2] + t[5], d2 = t[5] - t[2];
  const C p3 = t[3] + t[4], d3 = t[4] - t[3];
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
  const C h = b[0] - 0.25 * (p1 + p2), d = 0.5590169943749475 * (p1 - p2);
  const C a1 = h + d, a2 = h - d;
  const C b1 = turn_model(s1 * m1 + s2 * m2), b2 = turn_model(s2 * m1 - s1 * m2);
  x[5] = b[0] + (p1 + p2), x[7] = a1 + b1, x[3] = a1 - b1, x[9] = a2 + b2, x[1] = a2 - b2;
  return x;
}

TEST(TwiddledButterflies, FollowTheirStepsBitForBit) {
  for (const int r : {7, 10}) {
    const std::int32_t index = r - 1, sets = 4;
    const Table table(r, sets);
    const std::vector<DftZ> input = random_values(static_cast<std::size_t>(r) * sets, 5u * r);
    const std::vector<DftZ> result = run_kind(tw_ip_a, index, r, sets, table, input);
    for (std::int32_t b = 0; b < sets; ++b) {
      std::vector<C> t(r);
      t[0] = {input[b].re, input[b].im};
      for (int j = 1; j < r; ++j) {
        const DftZ v = input[b + j * sets];
        t[j] = twiddle_model({v.re, v.im}, table.entries + (b * (r - 1) + j - 1) * 4);
      }
      const std::vector<C> y = r == 7 ? seven_model(t) : ten_model(t);
      for (int k = 0; k < r; ++k) {
        EXPECT_TRUE(same_bits(result[b + k * sets], DftZ{y[k].re, y[k].im}))
            << "radix " << r << ", butterfly " << b << ", output " << k;
      }
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
