#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <tuple>

#include "primitives/codelets/tables.h"
#include "tests/primitives/halving_model.h"
#include "tests/primitives/single_probe.h"
#include "tests/primitives/small_codelet_probe.h"
#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using primitives::VrxCdlDftTable;
using primitives::VrxCdlFftTable;
using primitives::VrxCdlRowTable;

using Table = VrxCdlDftTable<double>;

// One table slot: a codelet of length n and direction sign, scaled or not, on interleaved or on
// split data, in double or single precision.
template <class T>
struct Member {
  using Table = VrxCdlDftTable<T>;
  std::string name;
  int n;
  int sign;
  typename Table::Complex* unscaled = nullptr;
  typename Table::ComplexScaled* scaled = nullptr;
  typename Table::Split* split = nullptr;
  typename Table::SplitScaled* split_scaled = nullptr;

  // Runs the member on x in a buffer that ends `slack` values before an unmapped page, in place
  // or not; without a scale, the unscaled member.
  std::vector<T> run(const std::vector<T>& x, std::optional<T> scale = {}, bool in_place = false,
                     int slack = 0) const {
    const GuardedArray<T> source(x, slack);
    const GuardedArray<T> destination(x.size(), slack);
    T* to = in_place ? source.data() : destination.data();
    if (split) {
      // The real parts in the first half of the array, the imaginary parts in the second.
      const std::size_t half = x.size() / 2;
      std::vector<T> parts(x.size());
      for (std::size_t k = 0; k < half; ++k) parts[k] = x[2 * k], parts[half + k] = x[2 * k + 1];
      std::ranges::copy(parts, source.data());
      const T* from = source.data();
      if (scale) {
        split_scaled(from, from + half, to, to + half, *scale);
      } else {
        split(from, from + half, to, to + half);
      }
      std::vector<T> result(in_place ? source.values() : destination.values());
      if (!in_place) EXPECT_EQ(source.values(), parts) << name << " wrote to its source";
      for (std::size_t k = 0; k < half; ++k)
        parts[2 * k] = result[k], parts[2 * k + 1] = result[half + k];
      return parts;
    }
    if (scale) {
      scaled(source.data(), to, *scale);
    } else {
      unscaled(source.data(), to);
    }
    if (!in_place) EXPECT_EQ(source.values(), x) << name << " wrote to its source";
    return in_place ? source.values() : destination.values();
  }
};

using ComplexMember = Member<double>;

// The forward and the backward member of length n from slot `slot` of a length or an order table.
template <class T, class Table>
void add_complex(std::vector<Member<T>>& members, const Table& table, int slot, int n) {
  const std::string length = std::to_string(n);
  members.push_back(
      {"forward " + length, n, -1, table.complex_fwd[slot], table.complex_fwd_scaled[slot]});
  members.push_back(
      {"backward " + length, n, 1, table.complex_bwd[slot], table.complex_bwd_scaled[slot]});
}

template <class T, class Table>
void add_split(std::vector<Member<T>>& members, const Table& table, int slot, int n) {
  const std::string length = std::to_string(n);
  members.push_back({"split forward " + length, n, -1, nullptr, nullptr, table.split_fwd[slot],
                     table.split_fwd_scaled[slot]});
  members.push_back({"split backward " + length, n, 1, nullptr, nullptr, table.split_bwd[slot],
                     table.split_bwd_scaled[slot]});
}

// The interleaved members, in pairs of forward and backward: lengths 1 to 16, then 32 and up.
template <class T = double>
std::vector<Member<T>> complex_members(Variant variant) {
  std::vector<Member<T>> members;
  const VrxCdlDftTable<T>& dft = *primitives::vrx_cdl_dft_table<T>.of(variant);
  const VrxCdlFftTable<T>& fft = *primitives::vrx_cdl_fft_table<T>.of(variant);
  for (int n = 1; n <= 16; ++n) add_complex(members, dft, n - 1, n);
  for (int order = 5; order < fft.complex_orders; ++order) {
    add_complex(members, fft, order, 1 << order);
  }
  return members;
}

// The split members, in pairs of forward and backward: lengths 1 to 16, then 32 and up.
template <class T = double>
std::vector<Member<T>> split_members(Variant variant) {
  std::vector<Member<T>> members;
  const VrxCdlDftTable<T>& dft = *primitives::vrx_cdl_dft_table<T>.of(variant);
  const VrxCdlFftTable<T>& fft = *primitives::vrx_cdl_fft_table<T>.of(variant);
  for (int n = 1; n <= 16; ++n) add_split(members, dft, n - 1, n);
  for (int order = 0; order < fft.split_orders; ++order) {
    const int n = 1 << order;
    if (n <= 16) {
      EXPECT_EQ(dft.split_fwd[n - 1], fft.split_fwd[order]);
      EXPECT_EQ(dft.split_bwd[n - 1], fft.split_bwd[order]);
      EXPECT_EQ(dft.split_fwd_scaled[n - 1], fft.split_fwd_scaled[order]);
      EXPECT_EQ(dft.split_bwd_scaled[n - 1], fft.split_bwd_scaled[order]);
      continue;
    }
    add_split(members, fft, order, n);
  }
  return members;
}

template <class T = double>
std::vector<Member<T>> all_members(Variant variant) {
  std::vector<Member<T>> members = complex_members<T>(variant);
  for (Member<T>& member : split_members<T>(variant)) members.push_back(std::move(member));
  return members;
}

Variant running() { return zor_serv_processor_variant(); }

bool fused() { return running() <= Variant::v2; }

TEST(Codelets, AgreeWithTheDefinitionAnywhereInPlaceOrNot) {
  for (const ComplexMember& member : all_members(running())) {
    const int n = member.n;
    const std::vector<double> x = random_values<double>(2 * n, n);
    const Signal exact = reference_dft(interleaved_signal(x.data(), n), member.sign);
    const std::vector<double> y = member.run(x);
    EXPECT_LE(relative_error(interleaved_signal(y.data(), n), exact),
              transform_tolerance<double>(4, n))
        << member.name;
    const std::vector<double> scaled = member.run(x, 0.375);
    const Signal exact_scaled = reference_dft(interleaved_signal(x.data(), n), member.sign, 0.375);
    EXPECT_LE(relative_error(interleaved_signal(scaled.data(), n), exact_scaled),
              transform_tolerance<double>(4, n))
        << member.name << " scaled";
    // The guard page after the buffer catches an overrun; a slack of one double moves the data
    // to 8 modulo 16.
    for (const int slack : {1, 3}) {
      for (const bool in_place : {false, true}) {
        EXPECT_TRUE(same_bits(member.run(x, {}, in_place, slack), y))
            << member.name << ", slack " << slack << (in_place ? ", in place" : "");
        EXPECT_TRUE(same_bits(member.run(x, 0.375, in_place, slack), scaled))
            << member.name << " scaled, slack " << slack << (in_place ? ", in place" : "");
      }
    }
  }
}

// Split lengths that are not powers of two scale their first stage, in sums of another order.
TEST(Codelets, ScaleByOneAsTheirUnscaledTwinsAndByZeroToZeros) {
  for (const ComplexMember& member : all_members(running())) {
    const std::vector<double> x = random_values<double>(2 * member.n, 3);
    if (!member.split || (member.n & (member.n - 1)) == 0) {
      EXPECT_TRUE(same_bits(member.run(x, 1), member.run(x))) << member.name;
    }
    for (const double value : member.run(x, 0)) ASSERT_EQ(value, 0) << member.name;
  }
}

// On SSE the powers of two from 8 to 32 multiply each finished output by the scale, interleaved
// or split, and the interleaved length 4 does too.
TEST(Codelets, ScaleTheirOutputsOnSse) {
  if (running() < Variant::v4) GTEST_SKIP() << "scaled inside the network";
  for (const ComplexMember& member : all_members(running())) {
    const int n = member.n;
    if (n < 4 || (n & (n - 1)) != 0 || (n == 4 && member.split)) continue;
    const std::vector<double> x = random_values<double>(2 * n, 17);
    std::vector<double> expected = member.run(x);
    for (double& value : expected) value *= 0.3;
    EXPECT_TRUE(same_bits(member.run(x, 0.3), expected)) << member.name;
  }
}

std::vector<double> conjugated(std::vector<double> values) {
  for (std::size_t at = 1; at < values.size(); at += 2) values[at] = -values[at];
  return values;
}

// Every turn by -i becomes one by +i and every twiddle its conjugate; both are exact.
TEST(Codelets, RunBackwardAsTheConjugatedForward) {
  const std::vector<ComplexMember> members = all_members(running());
  for (std::size_t at = 0; at < members.size(); at += 2) {
    const ComplexMember& forward = members[at];
    const ComplexMember& backward = members[at + 1];
    // The split length 9 of the fusing variants fuses other products backward.
    if (forward.split && forward.n == 9 && fused()) continue;
    const std::vector<double> x = random_values<double>(2 * forward.n, 5);
    EXPECT_TRUE(same_bits(backward.run(x), conjugated(forward.run(conjugated(x)))))
        << backward.name;
    EXPECT_TRUE(same_bits(backward.run(x, 0.25), conjugated(forward.run(conjugated(x), 0.25))))
        << backward.name << " scaled";
  }
}

template <class T>
std::vector<T> exchanged(std::vector<T> values) {
  for (std::size_t at = 0; at < values.size(); at += 2) std::swap(values[at], values[at + 1]);
  return values;
}

// A backward split member is its forward twin on the real and imaginary arrays exchanged; but
// where the fusing variants sum the real and the imaginary parts of 9 and 13 in orders of their
// own.
TEST(Codelets, RunBackwardAsTheForwardOnExchangedParts) {
  const std::vector<ComplexMember> members = split_members(running());
  for (std::size_t at = 0; at < members.size(); at += 2) {
    if (fused() && (members[at].n == 9 || members[at].n == 13)) continue;
    const std::vector<double> x = random_values<double>(2 * members[at].n, 7);
    EXPECT_TRUE(same_bits(members[at + 1].run(x), exchanged(members[at].run(exchanged(x)))))
        << members[at + 1].name;
    EXPECT_TRUE(
        same_bits(members[at + 1].run(x, 0.7), exchanged(members[at].run(exchanged(x), 0.7))))
        << members[at + 1].name << " scaled";
  }
}

// Symmetric pairs and prime-factor maps give both directions from the same sums.
TEST(Codelets, MirrorTheForwardOutputsBackwardButAtNine) {
  const std::vector<ComplexMember> members = all_members(running());
  for (std::size_t at = 0; at < members.size(); at += 2) {
    const int n = members[at].n;
    if (n == 9 || (n & (n - 1)) == 0) continue;
    const std::vector<double> x = random_values<double>(2 * n, 11);
    for (const std::optional<double> scale : {std::optional<double>{}, std::optional(0.1)}) {
      const std::vector<double> forward = members[at].run(x, scale);
      const std::vector<double> backward = members[at + 1].run(x, scale);
      for (int k = 0; k < n; ++k) {
        const int mirror = (n - k) % n;
        EXPECT_EQ(backward[2 * k], forward[2 * mirror]) << members[at].name << ", output " << k;
        EXPECT_EQ(backward[2 * k + 1], forward[2 * mirror + 1])
            << members[at].name << ", output " << k;
      }
    }
  }
}

TEST(Codelets, CopyAnImpulseAtZeroToEveryOutput) {
  for (const ComplexMember& member : all_members(running())) {
    std::vector<double> x(2 * member.n);
    x[0] = 0.75;
    x[1] = -3;
    const std::vector<double> y = member.run(x);
    const std::vector<double> scaled = member.run(x, 0.1);
    for (int k = 0; k < member.n; ++k) {
      EXPECT_EQ(y[2 * k], 0.75) << member.name << ", output " << k;
      EXPECT_EQ(y[2 * k + 1], -3) << member.name << ", output " << k;
      EXPECT_EQ(scaled[2 * k], 0.75 * 0.1) << member.name << ", output " << k;
      EXPECT_EQ(scaled[2 * k + 1], -3 * 0.1) << member.name << ", output " << k;
    }
  }
}

// The constants bind as printed, also where they are off the nearest value.
TEST(Codelets, TurnAnImpulseAtOneIntoTheirConstants) {
  const std::vector<std::vector<double>> cosines = {
      {-0.5},
      {0.30901699437494745, -0.8090169943749473},
      {0.6234898018587336, -0.22252093395631434, -0.900968867902419},
      {0.8412535328311812, 0.41541501300188644, -0.142314838273285, -0.654860733945285,
       -0.9594929736144974},
      {0.8854560256532099, 0.5680647467311559, 0.120536680255323, -0.35460488704253545,
       -0.7485107481711012, -0.970941817426052}};
  const std::vector<std::vector<double>> sines = {
      {0.8660254037844386},
      {0.9510565162951535, 0.5877852522924732},
      {0.7818314824680298, 0.9749279121818236, 0.43388373911755823},
      {0.5406408174555976, 0.9096319953545183, 0.9898214418809328, 0.7557495743542583,
       0.28173255684142967},
      {0.4647231720437685, 0.8229838658936564, 0.992708874098054, 0.9350162426854148,
       0.6631226582407952, 0.23931566428755768}};
  const std::vector<ComplexMember> members = complex_members(running());
  const int primes[] = {3, 5, 7, 11, 13};
  for (int index = 0; index < 5; ++index) {
    const int n = primes[index];
    std::vector<double> x(2 * n);
    x[2] = 1;
    const std::vector<double> forward = members[2 * (n - 1)].run(x);
    EXPECT_EQ(forward[0], 1);
    EXPECT_EQ(forward[1], 0);
    for (int k = 1; k <= n / 2; ++k) {
      const double c = cosines[index][k - 1];
      const double s = sines[index][k - 1];
      EXPECT_EQ(forward[2 * k], c) << n << ", output " << k;
      EXPECT_EQ(forward[2 * k + 1], -s) << n << ", output " << k;
      EXPECT_EQ(forward[2 * (n - k)], c) << n << ", output " << n - k;
      EXPECT_EQ(forward[2 * (n - k) + 1], s) << n << ", output " << n - k;
    }
  }
}

// An impulse z at x_1 reaches X_1 of these lengths through one twiddle product by w = e^(-+2 pi
// i / n), the rest exact. AVX-512 rounds z cos and fuses z sin into it (double 16, single 32, 64
// and 128), which the other order tells apart on these z.
template <class T>
void expect_sine_fused_twiddle(typename VrxCdlDftTable<T>::Complex* forward,
                               typename VrxCdlDftTable<T>::Complex* backward, int n, T c, T s) {
  const T a = sizeof(T) == 8 ? T(0.99275522445922493) : T(0.176323295f);
  const T b = sizeof(T) == 8 ? T(-0.080030445046737064) : T(-0.626166224f);
  std::vector<T> x(2 * n), y(2 * n);
  x[2] = a, x[3] = b;
  forward(x.data(), y.data());
  EXPECT_EQ(y[2], std::fma(b, s, a * c)) << n;
  EXPECT_EQ(y[3], std::fma(-a, s, b * c)) << n;
  EXPECT_TRUE(y[2] != std::fma(a, c, b * s) || y[3] != std::fma(b, c, -a * s))
      << n << ": the same in both orders";
  backward(x.data(), y.data());
  EXPECT_EQ(y[2], std::fma(-b, s, a * c)) << n;
  EXPECT_EQ(y[3], std::fma(a, s, b * c)) << n;
}

TEST(Codelets, TwiddleWithTheSineProductFusedOnAvx512) {
  if (!processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  const Table& dft = *primitives::vrx_cdl_dft_table<double>.of(Variant::v1);
  expect_sine_fused_twiddle<double>(dft.complex_fwd[15], dft.complex_bwd[15], 16,
                                    0.9238795325112867, 0.3826834323650898);
  const VrxCdlFftTable<float>& fft = *primitives::vrx_cdl_fft_table<float>.of(Variant::v1);
  const float cosines[] = {0.980785251f, 0.99518472f, 0.99879545f};
  const float sines[] = {0.195090324f, 0.0980171412f, 0.0490676761f};
  for (int order = 5; order <= 7; ++order) {
    expect_sine_fused_twiddle<float>(fft.complex_fwd[order], fft.complex_bwd[order], 1 << order,
                                     cosines[order - 5], sines[order - 5]);
  }
}

TEST(Codelets, ServeTheRowsOfSquaresAndCubes) {
  const VrxCdlRowTable<double>& rows = *primitives::vrx_cdl_row_table<double>;
  const VrxCdlDftTable<double>& dft = *primitives::vrx_cdl_dft_table<double>;
  const VrxCdlFftTable<double>& fft = *primitives::vrx_cdl_fft_table<double>;
  for (int slot = 0; slot < 16; ++slot) {
    EXPECT_EQ(rows.complex.forward[slot], dft.complex_fwd[slot]);
    EXPECT_EQ(rows.complex.backward[slot], dft.complex_bwd[slot]);
    EXPECT_EQ(rows.real.forward[slot], dft.real_fwd[slot]);
    EXPECT_EQ(rows.real.backward[slot], dft.real_bwd[slot]);
  }
  for (int slot = 16; slot < 31; ++slot) {
    EXPECT_EQ(rows.complex.forward[slot], nullptr);
    EXPECT_EQ(rows.complex.backward[slot], nullptr);
    EXPECT_EQ(rows.real.forward[slot], nullptr);
    EXPECT_EQ(rows.real.backward[slot], nullptr);
  }
  EXPECT_EQ(rows.complex.forward[31], fft.complex_fwd[5]);
  EXPECT_EQ(rows.complex.backward[31], fft.complex_bwd[5]);
  EXPECT_EQ(rows.real.forward[31], fft.real_fwd[5]);
  EXPECT_EQ(rows.real.backward[31], fft.real_bwd[5]);
  const VrxCdlRowTable<float>& single = *primitives::vrx_cdl_row_table<float>;
  const VrxCdlFftTable<float>& single_fft = *primitives::vrx_cdl_fft_table<float>;
  EXPECT_EQ(single.real.forward[6], primitives::vrx_cdl_dft_table<float>->real_fwd[6]);
  EXPECT_EQ(single.real.backward[31] == single_fft.real_bwd[5], running() != Variant::v1);
}

// The real rows that run several rows at once give each row the bits of the one-row member, zero
// signs included, at any strides and in place; they stand at the powers of two from 4 that fill
// whole vectors, but for AVX-512's single 32, whose one-row member runs by halves.
template <class T>
void check_rows_at_once() {
  const VrxCdlRowTable<T>& rows = *primitives::vrx_cdl_row_table<T>;
  const int lanes = rows.real_lanes.lanes;
  const int vector_bytes = running() == Variant::v1 ? 64 : running() <= Variant::v3 ? 32 : 16;
  EXPECT_EQ(lanes, vector_bytes / static_cast<int>(sizeof(T)));
  for (int slot = 0; slot < 32; ++slot) {
    const int n = slot == 31 ? 32 : slot + 1;
    const bool half_complex = n == 32 && sizeof(T) == 4 && running() == Variant::v1;
    const bool expected = (n & (n - 1)) == 0 && n >= 4 && n % lanes == 0 && !half_complex;
    for (const bool forward : {true, false}) {
      auto* const many = forward ? rows.real_lanes.forward[slot] : rows.real_lanes.backward[slot];
      auto* const one = forward ? rows.real.forward[slot] : rows.real.backward[slot];
      ASSERT_EQ(many != nullptr, expected) << n;
      if (!many) continue;
      const int in_stride = n + 3, out_stride = n + 5;
      std::vector<T> x = random_values<T>(lanes * in_stride, n + forward);
      for (int k = 0; k < lanes * in_stride; k += 7) x[k] = k % 2 ? T(0) : -T(0);
      std::vector<T> expected_rows(lanes * out_stride, T(-7)), y(expected_rows);
      for (int k = 0; k < lanes; ++k)
        one(x.data() + k * in_stride, expected_rows.data() + k * out_stride);
      many(x.data(), in_stride, y.data(), out_stride);
      EXPECT_TRUE(same_bits(y, expected_rows)) << n << (forward ? " forward" : " backward");
      std::vector<T> in_place = x;
      many(in_place.data(), in_stride, in_place.data(), in_stride);
      for (int k = 0; k < lanes; ++k) {
        const std::vector<T> row(in_place.begin() + k * in_stride,
                                 in_place.begin() + k * in_stride + n);
        const std::vector<T> wanted(expected_rows.begin() + k * out_stride,
                                    expected_rows.begin() + k * out_stride + n);
        EXPECT_TRUE(same_bits(row, wanted)) << n << " in place, row " << k;
      }
    }
  }
}

TEST(Codelets, RunSeveralRealRowsWithTheBitsOfOne) {
  check_rows_at_once<double>();
  check_rows_at_once<float>();
}

// The members of lengths 3 to 15 but the powers of two round alike on AVX and on SSE, and so on
// AVX-512 and AVX2.
TEST(Codelets, RoundAlikeInTheVariantsOfOneScheme) {
  const std::pair<Variant, Variant> twins[] = {{Variant::v1, Variant::v2},
                                               {Variant::v3, Variant::v4}};
  for (const auto& [first, second] : twins) {
    if (!processor_runs(first) || !processor_runs(second)) continue;
    const std::vector<ComplexMember> firsts = complex_members(first);
    const std::vector<ComplexMember> seconds = complex_members(second);
    for (std::size_t at = 0; at < 32; ++at) {
      const int n = firsts[at].n;
      if ((n & (n - 1)) == 0) continue;
      const std::vector<double> x = random_values<double>(2 * n, 13);
      EXPECT_TRUE(same_bits(firsts[at].run(x), seconds[at].run(x))) << firsts[at].name;
      EXPECT_TRUE(same_bits(firsts[at].run(x, 0.3), seconds[at].run(x, 0.3)))
          << firsts[at].name << " scaled";
    }
  }
}

// The SSSE3 members compute what the SSE4.2 ones do, at every length; so do the SSE2 members, but
// at length 16, whose column of x_2 takes its products after its 4-point outputs.
TEST(Codelets, RoundAsSse42OnTheOlderProcessors) {
  if (!processor_runs(Variant::v4)) GTEST_SKIP() << "no SSE4.2";
  const std::vector<ComplexMember> sse42 = complex_members(Variant::v4);
  for (const Variant older : {Variant::v5, Variant::v6}) {
    const std::vector<ComplexMember> members = complex_members(older);
    ASSERT_EQ(members.size(), sse42.size());
    for (std::size_t at = 0; at < members.size(); ++at) {
      const int n = members[at].n;
      const std::vector<double> x = random_values<double>(2 * n, 29);
      const bool alike = older == Variant::v5 || n != 16;
      EXPECT_EQ(same_bits(members[at].run(x), sse42[at].run(x)), alike)
          << members[at].name << " on v" << static_cast<int>(older) + 1;
      EXPECT_EQ(same_bits(members[at].run(x, 0.3), sse42[at].run(x, 0.3)), alike)
          << members[at].name << " scaled on v" << static_cast<int>(older) + 1;
    }
  }
}

// On SSE the split members of powers of two from 8 to 32 round as their interleaved twins, and so
// does length 4 unscaled; scaled, length 4 takes the scale before its last sums.
TEST(Codelets, RoundAsInterleavedInSplitStorageOnSse) {
  if (running() < Variant::v4) GTEST_SKIP() << "split columns of their own";
  const std::vector<ComplexMember> complex = complex_members(running());
  const std::vector<ComplexMember> split = split_members(running());
  for (std::size_t at = 0; at < complex.size(); ++at) {
    const int n = complex[at].n;
    if (n < 4 || n > 32 || (n & (n - 1)) != 0) continue;
    ASSERT_EQ(split[at].n, n);
    const std::vector<double> x = random_values<double>(2 * n, 31);
    EXPECT_TRUE(same_bits(split[at].run(x), complex[at].run(x))) << split[at].name;
    EXPECT_EQ(same_bits(split[at].run(x, 0.3), complex[at].run(x, 0.3)), n != 4)
        << split[at].name << " scaled";
  }
}

// The real members of powers of two, forward and backward, from both tables.
struct RealMember {
  int n;
  Table::Complex* forward;
  Table::ComplexScaled* forward_scaled;
  Table::Complex* backward;
  Table::ComplexScaled* backward_scaled;
};

std::vector<RealMember> real_members(Variant variant = running()) {
  std::vector<RealMember> members;
  const VrxCdlDftTable<double>& dft = *primitives::vrx_cdl_dft_table<double>.of(variant);
  const VrxCdlFftTable<double>& fft = *primitives::vrx_cdl_fft_table<double>.of(variant);
  for (int n = 1; n <= 16; ++n) {
    if ((n & (n - 1)) == 0) continue;
    members.push_back({n, dft.real_fwd[n - 1], dft.real_fwd_scaled[n - 1], dft.real_bwd[n - 1],
                       dft.real_bwd_scaled[n - 1]});
  }
  for (int order = 0; order < fft.real_orders; ++order) {
    const int n = 1 << order;
    members.push_back({n, fft.real_fwd[order], fft.real_fwd_scaled[order], fft.real_bwd[order],
                       fft.real_bwd_scaled[order]});
    if (n > 16) continue;
    EXPECT_EQ(dft.real_fwd[n - 1], fft.real_fwd[order]);
    EXPECT_EQ(dft.real_fwd_scaled[n - 1], fft.real_fwd_scaled[order]);
    EXPECT_EQ(dft.real_bwd[n - 1], fft.real_bwd[order]);
    EXPECT_EQ(dft.real_bwd_scaled[n - 1], fft.real_bwd_scaled[order]);
  }
  return members;
}

// Runs a real member at the end of a guarded buffer, in place or not.
template <class T, class... Scale>
std::vector<T> run_real(const std::vector<T>& x, bool in_place, int slack, auto member,
                        Scale... scale) {
  const GuardedArray<T> source(x, slack);
  const GuardedArray<T> destination(x.size(), slack);
  T* to = in_place ? source.data() : destination.data();
  // The first two values in the destination too, where AVX-512's single backward 32 reads them.
  std::copy(x.begin(), x.begin() + std::min<std::size_t>(2, x.size()), to);
  member(source.data(), to, scale...);
  if (!in_place) EXPECT_EQ(source.values(), x);
  return in_place ? source.values() : destination.values();
}

// The spectrum of real data in the perm layout: X0, for even n X(n/2), then the parts of X1 and on.
std::vector<double> perm_of(const Signal& spectrum) {
  const std::size_t n = spectrum.size();
  const std::size_t odd = n % 2;
  std::vector<double> perm(n);
  perm[0] = static_cast<double>(spectrum[0].real());
  if (n == 1) return perm;
  if (!odd) perm[1] = static_cast<double>(spectrum[n / 2].real());
  for (std::size_t k = 1; k < (n + 1) / 2; ++k) {
    perm[2 * k - odd] = static_cast<double>(spectrum[k].real());
    perm[2 * k + 1 - odd] = static_cast<double>(spectrum[k].imag());
  }
  return perm;
}

Signal hermitian_of(const std::vector<double>& perm) {
  const std::size_t n = perm.size();
  const std::size_t odd = n % 2;
  Signal spectrum(n);
  spectrum[0] = perm[0];
  if (n == 1) return spectrum;
  if (!odd) spectrum[n / 2] = perm[1];
  for (std::size_t k = 1; k < (n + 1) / 2; ++k) {
    spectrum[k] = Exact(perm[2 * k - odd], perm[2 * k + 1 - odd]);
    spectrum[n - k] = std::conj(spectrum[k]);
  }
  return spectrum;
}

Signal real_signal(const std::vector<double>& values) {
  return signal_of(values.data(), static_cast<const double*>(nullptr), values.size());
}

TEST(RealCodelets, AgreeWithTheDefinitionAnywhereInPlaceOrNot) {
  for (const RealMember& member : real_members()) {
    const int n = member.n;
    const double tolerance = transform_tolerance<double>(4, n);
    const std::vector<double> x = random_values<double>(n, n);
    const std::vector<double> spectrum = run_real(x, false, 0, member.forward);
    EXPECT_LE(relative_error(real_signal(spectrum),
                             real_signal(perm_of(reference_dft(real_signal(x), -1)))),
              tolerance)
        << "forward " << n;
    const std::vector<double> samples = run_real(x, false, 0, member.backward);
    EXPECT_LE(relative_error(real_signal(samples), reference_dft(hermitian_of(x), 1)), tolerance)
        << "backward " << n;
    const std::vector<double> scaled_spectrum = run_real(x, false, 0, member.forward_scaled, 0.375);
    const std::vector<double> scaled_samples = run_real(x, false, 0, member.backward_scaled, 0.375);
    EXPECT_LE(relative_error(real_signal(scaled_samples), reference_dft(hermitian_of(x), 1, 0.375)),
              tolerance)
        << "backward scaled " << n;
    EXPECT_LE(relative_error(real_signal(scaled_spectrum),
                             real_signal(perm_of(reference_dft(real_signal(x), -1, 0.375)))),
              tolerance)
        << "forward scaled " << n;
    for (const int slack : {1, 3}) {
      for (const bool in_place : {false, true}) {
        EXPECT_TRUE(same_bits(run_real(x, in_place, slack, member.forward), spectrum)) << n;
        EXPECT_TRUE(same_bits(run_real(x, in_place, slack, member.backward), samples)) << n;
        EXPECT_TRUE(
            same_bits(run_real(x, in_place, slack, member.forward_scaled, 0.375), scaled_spectrum))
            << n;
        EXPECT_TRUE(
            same_bits(run_real(x, in_place, slack, member.backward_scaled, 0.375), scaled_samples))
            << n;
      }
    }
    // A scale of 1 costs no bit at the powers of two; the others scale sums of another order.
    if ((n & (n - 1)) != 0) continue;
    EXPECT_TRUE(same_bits(run_real(x, false, 0, member.forward_scaled, 1.0), spectrum)) << n;
    EXPECT_TRUE(same_bits(run_real(x, false, 0, member.backward_scaled, 1.0), samples)) << n;
  }
}

// On SSE the cosine sum of the backward 3 is X0 - Re X1, without the doubling that overflows.
TEST(RealCodelets, KeepTheBackwardThreeFiniteOnSse) {
  if (running() < Variant::v4) GTEST_SKIP() << "a product by -1/2";
  const std::vector<double> spectrum = {1, 1.5e308, 0};
  const std::vector<double> y = run_real(spectrum, false, 0, real_members()[0].backward);
  EXPECT_EQ(y[0], std::numeric_limits<double>::infinity());
  EXPECT_EQ(y[1], 1 - 1.5e308);
  EXPECT_EQ(y[2], 1 - 1.5e308);
}

// The real rows of 9 and the real column of 15 are transforms of real values: on negative zeros
// the sine term of X3 of 9 is (-sqrt(3)/2) (+0), and that of X5 of 15 the same on SSE, which
// forms it from the difference of the later groups the other way round.
TEST(RealCodelets, GiveTheSignedZerosOfTheirRealRows) {
  const std::vector<RealMember> members = real_members();
  const auto spectrum_of_zeros = [&](int n) {
    const auto member = std::ranges::find(members, n, &RealMember::n);
    return run_real(std::vector<double>(n, -0.0), false, 0, member->forward);
  };
  EXPECT_TRUE(std::signbit(spectrum_of_zeros(9)[6]));
  EXPECT_EQ(std::signbit(spectrum_of_zeros(15)[10]), running() >= Variant::v4);
}

// Signed zeros through the real 6, 10 and 14, from scalar models of their formulas. The groups U
// and V of the odd length p hold x_0, x_2, ... and x_p, x_(p+2), ...; each sums its sine terms
// over the negated sines, -sin(2 pi jk / p) (e_j - e_(p-j)). Forward, the imaginary outputs are
// the difference or the sum of the two groups' terms, and past the middle the negated sum or the
// difference the other way round (negated in SSE single and SSE2 double); SSE4.2 and SSSE3 double
// and the AVX single members take V of 6 as (x3, x1, x5). Backward, U gives R_k + T_k at k and R_k
// - T_k at p - k; V the other way round on the imaginary parts of its bins as stored, but on
// AVX-512, AVX2 and AVX double, where it sums over the conjugated bins as U does.
template <class T>
T negated_sine_term(const std::vector<T>& d, int k, int p) {
  T sum = 0;
  for (int j = 1; j <= p / 2; ++j) {
    const T term = T(-std::sin(2 * std::numbers::pi_v<long double> * (j * k % p) / p)) * d[j];
    sum = j == 1 ? term : sum + term;
  }
  return sum;
}

template <class T>
T cosine_sum(T centre, const std::vector<T>& a, int k, int p) {
  T sum = centre;
  for (int j = 1; j <= p / 2; ++j)
    sum = sum + T(std::cos(2 * std::numbers::pi_v<long double> * (j * k % p) / p)) * a[j];
  return sum;
}

constexpr bool is_single(auto value) { return std::is_same_v<decltype(value), float>; }

// The forms of SSE double, which the other double members but SSE2's and the AVX-512, AVX2 and
// AVX single ones share.
bool sse_double_forms(bool single) {
  return single ? running() <= Variant::v3 : running() <= Variant::v5;
}

// All but SSE single and SSE2 double sum the negated sines of the split primes and store a
// conjugated difference the other way round; those two sum the sines and negate.
bool negated_sine_forms(bool single) {
  return single ? running() <= Variant::v3 || running() == Variant::v6 : running() != Variant::v6;
}

template <class T>
std::vector<std::pair<int, T>> real_forward_imaginary_model(const std::vector<T>& x) {
  enum Combine { difference, sum, swapped, negated_sum };
  struct Output {
    int slot, k;
    Combine combine;
  };
  const int n = int(x.size()), p = n / 2;
  const bool reversed =
      n == 6 && (is_single(T{}) ? running() <= Variant::v3
                                : running() == Variant::v4 || running() == Variant::v5);
  std::vector<T> du(p), dv(p);
  for (int j = 1; j <= p / 2; ++j) {
    const auto odd = [&](int i) { return x[(p + 2 * (reversed ? p - i : i)) % n]; };
    du[j] = x[2 * j] - x[2 * (p - j)];
    dv[j] = odd(j) - odd(p - j);
  }
  const std::vector<Output> outputs =
      n == 6    ? (reversed ? std::vector<Output>{{3, 1, sum}, {5, 1, swapped}}
                            : std::vector<Output>{{3, 1, difference}, {5, 1, negated_sum}})
      : n == 10 ? std::vector<Output>{{3, 1, difference},
                                      {5, 2, sum},
                                      {7, 2, swapped},
                                      {9, 1, negated_sum}}
                : std::vector<Output>{{3, 1, difference},  {5, 2, sum},      {7, 3, difference},
                                      {9, 3, negated_sum}, {11, 2, swapped}, {13, 1, negated_sum}};
  std::vector<std::pair<int, T>> im;
  for (const Output& out : outputs) {
    const T a = negated_sine_term(du, out.k, p), b = negated_sine_term(dv, out.k, p);
    const T other_way = negated_sine_forms(is_single(T{})) ? b - a : -(a - b);
    im.push_back({out.slot, out.combine == difference ? a - b
                            : out.combine == sum      ? a + b
                            : out.combine == swapped  ? other_way
                                                      : -(a + b)});
  }
  return im;
}

// SSE single's composite backward transforms in its own order, only for zeros: n = P Q, the
// sequences g of the bins K with K mod P = k and K mod Q = q. Those of real values (q = 0, and
// q = Q / 2) take the real P-point backward transform of their doubled parts, A_m + B_m at m and
// A_m - B_m at P - m; that of q = 1 (12 and 15) the complex one, A_m - i B_m at m and A_m + i B_m
// at P - m, and q = Q - 1 its conjugate. Across q the values give x at Q m + P q: for Q = 2 their
// sum and difference, for 3 a real 3-point backward transform, for 4 V_0 +- V_2 and the doubled
// parts of V_1 turned by i^q.
template <class T>
std::vector<T> real_backward_in_own_order(const std::vector<T>& y) {
  using Value = std::pair<T, T>;
  const int n = int(y.size()), big = n == 12 ? 3 : n == 15 ? 5 : n / 2, small = n / big;
  const auto bin = [&](int k) -> Value {
    if (k == 0) return {y[0], T(0)};
    if (n % 2 == 0 && k == n / 2) return {y[1], T(0)};
    const int at = k < (n + 1) / 2 ? k : n - k, odd = n % 2;
    const Value value{y[2 * at - odd], y[2 * at + 1 - odd]};
    return k == at ? value : Value{value.first, -value.second};
  };
  // The real P-point backward transform of a conjugate-symmetric sequence.
  const auto real_backward = [](const std::vector<Value>& g) {
    const int p = int(g.size());
    std::vector<T> a(p), b(p), x(p);
    for (int k = 1; k <= p / 2; ++k)
      a[k] = g[k].first + g[k].first, b[k] = g[k].second + g[k].second;
    x[0] = g[0].first;
    for (int k = 1; k <= p / 2; ++k) x[0] = x[0] + a[k];
    for (int m = 1; m <= p / 2; ++m) {
      const T c = cosine_sum(g[0].first, a, m, p), s = negated_sine_term(b, m, p);
      x[m] = c + s, x[p - m] = c - s;
    }
    return x;
  };
  std::vector<std::vector<Value>> v(small, std::vector<Value>(big));
  for (int q = 0; q < small; ++q) {
    std::vector<Value> g(big);
    for (int k = 0; k < n; ++k)
      if (k % small == q) g[k % big] = bin(k);
    if (q == 0 || 2 * q == small) {
      const std::vector<T> x = real_backward(g);
      for (int m = 0; m < big; ++m) v[q][m] = {x[m], T(0)};
    } else if (q == 1) {
      std::vector<T> ur(big), ui(big), dr(big), di(big);
      for (int j = 1; j <= big / 2; ++j) {
        ur[j] = g[j].first + g[big - j].first, ui[j] = g[j].second + g[big - j].second;
        dr[j] = g[j].first - g[big - j].first, di[j] = g[j].second - g[big - j].second;
      }
      v[1][0] = g[0];
      for (int j = 1; j <= big / 2; ++j) v[1][0] = {v[1][0].first + ur[j], v[1][0].second + ui[j]};
      for (int m = 1; m <= big / 2; ++m) {
        const T ar = cosine_sum(g[0].first, ur, m, big), ai = cosine_sum(g[0].second, ui, m, big);
        const T br = negated_sine_term(dr, m, big), bi = negated_sine_term(di, m, big);
        v[1][m] = {ar + bi, ai - br}, v[1][big - m] = {ar - bi, ai + br};
      }
    }
  }
  std::vector<T> x(n);
  for (int m = 0; m < big; ++m) {
    const auto out = [&](int q) -> T& { return x[(small * m + big * q) % n]; };
    if (small == 2) {
      out(0) = v[0][m].first + v[1][m].first, out(1) = v[0][m].first - v[1][m].first;
    } else if (small == 3) {
      const std::vector<T> three = real_backward({v[0][m], v[1][m], {}});
      out(0) = three[0], out(1) = three[1], out(2) = three[2];
    } else {
      const T sum = v[0][m].first + v[2][m].first, difference = v[0][m].first - v[2][m].first;
      const T re = v[1][m].first + v[1][m].first, im = v[1][m].second + v[1][m].second;
      out(0) = sum + re, out(1) = difference - im, out(2) = sum - re, out(3) = difference + im;
    }
  }
  return x;
}

// Only for zeros, whose signs no order of the sums changes.
template <class T>
std::vector<T> real_backward_model_of_zeros(const std::vector<T>& y) {
  const int n = int(y.size()), p = n / 2;
  const bool conjugated_odd = !is_single(T{}) && running() <= Variant::v3;
  const auto doubled = [&](int at) { return y[at] + y[at]; };
  std::vector<T> au(p), bu(p), av(p), bv(p), conjugated(p);
  for (int j = 1; j <= p / 2; ++j) {
    au[j] = doubled(4 * j), bu[j] = doubled(4 * j + 1);
    // Element j of V is bin p + 2j, the conjugate of bin p - 2j.
    av[j] = doubled(2 * (p - 2 * j));
    bv[j] = doubled(2 * (p - 2 * j) + 1), conjugated[j] = -bv[j];
  }
  std::vector<T> u(p), v(p), x(n);
  u[0] = cosine_sum(y[0], au, 0, p), v[0] = cosine_sum(y[1], av, 0, p);
  for (int k = 1; k <= p / 2; ++k) {
    const T ru = cosine_sum(y[0], au, k, p), tu = negated_sine_term(bu, k, p);
    const T rv = cosine_sum(y[1], av, k, p);
    u[k] = ru + tu, u[p - k] = ru - tu;
    if (conjugated_odd) {
      const T tv = negated_sine_term(conjugated, k, p);
      v[k] = rv + tv, v[p - k] = rv - tv;
    } else {
      const T tv = negated_sine_term(bv, k, p);
      v[k] = rv - tv, v[p - k] = rv + tv;
    }
  }
  for (int j = 0; j < n; ++j) x[j] = j % 2 == 0 ? u[j % p] + v[j % p] : u[j % p] - v[j % p];
  return x;
}

// A real prime p: X_0 = x_0 + the pair sums, X_k = (T_k, U_k) with the cosine sum T_k and U_k the
// sum of the negated sines over the pair differences; backward, the doubled parts take the places
// of the pairs and y_k = T_k + V_k, y_(p-k) = T_k - V_k.
template <class T>
std::vector<T> real_prime_forward_model(const std::vector<T>& x) {
  const int p = int(x.size());
  std::vector<T> a(p), d(p), perm(p);
  for (int j = 1; j <= p / 2; ++j) a[j] = x[j] + x[p - j], d[j] = x[j] - x[p - j];
  perm[0] = x[0];
  for (int j = 1; j <= p / 2; ++j) perm[0] = perm[0] + a[j];
  for (int k = 1; k <= p / 2; ++k) {
    perm[2 * k - 1] = cosine_sum(x[0], a, k, p);
    perm[2 * k] = negated_sine_term(d, k, p);
  }
  return perm;
}

template <class T>
std::vector<T> real_prime_backward_model(const std::vector<T>& q) {
  const int p = int(q.size());
  std::vector<T> a(p), b(p), y(p);
  for (int k = 1; k <= p / 2; ++k) a[k] = q[2 * k - 1] + q[2 * k - 1], b[k] = q[2 * k] + q[2 * k];
  y[0] = q[0];
  for (int k = 1; k <= p / 2; ++k) y[0] = y[0] + a[k];
  for (int j = 1; j <= p / 2; ++j) {
    const T t = cosine_sum(q[0], a, j, p), v = negated_sine_term(b, j, p);
    y[j] = t + v, y[p - j] = t - v;
  }
  return y;
}

bool is_prime_length(int n) { return n == 3 || n == 5 || n == 7 || n == 11 || n == 13; }

// The imaginary outputs of the real forward 12 and 15 from their groups, the 3-point transforms
// (A_g, T_g + i M_g) of 12 and the 5-point ones of 15, and their second stages: for 12 the sums U
// and differences W of groups 0 and 2, V and Z of 1 and 3; for 15 the 3-point transforms of the
// columns, s and d the sum and the difference of f_1 and f_2, m their half-sum on f_0 and
// e = -sin(2 pi / 3) d. Output 2 of a later column is the swapped difference, negated where it is
// stored as it is, on the double members but SSE2's and the AVX-512, AVX2 and AVX single ones;
// the others negate the difference where they conjugate it.
template <class T>
std::vector<std::pair<int, T>> real_composite_imaginary_model(const std::vector<T>& x) {
  const int n = int(x.size()), p = n == 12 ? 3 : 5, groups = n / p;
  const bool swapped = negated_sine_forms(is_single(T{}));
  const T ns3 = T(-std::sin(2 * std::numbers::pi_v<long double> / 3));
  // F[g][k] of group g, k = 0 ... p / 2.
  std::vector<std::vector<std::pair<T, T>>> f(groups);
  for (int g = 0; g < groups; ++g) {
    std::vector<T> e(p), a(p), d(p);
    for (int i = 0; i < p; ++i) e[i] = x[(p * g + groups * i) % n];
    for (int j = 1; j <= p / 2; ++j) a[j] = e[j] + e[p - j], d[j] = e[j] - e[p - j];
    T centre = e[0];
    for (int j = 1; j <= p / 2; ++j) centre = centre + a[j];
    f[g].push_back({centre, T(0)});
    for (int k = 1; k <= p / 2; ++k)
      f[g].push_back({cosine_sum(e[0], a, k, p), negated_sine_term(d, k, p)});
  }
  const auto difference = [&](T first, T second, bool conjugated) {
    return !swapped ? (conjugated ? -(first - second) : first - second)
                    : (conjugated ? second - first : -(second - first));
  };
  if (n == 12) {
    const auto im = [&](int g) { return f[g][1].second; };
    const auto re = [&](int g) { return f[g][1].first; };
    return {{3, (im(0) - im(2)) - (re(1) - re(3))},
            {5, difference(im(0) + im(2), im(1) + im(3), true)},
            {7, f[1][0].first - f[3][0].first},
            {9, (im(0) + im(2)) + (im(1) + im(3))},
            {11, -((re(1) - re(3)) + (im(0) - im(2)))}};
  }
  const bool sse_single = is_single(T{}) && (running() == Variant::v4 || running() == Variant::v5);
  const bool sse_forms = (is_single(T{}) || running() >= Variant::v4) && !sse_single;
  const T f1 = f[1][0].first, f2 = f[2][0].first;
  std::vector<std::pair<int, T>> slots = {{10, sse_forms ? ns3 * (f2 - f1) : -(ns3 * (f1 - f2))}};
  for (int k = 1; k <= 2; ++k) {
    const T s0 = f[0][k].second, s_im = f[1][k].second + f[2][k].second;
    const T m_im = T(-0.5) * s_im + s0;
    const T e_re = ns3 * (f[1][k].first - f[2][k].first);
    // Column 1 gives X6, X1 and the conjugate of X11; column 2 the conjugate of X12, X7 and X2.
    slots.push_back({k == 1 ? 12 : 6, k == 1 ? s0 + s_im : -(s0 + s_im)});
    slots.push_back({k == 1 ? 2 : 14, m_im + e_re});
    slots.push_back({k == 1 ? 8 : 4, difference(m_im, e_re, k == 1)});
  }
  return slots;
}

// The real 9 by 3 x 3: columns (x_g, x_(g+3), x_(g+6)) with their pair sums s and differences d,
// e = s + x_g, m = s / -2 + x_g and u = -sin(2 pi / 3) d; the second outputs of columns 1 and 2
// rotated by w and w^2, F and G; row 0 the real 3-point transform of the e, row 1 the complex one
// of (m_0 + i u_0, F, G), with X2 the conjugate of its output 2: the difference v.re - m.im the
// other way round where the SSE double forms hold, else negated. Backward the same transposed.
template <class T>
T nine_constant(bool sine, int e) {
  const long double angle = 2 * std::numbers::pi_v<long double> * e / 9;
  return sine ? T(-std::sin(angle)) : T(std::cos(angle));
}

template <class T>
std::vector<std::pair<int, T>> real_nine_imaginary_model(const std::vector<T>& x) {
  const bool swapped = negated_sine_forms(is_single(T{}));
  const T ns3 = nine_constant<T>(true, 3);
  std::vector<T> e(3), m(3), u(3);
  for (int g = 0; g < 3; ++g) {
    const T s = x[g + 3] + x[g + 6];
    e[g] = s + x[g], m[g] = T(-0.5) * s + x[g], u[g] = ns3 * (x[g + 3] - x[g + 6]);
  }
  const auto rotated = [&](int g) {
    const T c = nine_constant<T>(false, g), ns = nine_constant<T>(true, g);
    return std::pair<T, T>{c * m[g] - ns * u[g], ns * m[g] + c * u[g]};
  };
  const auto [f, g] = std::pair{rotated(1), rotated(2)};
  const T si = f.second + g.second, mi = T(-0.5) * si + u[0], vr = ns3 * (f.first - g.first);
  return {
      {6, ns3 * (e[1] - e[2])}, {2, si + u[0]}, {8, mi + vr}, {4, swapped ? vr - mi : -(mi - vr)}};
}

template <class T>
std::vector<T> real_nine_backward_model(const std::vector<T>& p) {
  const T ns3 = nine_constant<T>(true, 3);
  const T s0 = p[5] + p[5], m0 = T(-0.5) * s0 + p[0], u0 = ns3 * (p[6] + p[6]);
  const std::vector<T> a = {s0 + p[0], m0 + u0, m0 - u0};
  const T sr = p[7] + p[3], si = p[8] - p[4];
  const T mr = T(-0.5) * sr + p[1], mi = T(-0.5) * si + p[2];
  const T ur = ns3 * (p[7] - p[3]), ui = ns3 * (p[8] + p[4]);
  std::vector<std::pair<T, T>> b = {{sr + p[1], si + p[2]}, {mr + ui, mi - ur}, {mr - ui, mi + ur}};
  for (int k = 1; k <= 2; ++k) {
    const T c = nine_constant<T>(false, k), ns = nine_constant<T>(true, k);
    b[k] = {c * b[k].first + ns * b[k].second, c * b[k].second - ns * b[k].first};
  }
  std::vector<T> y(9);
  for (int k = 0; k < 3; ++k) {
    const T sig = b[k].first + b[k].first, m = T(-0.5) * sig + a[k];
    const T v = ns3 * (b[k].second + b[k].second);
    y[k] = sig + a[k], y[k + 3] = m + v, y[k + 6] = m - v;
  }
  return y;
}

// The outputs of a forward member that its model fixes: every slot of the primes, the imaginary
// parts of the others.
template <class T>
std::vector<std::pair<int, T>> real_forward_zero_model(const std::vector<T>& x) {
  const int n = int(x.size());
  if (n == 12 || n == 15) return real_composite_imaginary_model(x);
  if (n == 9) return real_nine_imaginary_model(x);
  if (!is_prime_length(n)) return real_forward_imaginary_model(x);
  std::vector<std::pair<int, T>> slots;
  const std::vector<T> perm = real_prime_forward_model(x);
  for (int slot = 0; slot < int(perm.size()); ++slot) slots.push_back({slot, perm[slot]});
  return slots;
}

// The real backward 12 and 15, only for zeros, on the SSE double forms and on those of SSE single
// for 12. 12: real groups (X0; X4, X8) and (X6; X10, X2) with their sine terms on doubled
// imaginary parts, the complex one (conj X3; X1, X5) with A its cosine sums and B its negated
// sines (SSE single; SSE double takes B.im on Im X5 - Im X1 and subtracts it), the rows
// U + G, W + K, U - G and W - K of the sum U and the difference W of the real groups and the
// doubled parts G, K of the complex one. 15: the real group (X0; X3, X12; X6, X9) and the complex
// one (conj X5; X7, conj X2; X4, X1) with G_k = A_k - -+ i B_k, and per column W = 2 G,
// m = W.re / -2 + E and e = -sin(2 pi / 3) W.im: the outputs W.re + E, m - e and m + e.
template <class T>
std::vector<T> real_composite_backward_model(const std::vector<T>& y) {
  const int n = int(y.size());
  const T ns3 = T(-std::sin(2 * std::numbers::pi_v<long double> / 3));
  const auto twice = [&](int at) { return y[at] + y[at]; };
  std::vector<T> x(n);
  if (n == 12) {
    const bool sse_double = sse_double_forms(is_single(T{}));
    const auto real_group = [&](int centre, int re, int im, bool conjugated) {
      const T s = twice(re), t = T(-0.5) * s + y[centre], e = ns3 * twice(im);
      return std::vector<T>{s + y[centre], conjugated ? t - e : t + e, conjugated ? t + e : t - e};
    };
    const std::vector<T> r0 = real_group(0, 8, 9, false), r2 = real_group(1, 4, 5, true);
    const T sum_re = y[2] + y[10], sum_im = y[11] + y[3];
    const T t_re = T(-0.5) * sum_re + y[6], t_im = T(-0.5) * sum_im - y[7];
    const T b_re = ns3 * (y[2] - y[10]);
    const T b_im = sse_double ? -(ns3 * (y[11] - y[3])) : ns3 * (y[3] - y[11]);
    const std::vector<std::pair<T, T>> group = {
        {sum_re + y[6], sum_im - y[7]}, {t_re + b_im, t_im - b_re}, {t_re - b_im, t_im + b_re}};
    for (int q = 0; q < 3; ++q) {
      const T u = r0[q] + r2[q], w = r0[q] - r2[q];
      const T g = group[q].first + group[q].first, k = group[q].second + group[q].second;
      x[4 * q % 12] = u + g, x[(4 * q + 6) % 12] = u - g;
      x[(4 * q + 9) % 12] = w + k, x[(4 * q + 3) % 12] = w - k;
    }
    return x;
  }
  const auto at = [&](int k) { return std::pair<T, T>{y[2 * k - 1], y[2 * k]}; };
  std::vector<T> re_sums(3), im_sums(3), re_differences(3), im_differences(3);
  const auto [x1, x2, x4, x7] = std::tuple{at(1), at(2), at(4), at(7)};
  re_sums[1] = x7.first + x2.first, im_sums[1] = x7.second - x2.second;
  re_sums[2] = x4.first + x1.first, im_sums[2] = x4.second + x1.second;
  re_differences[1] = x7.first - x2.first, im_differences[1] = x7.second + x2.second;
  re_differences[2] = x4.first - x1.first, im_differences[2] = x4.second - x1.second;
  const std::vector<T> a = {T(0), twice(5), twice(11)}, b = {T(0), twice(6), twice(12)};
  std::vector<T> e(5);
  std::vector<std::pair<T, T>> g(5);
  e[0] = (y[0] + a[1]) + a[2];
  g[0] = {(y[9] + re_sums[1]) + re_sums[2], (im_sums[1] - y[10]) + im_sums[2]};
  for (int k = 1; k <= 2; ++k) {
    const T c = cosine_sum(y[0], a, k, 5), s = negated_sine_term(b, k, 5);
    e[k] = c + s, e[5 - k] = c - s;
    const T c_re = cosine_sum(y[9], re_sums, k, 5), c_im = cosine_sum(-y[10], im_sums, k, 5);
    const T s_re = negated_sine_term(re_differences, k, 5);
    const T s_im = negated_sine_term(im_differences, k, 5);
    g[k] = {c_re - s_im, c_im + s_re}, g[5 - k] = {c_re + s_im, c_im - s_re};
  }
  for (int column = 0; column < 5; ++column) {
    const T w_re = g[column].first + g[column].first, w_im = g[column].second + g[column].second;
    const T m = T(-0.5) * w_re + e[column], t = ns3 * w_im;
    x[6 * column % 15] = w_re + e[column];
    x[(10 + 6 * column) % 15] = m - t, x[(5 + 6 * column) % 15] = m + t;
  }
  return x;
}

template <class T>
std::vector<T> real_backward_zero_model(const std::vector<T>& y) {
  const int n = int(y.size());
  if (n == 9) return real_nine_backward_model(y);
  if (is_prime_length(n)) return real_prime_backward_model(y);
  const bool sse_single = is_single(T{}) && (running() == Variant::v4 || running() == Variant::v5);
  if (sse_single) return real_backward_in_own_order(y);
  if (n == 12 || n == 15) return real_composite_backward_model(y);
  return real_backward_model_of_zeros(y);
}

// Whether the variant's real backward n has a model of its zeros.
bool real_backward_modelled(int n, bool single) {
  if (n == 12) return running() != Variant::v6;
  if (n == 15)
    return sse_double_forms(single) ||
           (single && (running() == Variant::v4 || running() == Variant::v5));
  return true;
}

// Where the model gives a zero, the member gives the same zero.
template <class T>
void expect_zeros_as(const std::vector<T>& actual, const std::vector<std::pair<int, T>>& model,
                     const std::string& what) {
  for (const auto& [slot, value] : model) {
    if (value != 0) continue;
    EXPECT_EQ(actual[slot], 0) << what << " slot " << slot;
    EXPECT_EQ(std::signbit(actual[slot]), std::signbit(value)) << what << " slot " << slot;
  }
}

template <class T>
std::vector<std::pair<int, T>> all_slots(const std::vector<T>& values) {
  std::vector<std::pair<int, T>> slots;
  for (int slot = 0; slot < int(values.size()); ++slot) slots.push_back({slot, values[slot]});
  return slots;
}

template <class T>
void expect_real_zero_signs() {
  const VrxCdlDftTable<T>& table = *primitives::vrx_cdl_dft_table<T>.of(running());
  for (const int n : {3, 5, 7, 11, 13, 6, 10, 14, 9, 12, 15}) {
    const int p = is_prime_length(n) ? n : n / 2;
    // An impulse, zeros of mixed signs, and inputs whose sine or cosine terms cancel: even and
    // odd signals; for the primes spectra without imaginary or real parts; for 6, 10 and 14 odd
    // groups that copy the even one as it is or with its pairs reversed, so that the two groups'
    // terms are equal or opposite.
    std::vector<std::vector<T>> inputs(3, std::vector<T>(n)), spectra;
    inputs[0][0] = 1;
    inputs[1][0] = 2, inputs[2][0] = -T(0);
    for (int j = 1; j <= n / 2; ++j) {
      inputs[1][j] = inputs[1][n - j] = T(j * j + 1);
      inputs[2][j] = 2 * j == n ? T(0) : T(j + 1), inputs[2][n - j] = -inputs[2][j];
    }
    if (is_prime_length(n)) {
      std::vector<T> real(n), imaginary(n, T(0));
      for (int j = 1; j <= p / 2; ++j) {
        real[2 * j - 1] = T(j), real[2 * j] = j % 2 ? -T(0) : T(0);
        imaginary[2 * j - 1] = j % 2 ? T(0) : -T(0), imaginary[2 * j] = T(3 - j);
      }
      real[0] = 2, imaginary[0] = -T(0);
      spectra = {real, imaginary};
    } else if (n % 2 == 0 && p % 2 == 1) {
      for (const bool reversed : {false, true}) {
        std::vector<T> copied(n);
        for (int i = 0; i < p; ++i) {
          copied[2 * i] = T(i * i + 1);
          copied[(p + 2 * (reversed ? p - i : i)) % n] = copied[2 * i];
        }
        inputs.push_back(copied);
      }
    }
    std::mt19937 bits(n);
    for (int pattern = 0; pattern < 200; ++pattern) {
      std::vector<T> zeros(n);
      for (T& zero : zeros) zero = bits() & 1 ? -T(0) : T(0);
      inputs.push_back(zeros), spectra.push_back(zeros);
    }
    const std::string length = std::to_string(n);
    for (const std::vector<T>& y : spectra) {
      if (!real_backward_modelled(n, is_single(T{}))) break;
      const auto model = all_slots(real_backward_zero_model(y));
      expect_zeros_as(run_real(y, false, 0, table.real_bwd[n - 1]), model, "backward " + length);
      expect_zeros_as(run_real(y, false, 0, table.real_bwd_scaled[n - 1], T(0.5)), model,
                      "scaled backward " + length);
    }
    for (const std::vector<T>& x : inputs) {
      const auto model = real_forward_zero_model(x);
      expect_zeros_as(run_real(x, false, 0, table.real_fwd[n - 1]), model, "forward " + length);
      expect_zeros_as(run_real(x, false, 0, table.real_fwd_scaled[n - 1], T(0.5)), model,
                      "scaled forward " + length);
    }
  }
}

TEST(RealCodelets, SignTheZerosOfTheirOutputsAsTheirSums) {
  expect_real_zero_signs<double>();
  expect_real_zero_signs<float>();
}

// The split primes, real and imaginary parts apart: the cosine sums A_k and, where the variant
// sums the negated sines, U_k = sum of -sin(2 pi jk / p) d_j and X_k = A_k - sign i U_k; in SSE
// single and SSE2 double B_k = sum of sin(2 pi jk / p) d_j and X_k = A_k + sign i B_k. Output
// p - k takes the other sign. The interleaved primes take X_k = A_k + sign i B_k too, or, where
// they turn the differences, the sum of sin(2 pi jk / p) (-i d_j), whose real parts are those of
// -i B_k and whose imaginary ones those of -i U_k.
enum class SineForm { sines, negated, turned };

template <class T>
SineForm split_sine_form() {
  return negated_sine_forms(is_single(T{})) ? SineForm::negated : SineForm::sines;
}

template <class T>
std::vector<T> split_prime_model(const std::vector<T>& re, const std::vector<T>& im, int sign,
                                 SineForm form = split_sine_form<T>()) {
  const int p = int(re.size());
  std::vector<T> ar(p), br(p), ai(p), bi(p), x(2 * p);
  for (int j = 1; j <= p / 2; ++j) {
    ar[j] = re[j] + re[p - j], br[j] = re[j] - re[p - j];
    ai[j] = im[j] + im[p - j], bi[j] = im[j] - im[p - j];
  }
  x[0] = re[0], x[p] = im[0];
  for (int j = 1; j <= p / 2; ++j) x[0] = x[0] + ar[j], x[p] = x[p] + ai[j];
  const auto sine = [&](const std::vector<T>& d, int k, bool negated) {
    if (negated) return negated_sine_term(d, k, p);
    T sum = 0;
    for (int j = 1; j <= p / 2; ++j) {
      const T term = T(std::sin(2 * std::numbers::pi_v<long double> * (j * k % p) / p)) * d[j];
      sum = j == 1 ? term : sum + term;
    }
    return sum;
  };
  for (int k = 1; k <= p / 2; ++k) {
    const T tr = cosine_sum(re[0], ar, k, p), ti = cosine_sum(im[0], ai, k, p);
    // X_k = A_k + s i W_k, W = U or B, s = -sign where the sines are negated and sign otherwise.
    const bool negated_re = form == SineForm::negated, negated_im = form != SineForm::sines;
    const T ui = sine(bi, k, negated_re), ur = sine(br, k, negated_im);
    const bool adds_re = (negated_re ? -sign : sign) > 0, adds_im = (negated_im ? -sign : sign) > 0;
    x[k] = adds_re ? tr - ui : tr + ui, x[p - k] = adds_re ? tr + ui : tr - ui;
    x[p + k] = adds_im ? ti + ur : ti - ur, x[2 * p - k] = adds_im ? ti - ur : ti + ur;
  }
  return x;
}

// The split prime model on complex values.
template <class T>
std::vector<std::pair<T, T>> split_prime_values(const std::vector<std::pair<T, T>>& a, int sign,
                                                SineForm form) {
  std::vector<T> r, i;
  for (const auto& [re, im] : a) r.push_back(re), i.push_back(im);
  const std::vector<T> y = split_prime_model(r, i, sign, form);
  std::vector<std::pair<T, T>> out;
  for (int k = 0; k < int(a.size()); ++k) out.push_back({y[k], y[a.size() + k]});
  return out;
}

// The second stage of 9 on the outputs columns[c][k] of its columns: Q_1, Q_2, R_1 and R_2 rotated
// by w, w^2, w^2 and w^4 as (co Y.re + sign ns Y.im, co Y.im - sign ns Y.re) with ns the negated
// sine, then the rows.
template <class T>
std::vector<T> split_nine_second_stage(std::vector<std::vector<std::pair<T, T>>> columns, int sign,
                                       SineForm form = split_sine_form<T>()) {
  using Value = std::pair<T, T>;
  std::vector<T> x(18);
  for (int c = 1; c < 3; ++c) {
    for (int k = 1; k < 3; ++k) {
      const long double angle = 2 * std::numbers::pi_v<long double> * (c * k) / 9;
      const T co = T(std::cos(angle)), ns = T(-std::sin(angle));
      const auto [a, b] = columns[c][k];
      columns[c][k] = sign < 0 ? Value{co * a - ns * b, ns * a + co * b}
                               : Value{co * a + ns * b, co * b - ns * a};
    }
  }
  for (int k = 0; k < 3; ++k) {
    const auto row =
        split_prime_values<T>({columns[0][k], columns[1][k], columns[2][k]}, sign, form);
    for (int m = 0; m < 3; ++m) x[k + 3 * m] = row[m].first, x[9 + k + 3 * m] = row[m].second;
  }
  return x;
}

// The second stage of the prime-factor composites on the outputs groups[g][k1] of their groups of
// the first factor p: row k1 across the groups by 2, 3 or 4 points, into X_k with k = k1 mod p and
// the row's output index k mod q.
template <class T>
std::vector<T> split_second_stage(const std::vector<std::vector<std::pair<T, T>>>& groups, int sign,
                                  SineForm form = split_sine_form<T>()) {
  using Value = std::pair<T, T>;
  const int q = int(groups.size()), p = int(groups[0].size()), n = p * q;
  const auto transform = [&](const std::vector<Value>& a) {
    return split_prime_values(a, sign, form);
  };
  std::vector<T> x(2 * n);
  for (int k1 = 0; k1 < p; ++k1) {
    std::vector<Value> a;
    for (int g = 0; g < q; ++g) a.push_back(groups[g][k1]);
    std::vector<Value> z;
    const auto plus = [](Value u, Value v) {
      return Value{u.first + v.first, u.second + v.second};
    };
    const auto minus = [](Value u, Value v) {
      return Value{u.first - v.first, u.second - v.second};
    };
    if (q == 2) {
      z = {plus(a[0], a[1]), minus(a[0], a[1])};
    } else if (q == 3) {
      z = transform(a);
    } else {
      const Value u = plus(a[0], a[2]), v = plus(a[1], a[3]);
      const Value w = minus(a[0], a[2]), t = minus(a[1], a[3]);
      // W - sign i Z and W + sign i Z.
      const Value turned = sign < 0 ? Value{t.second, -t.first} : Value{-t.second, t.first};
      z = {plus(u, v), plus(w, turned), minus(u, v), minus(w, turned)};
    }
    for (int k2 = 0; k2 < q; ++k2) {
      int k = 0;
      while (k % p != k1 || k % q != k2) ++k;
      x[k] = z[k2].first, x[n + k] = z[k2].second;
    }
  }
  return x;
}

// The split composites on the models of their primes: the prime-factor maps take groups of the
// first factor, each of them a prime model, and combine row q of the groups by 2, 3 or 4 points,
// a + b and a - b, the 3-point model, or U +- V and W -+ sign i Z on U, W = a_0 +- a_2 and V, Z =
// a_1 +- a_3; 9 takes columns of three, rotates Q_1, Q_2, R_1 and R_2 by w, w^2, w^2 and w^4 as
// (co Y.re + sign ns Y.im, co Y.im - sign ns Y.re) with ns the negated sine, and transforms the
// rows.
template <class T>
std::vector<T> split_model(const std::vector<T>& re, const std::vector<T>& im, int sign,
                           SineForm form = split_sine_form<T>()) {
  const int n = int(re.size());
  if (is_prime_length(n)) return split_prime_model(re, im, sign, form);
  std::vector<T> x(2 * n);
  using Value = std::pair<T, T>;
  const auto transform = [&](const std::vector<Value>& a) {
    return split_prime_values(a, sign, form);
  };
  if (n == 9) {
    std::vector<std::vector<Value>> columns;
    for (int c = 0; c < 3; ++c)
      columns.push_back(
          transform({{re[c], im[c]}, {re[c + 3], im[c + 3]}, {re[c + 6], im[c + 6]}}));
    return split_nine_second_stage(columns, sign, form);
  }
  const int p = n == 12 ? 3 : n == 15 ? 5 : n / 2, q = n / p;
  std::vector<std::vector<Value>> groups;
  for (int g = 0; g < q; ++g) {
    std::vector<Value> group;
    for (int m = 0; m < p; ++m) {
      const int j = (q * m + p * g) % n;
      group.push_back({re[j], im[j]});
    }
    groups.push_back(transform(group));
  }
  return split_second_stage(groups, sign, form);
}

std::vector<float> fused_nine(const std::vector<float>& x, int sign, std::optional<float> scale,
                              bool avx2);

// The signs of the exact zeros are free in the AVX-512, AVX2 and AVX double composites.
template <class T>
bool split_zeros_modelled(int n) {
  return is_prime_length(n) || is_single(T{}) || running() >= Variant::v4;
}

// The split members of one variant by [backward][n - 1], and whether they fuse single precision,
// in AVX2's forms or in AVX-512's.
template <class T>
struct SplitMembers {
  typename SmallCodeletProbe<T>::Split* const (&plain)[2][16];
  typename SmallCodeletProbe<T>::SplitScaled* const (&scaled)[2][16];
  bool fuses;
  bool avx2;
  std::string name;
};

// Inputs of length n for the signs of zero outputs, the real parts first and the imaginary ones
// after them: zeros of mixed signs, impulses among them, real even and odd signals (0 and 1),
// whose sine or cosine sums vanish, and constant and alternating ones (2 and 3), which cancel in
// every stage.
template <class T>
std::vector<std::vector<T>> zero_sign_inputs(int n) {
  std::vector<std::vector<T>> inputs(4, std::vector<T>(2 * n, T(0)));
  inputs[0][0] = 2, inputs[1][0] = -T(0);
  for (int j = 1; j <= n / 2; ++j) {
    inputs[0][j] = inputs[0][n - j] = T(j * j + 1);
    inputs[1][j] = T(j + 1), inputs[1][n - j] = -inputs[1][j];
    inputs[0][n + j] = inputs[1][n + n - j] = -T(0);
  }
  for (int j = 0; j < n; ++j) {
    inputs[2][j] = 1, inputs[2][n + j] = j % 3 ? T(0) : -T(0);
    inputs[3][n + j] = j % 2 ? T(-2) : T(2);
  }
  for (std::uint64_t pattern = 1; pattern <= 60; ++pattern) {
    std::vector<T> zeros(2 * n);
    for (int j = 0; j < 2 * n; ++j)
      zeros[j] = (pattern * 0x9e3779b97f4a7c15u >> (j + 3)) & 1 ? -T(0) : T(0);
    inputs.push_back(zeros);
    if (pattern <= 2 * std::uint64_t(n)) {
      zeros[pattern - 1] = pattern % 3 == 0 ? T(-3) : T(1);
      inputs.push_back(zeros);
    }
  }
  return inputs;
}

template <class T>
void expect_split_zero_signs(const SplitMembers<T>& members) {
  for (const int n : {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
    if (!split_zeros_modelled<T>(n)) continue;
    const std::vector<std::vector<T>> inputs = zero_sign_inputs<T>(n);
    for (std::size_t input = 0; input < inputs.size(); ++input) {
      const std::vector<T>& x = inputs[input];
      const std::vector<T> re(x.begin(), x.begin() + n), im(x.begin() + n, x.end());
      // Whether the cosine sums of a constant or alternating signal cancel exactly is the
      // constants' matter; the signs of the zeros where they do are the sums'.
      const bool cancels = input == 2 || input == 3;
      for (const int sign : {-1, 1}) {
        const int backward = sign > 0;
        std::vector<T> unscaled(2 * n), scaled(2 * n);
        members.plain[backward][n - 1](re.data(), im.data(), unscaled.data(), unscaled.data() + n);
        members.scaled[backward][n - 1](re.data(), im.data(), scaled.data(), scaled.data() + n,
                                        T(0.5));
        // The fusing single 9 rounds its rotations in forms of their own.
        auto model = all_slots(split_model(re, im, sign)), scaled_model = model;
        if constexpr (is_single(T{})) {
          if (n == 9 && members.fuses) {
            model = all_slots(fused_nine(x, sign, {}, members.avx2));
            scaled_model = all_slots(fused_nine(x, sign, 0.5f, members.avx2));
          }
        }
        const std::string what = members.name + (is_single(T{}) ? "single " : "double ") +
                                 (sign < 0 ? "forward " : "backward ") + std::to_string(n);
        const auto expect = [&](const std::vector<T>& actual, auto zeros, const std::string& as) {
          if (cancels) {
            std::erase_if(zeros, [&](const auto& slot) { return actual[slot.first] != 0; });
          }
          expect_zeros_as(actual, zeros, as);
        };
        expect(unscaled, model, what);
        expect(scaled, scaled_model, "scaled " + what);
      }
    }
  }
}

template <class T>
void expect_split_zero_signs() {
  const VrxCdlDftTable<T>& table = *primitives::vrx_cdl_dft_table<T>.of(running());
  using Probe = SmallCodeletProbe<T>;
  typename Probe::Split* plain[2][16];
  typename Probe::SplitScaled* scaled[2][16];
  for (int slot = 0; slot < 16; ++slot) {
    plain[0][slot] = table.split_fwd[slot], plain[1][slot] = table.split_bwd[slot];
    scaled[0][slot] = table.split_fwd_scaled[slot], scaled[1][slot] = table.split_bwd_scaled[slot];
  }
  const bool fuses = running() <= Variant::v2;
  expect_split_zero_signs<T>({plain, scaled, fuses, running() == Variant::v2, ""});
  // AVX2 runs AVX-512's templates too.
  if (running() == Variant::v2) {
    const Probe& other = *small_codelet_probe<T>;
    expect_split_zero_signs<T>({other.split, other.split_scaled, true, false, "AVX-512 orders, "});
  }
}

TEST(SplitCodelets, SignTheZerosOfTheirOutputsAsTheirSums) {
  expect_split_zero_signs<double>();
  expect_split_zero_signs<float>();
}

std::vector<Member<float>> widest_single_members(Variant variant = running(), bool own = false);

// The interleaved members of 3 to 15 but the powers of two on the split model of their schemes,
// X_k = A_k + sign i B_k with B_k the sum of the sines, or with the differences turned before
// their products: their forms fix the signs of their zeros, the orders of their sums only which
// sums vanish.
template <class T>
void expect_complex_zero_signs(const std::vector<Member<T>>& members, SineForm form,
                               const std::string& as) {
  for (const Member<T>& member : members) {
    const int n = member.n;
    if (n < 3 || n > 15 || (n & (n - 1)) == 0) continue;
    const std::vector<std::vector<T>> inputs = zero_sign_inputs<T>(n);
    for (std::size_t input = 0; input < inputs.size(); ++input) {
      const std::vector<T>& x = inputs[input];
      const std::vector<T> re(x.begin(), x.begin() + n), im(x.begin() + n, x.end());
      std::vector<T> interleaved(2 * n);
      for (int j = 0; j < n; ++j) interleaved[2 * j] = re[j], interleaved[2 * j + 1] = im[j];
      const std::vector<T> model = split_model(re, im, member.sign, form);
      std::vector<std::pair<int, T>> zeros;
      for (int k = 0; k < n; ++k)
        zeros.push_back({2 * k, model[k]}), zeros.push_back({2 * k + 1, model[n + k]});
      // Fused, the rotations of 9 leave residues of the real even and odd signals too.
      const bool cancels = input == 2 || input == 3 || (n == 9 && fused() && input < 2);
      const std::string what = as + (is_single(T{}) ? "single " : "double ") + member.name +
                               ", input " + std::to_string(input);
      for (const bool scaled : {false, true}) {
        const std::vector<T> actual =
            scaled ? member.run(interleaved, T(0.5)) : member.run(interleaved);
        std::vector<std::pair<int, T>> expected = zeros;
        if (cancels) {
          std::erase_if(expected, [&](const auto& slot) { return actual[slot.first] != 0; });
        }
        expect_zeros_as(actual, expected, (scaled ? "scaled " : "") + what);
      }
    }
  }
}

// SSSE3 double and the single members of AVX2 to SSSE3 turn their differences.
TEST(Codelets, SignTheZerosOfTheirOutputsAsTheirSums) {
  const Variant variant = running();
  const auto form = [](bool turned) { return turned ? SineForm::turned : SineForm::sines; };
  expect_complex_zero_signs(complex_members<double>(variant), form(variant == Variant::v5), "");
  expect_complex_zero_signs(complex_members<float>(variant),
                            form(variant >= Variant::v2 && variant <= Variant::v5), "");
  // AVX2 runs AVX-512's single templates too, which turn their sine sums.
  if (variant == Variant::v2) {
    expect_complex_zero_signs(widest_single_members(Variant::v2, false), SineForm::sines,
                              "AVX-512 orders, ");
  }
}

// The real parts of the real forward 6, 9, 10, 12, 14 and 15: the groups of the first factor (the
// columns of 9) as real primes, (T_k, U_k) with U_k the sum of the negated sines and their
// conjugates past the middle, then the second stage of the split composites; a bin past the middle
// of the groups is the conjugate of its mirror, and the real column of 15 and row 0 of 9 are real
// 3-point transforms.
template <class T>
std::vector<std::pair<int, T>> real_composite_real_parts_model(const std::vector<T>& x) {
  const int n = int(x.size()), p = n == 12 || n == 9 ? 3 : n == 15 ? 5 : n / 2, q = n / p;
  std::vector<std::vector<std::pair<T, T>>> groups(q);
  for (int g = 0; g < q; ++g) {
    std::vector<T> e(p);
    for (int m = 0; m < p; ++m) e[m] = x[n == 9 ? g + 3 * m : (q * m + p * g) % n];
    const std::vector<T> perm = real_prime_forward_model(e);
    groups[g].assign(p, {perm[0], T(0)});
    for (int k = 1; k <= p / 2; ++k) {
      groups[g][k] = {perm[2 * k - 1], perm[2 * k]};
      groups[g][p - k] = {perm[2 * k - 1], -perm[2 * k]};
    }
  }
  std::vector<T> column(q);
  for (int g = 0; g < q; ++g) column[g] = groups[g][0].first;
  const std::vector<T> three = q == 3 ? real_prime_forward_model(column) : std::vector<T>{};
  if (n == 9) {
    const std::vector<T> spectrum = split_nine_second_stage(groups, -1);
    return {{0, three[0]}, {1, spectrum[1]}, {3, spectrum[7]}, {5, three[1]}, {7, spectrum[4]}};
  }
  const std::vector<T> spectrum = split_second_stage(groups, -1);
  std::vector<std::pair<int, T>> slots = {{0, spectrum[0]}};
  if (n % 2 == 0) slots.push_back({1, spectrum[n / 2]});
  for (int k = 1; k < (n + 1) / 2; ++k) {
    const int slot = 2 * k - n % 2;
    if (q == 3 && k % p == 0) {
      slots.push_back({slot, three[1]});
    } else {
      slots.push_back({slot, spectrum[k % p <= p / 2 ? k : n - k]});
    }
  }
  return slots;
}

// The real forward members of one precision by n - 1, unscaled and scaled.
template <class T>
struct RealForwardMembers {
  typename SmallCodeletProbe<T>::Real* const* plain;
  typename SmallCodeletProbe<T>::RealScaled* const* scaled;
  std::string name;
};

template <class T>
void expect_real_parts_zero_signs(const RealForwardMembers<T>& members) {
  for (const int n : {6, 10, 14, 12, 15, 9}) {
    // Constant, alternating, even and odd signals, whose terms cancel in some stage, and for 6,
    // 10 and 14 an odd group that copies the even one; zeros of mixed signs, and impulses of
    // either sign among them.
    std::vector<std::vector<T>> inputs(4, std::vector<T>(n));
    for (int j = 0; j < n; ++j) inputs[0][j] = 1, inputs[1][j] = j % 2 ? T(-1) : T(1);
    inputs[2][0] = 2, inputs[3][0] = -T(0);
    for (int j = 1; j <= n / 2; ++j) {
      inputs[2][j] = inputs[2][n - j] = T(j * j + 1);
      inputs[3][j] = 2 * j == n ? T(0) : T(j + 1), inputs[3][n - j] = -inputs[3][j];
    }
    if (n % 2 == 0 && n != 12) {
      std::vector<T> copied(n);
      for (int i = 0; i < n / 2; ++i) copied[2 * i] = copied[(n / 2 + 2 * i) % n] = T(i * i + 1);
      inputs.push_back(copied);
    }
    const std::size_t cancelling = inputs.size();
    std::mt19937 bits(n + 1);
    for (int pattern = 0; pattern < 200; ++pattern) {
      std::vector<T> zeros(n);
      for (T& value : zeros) value = bits() & 1 ? -T(0) : T(0);
      inputs.push_back(zeros);
      zeros[pattern % n] = pattern % 3 ? T(1) : T(-2);
      inputs.push_back(zeros);
    }
    const std::string what =
        members.name + (is_single(T{}) ? "single " : "double ") + "forward " + std::to_string(n);
    for (std::size_t input = 0; input < inputs.size(); ++input) {
      const std::vector<T>& x = inputs[input];
      const auto model = real_composite_real_parts_model(x);
      const auto expect = [&](const std::vector<T>& actual, const std::string& as) {
        // Whether the sums of a cancelling signal vanish exactly is the constants' matter; the
        // signs of the zeros where they do are the sums'.
        auto zeros = model;
        if (input < cancelling) {
          std::erase_if(zeros, [&](const auto& slot) { return actual[slot.first] != 0; });
        }
        expect_zeros_as(actual, zeros, as);
      };
      expect(run_real(x, false, 0, members.plain[n - 1]), what);
      expect(run_real(x, false, 0, members.scaled[n - 1], T(0.5)), "scaled " + what);
    }
  }
}

// The signs are free in the AVX-512, AVX2 and AVX double members.
TEST(RealCodelets, SignTheZerosOfTheRealPartsOfTheirCompositesAsTheSplitOnes) {
  const auto expect = [](auto zero) {
    using T = decltype(zero);
    const VrxCdlDftTable<T>& table = *primitives::vrx_cdl_dft_table<T>.of(running());
    if (is_single(T{}) || running() >= Variant::v4)
      expect_real_parts_zero_signs<T>({table.real_fwd, table.real_fwd_scaled, ""});
    // AVX2 runs AVX-512's templates too.
    if (is_single(T{}) && running() == Variant::v2) {
      const SmallCodeletProbe<T>& other = *small_codelet_probe<T>;
      expect_real_parts_zero_signs<T>({other.real[0], other.real_scaled[0], "AVX-512 orders, "});
    }
  };
  expect(0.0);
  expect(0.0f);
}

TEST(RealCodelets, ReturnNTimesTheirInputThereAndBack) {
  for (const RealMember& member : real_members()) {
    const std::vector<double> x = random_values<double>(member.n, 17);
    const std::vector<double> back =
        run_real(run_real(x, false, 0, member.forward), true, 0, member.backward);
    std::vector<double> expected = x;
    for (double& value : expected) value *= member.n;
    EXPECT_LE(relative_error(real_signal(back), real_signal(expected)),
              transform_tolerance<double>(8, member.n))
        << member.n;
  }
}

// Up to 8 points the only fused steps add doubled values, which is exact; AVX and SSE fuse
// nothing at any length.
// SSSE3 runs the complex transform of 8 inside the forward 32 by split radix, SSE4.2 and SSE2 by
// radix 2. SSSE3 and SSE2 run the backward 8 to 32 by split radix on the side of the spectrum,
// SSE4.2 by its forward scheme transposed; up to 16 points the two round alike.
TEST(RealCodelets, RoundAsSse42OnTheOlderProcessorsButWhereTheirSchemesDiffer) {
  if (!processor_runs(Variant::v4)) GTEST_SKIP() << "no SSE4.2";
  const std::vector<RealMember> sse42 = real_members(Variant::v4);
  const std::vector<RealMember> ssse3 = real_members(Variant::v5);
  const std::vector<RealMember> sse2 = real_members(Variant::v6);
  ASSERT_EQ(ssse3.size(), sse42.size());
  ASSERT_EQ(sse2.size(), sse42.size());
  for (std::size_t at = 0; at < ssse3.size(); ++at) {
    const int n = ssse3[at].n;
    const std::vector<double> x = random_values<double>(n, 23);
    const auto forward = [&](const RealMember& member) {
      return run_real(x, false, 0, member.forward);
    };
    const auto backward = [&](const RealMember& member) {
      return run_real(x, false, 0, member.backward);
    };
    EXPECT_EQ(same_bits(forward(ssse3[at]), forward(sse42[at])), n != 32) << n;
    EXPECT_TRUE(same_bits(forward(sse2[at]), forward(sse42[at]))) << n;
    EXPECT_EQ(same_bits(backward(ssse3[at]), backward(sse42[at])), n != 32) << n;
    EXPECT_TRUE(same_bits(backward(sse2[at]), backward(ssse3[at]))) << n;
  }
}

TEST(RealCodelets, RoundAlikeWhereTheyFuseNothing) {
  for (const Variant other : {Variant::v1, Variant::v2, Variant::v3}) {
    if (!processor_runs(other)) continue;
    const std::vector<RealMember> mine = real_members(Variant::v4);
    const std::vector<RealMember> theirs = real_members(other);
    for (std::size_t at = 0; at < mine.size(); ++at) {
      const int n = mine[at].n;
      if ((n > 8 || (n & (n - 1)) != 0) && other != Variant::v3) continue;
      const std::vector<double> x = random_values<double>(n, 19);
      EXPECT_TRUE(same_bits(run_real(x, false, 0, mine[at].forward),
                            run_real(x, false, 0, theirs[at].forward)))
          << n;
      EXPECT_TRUE(same_bits(run_real(x, false, 0, mine[at].backward),
                            run_real(x, false, 0, theirs[at].backward)))
          << n;
      EXPECT_TRUE(same_bits(run_real(x, false, 0, mine[at].backward_scaled, 0.3),
                            run_real(x, false, 0, theirs[at].backward_scaled, 0.3)))
          << n;
    }
  }
}

// Single precision: the complex members of lengths 1 to 16, 32 and up, and the split powers of
// two, forward and backward of each length in turn.
std::vector<Member<float>> single_members(Variant variant = running()) {
  return all_members<float>(variant);
}

std::vector<float> conjugated(std::vector<float> values) {
  for (std::size_t at = 1; at < values.size(); at += 2) values[at] = -values[at];
  return values;
}

TEST(SingleCodelets, AgreeWithTheDefinitionAnywhereInPlaceOrNot) {
  for (const Member<float>& member : single_members()) {
    const int n = member.n;
    const std::vector<float> x = random_values<float>(2 * n, n);
    const std::vector<float> y = member.run(x);
    const std::vector<float> scaled = member.run(x, 0.375f);
    EXPECT_LE(relative_error(interleaved_signal(y.data(), n),
                             reference_dft(interleaved_signal(x.data(), n), member.sign)),
              transform_tolerance<float>(4, n))
        << n << ", sign " << member.sign;
    EXPECT_LE(relative_error(interleaved_signal(scaled.data(), n),
                             reference_dft(interleaved_signal(x.data(), n), member.sign, 0.375)),
              transform_tolerance<float>(4, n))
        << n << ", sign " << member.sign << ", scaled";
    // Split lengths that are not powers of two scale their first stage, in sums of another order;
    // the split 32 and 64 of the fusing variants fuse the scale into their last pass.
    const bool fused_scale = member.split && n >= 32 && fused();
    if ((!member.split || (n & (n - 1)) == 0) && !fused_scale) {
      EXPECT_TRUE(same_bits(member.run(x, 1.0f), y)) << n;
    }
    for (const int slack : {1, 3}) {
      for (const bool in_place : {false, true}) {
        EXPECT_TRUE(same_bits(member.run(x, {}, in_place, slack), y)) << n;
        EXPECT_TRUE(same_bits(member.run(x, 0.375f, in_place, slack), scaled)) << n;
      }
    }
  }
}

TEST(SingleCodelets, RunBackwardAsTheConjugatedForwardAndMirrorIt) {
  const std::vector<Member<float>> members = single_members();
  for (std::size_t at = 0; at < members.size(); at += 2) {
    const int n = members[at].n;
    const std::vector<float> x = random_values<float>(2 * n, 23);
    const std::vector<float> forward = members[at].run(x);
    const std::vector<float> backward = members[at + 1].run(x);
    // The split length 9 of the fusing variants fuses other products backward.
    if (!(members[at].split && n == 9 && fused())) {
      EXPECT_TRUE(same_bits(backward, conjugated(members[at].run(conjugated(x))))) << n;
    }
    if (n == 9 || (n & (n - 1)) == 0) continue;
    for (int k = 0; k < n; ++k) {
      const int mirror = (n - k) % n;
      EXPECT_EQ(backward[2 * k], forward[2 * mirror]) << n << ", output " << k;
      EXPECT_EQ(backward[2 * k + 1], forward[2 * mirror + 1]) << n << ", output " << k;
    }
  }
}

TEST(SingleCodelets, RoundAlikeOnAvxAndSse) {
  if (!processor_runs(Variant::v3)) GTEST_SKIP() << "no AVX";
  const std::vector<Member<float>> avx = single_members(Variant::v3);
  const std::vector<Member<float>> sse = single_members(Variant::v4);
  for (std::size_t at = 0; at < avx.size(); ++at) {
    const int n = avx[at].n;
    if (n >= 16 || avx[at].split) continue;  // the SSE powers of two multiply other entries by 1
    const std::vector<float> x = random_values<float>(2 * n, 29);
    EXPECT_TRUE(same_bits(avx[at].run(x), sse[at].run(x))) << n;
  }
}

// SSE4.2, SSSE3 and SSE2 end split 32 alike, with two 4-point halves whose odd one is turned by
// sums first.
TEST(SingleCodelets, EndSplitThirtyTwoByHalvesOnSse) {
  if (!processor_runs(Variant::v4)) GTEST_SKIP() << "no SSE4.2";
  const std::vector<Member<float>> sse42 = single_members(Variant::v4);
  const std::vector<Member<float>> ssse3 = single_members(Variant::v5);
  const std::vector<Member<float>> sse2 = single_members(Variant::v6);
  for (std::size_t at = 0; at < ssse3.size(); ++at) {
    if (!ssse3[at].split || ssse3[at].n != 32) continue;
    const std::vector<float> x = random_values<float>(64, 31);
    EXPECT_TRUE(same_bits(ssse3[at].run(x), sse2[at].run(x)));
    EXPECT_TRUE(same_bits(ssse3[at].run(x, 0.3f), sse2[at].run(x, 0.3f)));
    EXPECT_TRUE(same_bits(ssse3[at].run(x), sse42[at].run(x)));
    EXPECT_TRUE(same_bits(ssse3[at].run(x, 0.3f), sse42[at].run(x, 0.3f)));
  }
}

// Where the split 32 and 64 take the scale: at their outputs, so that the scaled result is the
// unscaled one times the scale, or within their last pass, which rounds otherwise.
template <class T>
void expect_split_scale_at_outputs(bool at_outputs) {
  for (const Member<T>& member : split_members<T>(running())) {
    if (member.n < 32) continue;
    const std::vector<T> x = random_values<T>(2 * member.n, 37);
    std::vector<T> expected = member.run(x);
    for (T& value : expected) value *= T(0.3);
    EXPECT_EQ(same_bits(member.run(x, T(0.3)), expected), at_outputs) << member.name;
  }
}

TEST(Codelets, ScaleTheSplitThirtyTwoAndSixtyFourWhereTheirVariantsDo) {
  struct ScalePoint {
    Variant variant;
    bool double_at_outputs;
    bool single_at_outputs;
  };
  constexpr ScalePoint points[] = {{Variant::v1, true, false}, {Variant::v2, true, false},
                                   {Variant::v3, true, false}, {Variant::v4, true, true},
                                   {Variant::v5, true, true},  {Variant::v6, true, true}};
  const auto point = std::ranges::find(points, running(), &ScalePoint::variant);
  ASSERT_NE(point, std::end(points));
  expect_split_scale_at_outputs<double>(point->double_at_outputs);
  expect_split_scale_at_outputs<float>(point->single_at_outputs);
}

// SSE4.2's split 32 forms the odd outputs of its 8-point last pass from d1 -+ i d3 and takes the
// even ones as AVX does: outputs k with k / 4 even agree bit for bit, the others only to rounding.
TEST(SingleCodelets, SplitThirtyTwoOnSse42RoundsAsAvxAtItsEvenOutputs) {
  if (!processor_runs(Variant::v3)) GTEST_SKIP() << "no AVX";
  const std::vector<Member<float>> avx = split_members<float>(Variant::v3);
  const std::vector<Member<float>> sse = split_members<float>(Variant::v4);
  for (std::size_t at = 0; at < sse.size(); ++at) {
    if (sse[at].n != 32) continue;
    const std::vector<float> x = random_values<float>(64, 41);
    const std::vector<float> mine = sse[at].run(x);
    const std::vector<float> theirs = avx[at].run(x);
    bool odd_alike = true;
    for (int k = 0; k < 32; ++k) {
      const bool alike = mine[2 * k] == theirs[2 * k] && mine[2 * k + 1] == theirs[2 * k + 1];
      if (k / 4 % 2 == 0) {
        EXPECT_TRUE(alike) << sse[at].name << ", output " << k;
      } else {
        odd_alike = odd_alike && alike;
      }
    }
    EXPECT_FALSE(odd_alike) << sse[at].name;
  }
}

// AVX-512's single complex members of 3 to 15 but the powers of two, then its powers of two up
// to 64, complex and split, in pairs of forward and backward, as `variant` builds them for the
// tests, or AVX-512's own.
std::vector<Member<float>> widest_single_members(Variant variant, bool own) {
  const VrxCdlFftTable<float>& fft =
      own ? *primitives::vrx_cdl_fft_table<float>.of(Variant::v1) : *single_probe.of(variant);
  const VrxCdlDftTable<float>& dft =
      own ? *primitives::vrx_cdl_dft_table<float>.of(Variant::v1) : *single_dft_probe.of(variant);
  std::vector<Member<float>> members;
  for (int n = 3; n < 16; ++n) {
    if ((n & (n - 1)) != 0) add_complex(members, dft, n - 1, n);
  }
  for (int order = 0; order < 7; ++order) {
    add_complex(members, fft, order, 1 << order);
    add_split(members, fft, order, 1 << order);
  }
  return members;
}

// AVX-512's own members where it runs, else their templates as AVX2 builds them, which sum in
// the same order.
std::vector<Member<float>> avx512_single_members() {
  return processor_runs(Variant::v1) ? widest_single_members(Variant::v1, true)
                                     : widest_single_members(Variant::v2);
}

// Those templates built for AVX2 give AVX-512's bits.
TEST(SingleCodelets, RoundAsAvx512WhereAvx2BuildsItsSchemes) {
  if (!processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  const std::vector<Member<float>> own = widest_single_members(Variant::v1, true);
  const std::vector<Member<float>> built = widest_single_members(Variant::v2);
  ASSERT_EQ(own.size(), built.size());
  for (std::size_t at = 0; at < own.size(); ++at) {
    const std::vector<float> x = random_values<float>(2 * own[at].n, 61);
    EXPECT_TRUE(same_bits(own[at].run(x), built[at].run(x))) << own[at].name;
    EXPECT_TRUE(same_bits(own[at].run(x, 0.3f), built[at].run(x, 0.3f))) << own[at].name;
  }
}

// The schemes of AVX-512, which cannot run here, at the running variant's width and fusion.
TEST(SingleCodelets, ComputeAvx512sPowersOfTwoAtAnyWidth) {
  const std::vector<Member<float>> members = widest_single_members();
  for (std::size_t at = 0; at < members.size(); at += 2) {
    for (const Member<float>* member : {&members[at], &members[at + 1]}) {
      const int n = member->n;
      const std::vector<float> x = random_values<float>(2 * n, 43);
      const std::vector<float> y = member->run(x);
      const std::vector<float> scaled = member->run(x, 0.375f);
      EXPECT_LE(relative_error(interleaved_signal(y.data(), n),
                               reference_dft(interleaved_signal(x.data(), n), member->sign)),
                transform_tolerance<float>(4, n))
          << member->name;
      EXPECT_LE(relative_error(interleaved_signal(scaled.data(), n),
                               reference_dft(interleaved_signal(x.data(), n), member->sign, 0.375)),
                transform_tolerance<float>(4, n))
          << member->name << " scaled";
      // The split 32 and 64 fuse the scale into their last pass.
      if (!member->split || n < 32 || !fused()) {
        EXPECT_TRUE(same_bits(member->run(x, 1.0f), y)) << member->name;
      }
      for (const bool in_place : {false, true}) {
        EXPECT_TRUE(same_bits(member->run(x, {}, in_place, 1), y)) << member->name;
        EXPECT_TRUE(same_bits(member->run(x, 0.375f, in_place, 3), scaled)) << member->name;
      }
    }
    const std::vector<float> x = random_values<float>(2 * members[at].n, 47);
    EXPECT_TRUE(same_bits(members[at + 1].run(x), conjugated(members[at].run(conjugated(x)))))
        << members[at + 1].name;
    if (members[at].split) {
      EXPECT_TRUE(same_bits(members[at + 1].run(x), exchanged(members[at].run(exchanged(x)))))
          << members[at + 1].name;
    }
  }
}

// Where the complex 32 and 64 take their scale s: AVX-512 and AVX2 in their first butterflies, as
// s x_t + b and s x_t - b fused with b = s x_(t + n/2) rounded; AVX at every input; the SSE
// variants at every output. An input of x_0 and x_(n/2) alone passes every later operation
// exactly, so that output k is x_0 + (-1)^k x_(n/2) in the form of its variant.
TEST(SingleCodelets, ScaleTheirThirtyTwoAndSixtyFourWhereTheirGroupsDo) {
  enum class Form { first_butterflies, inputs, outputs };
  const float s = 0.3f, low[2] = {1.455f, -1.917f}, high[2] = {1.73f, -1.275f};
  const auto expected = [&](Form form, float low, float high, bool odd) {
    const float signed_high = odd ? -high : high;
    switch (form) {
      case Form::first_butterflies: return std::fma(s, low, odd ? -(s * high) : s * high);
      case Form::inputs: return s * low + (odd ? -(s * high) : s * high);
      case Form::outputs: return s * (low + signed_high);
    }
    return 0.0f;
  };
  const auto check = [&](const std::vector<Member<float>>& members, Form form) {
    for (const Member<float>& member : members) {
      const int n = member.n;
      if (member.split || (n != 32 && n != 64)) continue;
      std::vector<float> x(2 * n);
      x[0] = low[0], x[1] = low[1], x[n] = high[0], x[n + 1] = high[1];
      const std::vector<float> y = member.run(x, s);
      for (int k = 0; k < n; ++k) {
        for (const int part : {0, 1}) {
          const float want = expected(form, x[part], x[n + part], k % 2 == 1);
          EXPECT_EQ(y[2 * k + part], want) << member.name << " output " << k << " part " << part;
        }
      }
    }
  };
  // The three forms differ on these values, so that each check tells them apart.
  for (const int part : {0, 1}) {
    for (const bool odd : {false, true}) {
      const float a = expected(Form::first_butterflies, low[part], high[part], odd);
      const float b = expected(Form::inputs, low[part], high[part], odd);
      const float c = expected(Form::outputs, low[part], high[part], odd);
      ASSERT_TRUE(a != b && b != c && a != c) << part << " " << odd;
    }
  }
  if (running() <= Variant::v2) check(widest_single_members(), Form::first_butterflies);
  const Form own = running() <= Variant::v2   ? Form::first_butterflies
                   : running() == Variant::v3 ? Form::inputs
                                              : Form::outputs;
  check(single_members(), own);
}

// Of the lengths 3 to 15, AVX-512 sums as AVX2 but in the later groups of 15, which take their
// pairs by the stored cosine, and in the last butterfly of the scaled 14.
TEST(SingleCodelets, SumAsAvx2OnAvx512ButInFifteenAndTheScaledFourteen) {
  if (!processor_runs(Variant::v2)) GTEST_SKIP() << "no AVX2";
  const std::vector<Member<float>> widest = avx512_single_members();
  const std::vector<Member<float>> avx2 = complex_members<float>(Variant::v2);
  for (const Member<float>& member : widest) {
    const int n = member.n;
    if (member.split || (n & (n - 1)) == 0) continue;
    const Member<float>& twin = avx2[2 * (n - 1) + (member.sign > 0)];
    // The two orders of 14 round alike on a few outputs only; some of eight inputs tell them.
    bool alike = true, scaled_alike = true;
    for (int seed = 53; seed < 61; ++seed) {
      const std::vector<float> x = random_values<float>(2 * n, seed);
      alike = alike && same_bits(member.run(x), twin.run(x));
      scaled_alike = scaled_alike && same_bits(member.run(x, 0.3f), twin.run(x, 0.3f));
    }
    EXPECT_EQ(alike, n != 15) << member.name;
    EXPECT_EQ(scaled_alike, n != 15 && n != 14) << member.name << " scaled";
  }
}

// AVX-512's complex 8 is AVX2's network, 4 x 2 by columns; its split 8 runs by radix 2 in time,
// every value twiddled, which rounds otherwise.
TEST(SingleCodelets, RunTheSplitEightInTimeOnAvx512) {
  if (!processor_runs(Variant::v2)) GTEST_SKIP() << "no AVX2";
  const VrxCdlFftTable<float>& widest = processor_runs(Variant::v1)
                                            ? *primitives::vrx_cdl_fft_table<float>.of(Variant::v1)
                                            : *single_probe.of(Variant::v2);
  const VrxCdlFftTable<float>& avx2 = *primitives::vrx_cdl_fft_table<float>.of(Variant::v2);
  const Member<float> complex[] = {{"forward 8", 8, -1, widest.complex_fwd[3]},
                                   {"forward 8", 8, -1, avx2.complex_fwd[3]}};
  const Member<float> split[] = {{"split forward 8", 8, -1, nullptr, nullptr, widest.split_fwd[3]},
                                 {"split forward 8", 8, -1, nullptr, nullptr, avx2.split_fwd[3]}};
  const std::vector<float> x = random_values<float>(16, 59);
  EXPECT_TRUE(same_bits(complex[0].run(x), complex[1].run(x)));
  EXPECT_FALSE(same_bits(split[0].run(x), split[1].run(x)));
}

// AVX-512's 128 points: the split members run the interleaved network on values expanded into
// its lanes, bit for bit, with the arrays paired in any way; flat spectra come out exact.
TEST(SingleCodelets, RunTheSplitHundredTwentyEightAsTheInterleavedOne) {
  const VrxCdlFftTable<float>& fft = *primitives::vrx_cdl_fft_table<float>;
  if (fft.complex_orders <= 7) GTEST_SKIP() << "no 128 points";
  constexpr int n = 128;
  for (const bool backward : {false, true}) {
    const auto complex = backward ? fft.complex_bwd[7] : fft.complex_fwd[7];
    const auto complex_scaled = backward ? fft.complex_bwd_scaled[7] : fft.complex_fwd_scaled[7];
    const auto split = backward ? fft.split_bwd[7] : fft.split_fwd[7];
    const auto split_scaled = backward ? fft.split_bwd_scaled[7] : fft.split_fwd_scaled[7];
    const std::vector<float> x = random_values<float>(2 * n, 67);
    std::vector<float> y(2 * n), scaled(2 * n);
    complex(x.data(), y.data());
    complex_scaled(x.data(), scaled.data(), 0.375f);
    std::vector<float> re(n), im(n);
    for (int k = 0; k < n; ++k) re[k] = x[2 * k], im[k] = x[2 * k + 1];
    std::vector<float> out_re(n), out_im(n);
    split(re.data(), im.data(), out_re.data(), out_im.data());
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(out_re[k]), std::bit_cast<std::uint32_t>(y[2 * k]));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(out_im[k]),
                std::bit_cast<std::uint32_t>(y[2 * k + 1]));
    }
    split_scaled(re.data(), im.data(), out_re.data(), out_im.data(), 1.0f);
    for (int k = 0; k < n; ++k) ASSERT_EQ(out_re[k], y[2 * k]) << k;
    // Written over its source with the real and imaginary arrays crossed.
    std::vector<float> crossed_re = re, crossed_im = im;
    split_scaled(crossed_re.data(), crossed_im.data(), crossed_im.data(), crossed_re.data(),
                 0.375f);
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(crossed_im[k], scaled[2 * k]) << k;
      ASSERT_EQ(crossed_re[k], scaled[2 * k + 1]) << k;
    }
    std::vector<float> impulse(2 * n), flat(2 * n);
    impulse[0] = 1;
    complex(impulse.data(), flat.data());
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(flat[2 * k], 1) << k;
      EXPECT_EQ(flat[2 * k + 1], 0) << k;
    }
    std::vector<float> ones(2 * n), spectrum(2 * n);
    for (int k = 0; k < n; ++k) ones[2 * k] = 1;
    complex(ones.data(), spectrum.data());
    EXPECT_EQ(spectrum[0], n);
    for (int k = 1; k < 2 * n; ++k) EXPECT_EQ(spectrum[k], 0) << k;
  }
}

TEST(SingleCodelets, RunTheRealSixteenAndEightOnAvx512ByHalvingTheirLength) {
  if (!processor_runs(Variant::v1)) GTEST_SKIP() << "no AVX-512";
  const VrxCdlDftTable<float>& table = *primitives::vrx_cdl_dft_table<float>.of(Variant::v1);
  for (const bool scaled : {false, true}) {
    const HalvingModel model{0.3f, scaled};
    for (const int seed : {71, 72, 73}) {
      const std::vector<float> x = random_values<float>(16, seed);
      const std::vector<float> eight(x.begin(), x.begin() + 8);
      const auto run = [&](int n, bool backward, const std::vector<float>& in) {
        std::vector<float> out(n);
        if (scaled) {
          (backward ? table.real_bwd_scaled : table.real_fwd_scaled)[n - 1](in.data(), out.data(),
                                                                            0.3f);
        } else {
          (backward ? table.real_bwd : table.real_fwd)[n - 1](in.data(), out.data());
        }
        return out;
      };
      EXPECT_TRUE(same_bits(run(16, false, x), model.forward16(x))) << scaled;
      EXPECT_TRUE(same_bits(run(16, true, x), model.backward16(x))) << scaled;
      EXPECT_TRUE(same_bits(run(8, true, eight), model.backward8(eight))) << scaled;
    }
  }
}

// AVX-512's real 32 runs the complex 16 of x_(2j) + i x_(2j+1). Its backward member of the order
// table takes X_0 and X_16 from the destination, never from the source, and gives then what the
// row table's twin gives from the whole source.
TEST(SingleCodelets, RunTheRealThirtyTwoOnAvx512ByTheComplexSixteen) {
  if (running() != Variant::v1) GTEST_SKIP() << "AVX-512's real 32";
  const VrxCdlFftTable<float>& fft = *primitives::vrx_cdl_fft_table<float>;
  const VrxCdlRowTable<float>& rows = *primitives::vrx_cdl_row_table<float>;
  const std::vector<float> x = random_values<float>(32, 79);
  for (const bool scaled : {false, true}) {
    std::vector<float> poisoned = x, expected(32), y(32);
    poisoned[0] = poisoned[1] = std::numeric_limits<float>::quiet_NaN();
    y[0] = x[0], y[1] = x[1];
    if (scaled) {
      fft.real_bwd_scaled[5](poisoned.data(), y.data(), 1.0f);
    } else {
      fft.real_bwd[5](poisoned.data(), y.data());
    }
    rows.real.backward[31](x.data(), expected.data());
    EXPECT_TRUE(same_bits(y, expected)) << scaled;
  }
  // im X_8 alone: x_j is 0 at even j and -+2 im X_8 at odd j, in both backward members.
  std::vector<float> spectrum(32);
  spectrum[17] = 0.75f;
  for (const auto member : {fft.real_bwd[5], rows.real.backward[31]}) {
    std::vector<float> samples(32);
    member(spectrum.data(), samples.data());
    for (int j = 0; j < 32; ++j) EXPECT_EQ(samples[j], j % 2 == 0 ? 0 : j % 4 == 1 ? -1.5f : 1.5f);
  }
  // Constant and alternating inputs, and an impulse: exact spectra.
  const auto forward = [&](const std::vector<float>& in) {
    std::vector<float> out(32);
    fft.real_fwd[5](in.data(), out.data());
    return out;
  };
  std::vector<float> flat(32, 0.5f), alternating(32, 0.5f), impulse(32), expected(32);
  for (int j = 1; j < 32; j += 2) alternating[j] = -0.5f;
  impulse[0] = 1;
  expected[0] = 16;
  EXPECT_EQ(forward(flat), expected);
  std::swap(expected[0], expected[1]);
  EXPECT_EQ(forward(alternating), expected);
  std::vector<float> ones(32, 1.0f);
  for (int j = 3; j < 32; j += 2) ones[j] = 0;
  EXPECT_EQ(forward(impulse), ones);
}

// The single real members of lengths 1 to 16, and 32 from the order-indexed table.
TEST(SingleCodelets, TransformRealDataAnywhereInPlaceOrNot) {
  const VrxCdlDftTable<float>& table = *primitives::vrx_cdl_dft_table<float>;
  const VrxCdlFftTable<float>& fft = *primitives::vrx_cdl_fft_table<float>;
  for (int n = 1; n <= 32; n = n < 16 ? n + 1 : 2 * n) {
    const auto pick = [&](auto* const(&by_length)[16], auto* const(&by_order)[8]) {
      return n <= 16 ? by_length[n - 1] : by_order[5];
    };
    const auto forward = pick(table.real_fwd, fft.real_fwd);
    const auto backward = pick(table.real_bwd, fft.real_bwd);
    const auto forward_scaled = pick(table.real_fwd_scaled, fft.real_fwd_scaled);
    const auto backward_scaled = pick(table.real_bwd_scaled, fft.real_bwd_scaled);
    const double tolerance = transform_tolerance<float>(4, n);
    const std::vector<float> x = random_values<float>(n, n);
    const std::vector<double> wide(x.begin(), x.end());
    const std::vector<float> spectrum = run_real(x, false, 0, forward);
    const std::vector<float> samples = run_real(x, false, 0, backward);
    const std::vector<float> scaled = run_real(x, false, 0, backward_scaled, 0.375f);
    const auto signal = [](const std::vector<float>& values) {
      return signal_of(values.data(), static_cast<const float*>(nullptr), values.size());
    };
    EXPECT_LE(relative_error(signal(spectrum),
                             real_signal(perm_of(reference_dft(real_signal(wide), -1)))),
              tolerance)
        << "forward " << n;
    EXPECT_LE(relative_error(signal(samples), reference_dft(hermitian_of(wide), 1)), tolerance)
        << "backward " << n;
    EXPECT_LE(relative_error(signal(scaled), reference_dft(hermitian_of(wide), 1, 0.375)),
              tolerance)
        << "backward scaled " << n;
    for (const bool in_place : {false, true}) {
      EXPECT_TRUE(same_bits(run_real(x, in_place, 1, forward), spectrum)) << n;
      EXPECT_TRUE(same_bits(run_real(x, in_place, 1, backward), samples)) << n;
      EXPECT_TRUE(same_bits(run_real(x, in_place, 1, backward_scaled, 0.375f), scaled)) << n;
    }
    // The powers of two scale their first level; AVX2's backward 16 and 32 fuse other steps when
    // scaled.
    if ((n & (n - 1)) != 0) continue;
    EXPECT_TRUE(same_bits(run_real(x, false, 0, forward_scaled, 1.0f), spectrum)) << n;
    if (running() != Variant::v2 || n < 16) {
      EXPECT_TRUE(same_bits(run_real(x, false, 0, backward_scaled, 1.0f), samples)) << n;
    }
  }
}

// The bins 2 and 6 of the real 16 turn the differences q_1 and q_3 of its second level as
// sqrt(1/2) q_1 and -sqrt(1/2) q_3, each rounded, before they sum them.
TEST(SingleCodelets, TurnTheBinsTwoModFourOfRealSixteenWithTheProductsFirst) {
  if (fused()) GTEST_SKIP() << "one product fused";
  const float h = 0.707106769f;
  for (int seed = 0; seed < 8; ++seed) {
    const std::vector<float> x = random_values<float>(16, seed);
    float q[4];
    for (int r = 0; r < 4; ++r) q[r] = (x[r] + x[r + 8]) - (x[r + 4] + x[r + 12]);
    const float u = h * q[1];
    const float v = -h * q[3];
    const std::vector<float> y =
        run_real(x, false, 0, primitives::vrx_cdl_dft_table<float>->real_fwd[15]);
    EXPECT_EQ(y[4], q[0] + (u + v)) << seed;
    EXPECT_EQ(y[5], (v - u) - q[2]) << seed;
    EXPECT_EQ(y[12], q[0] - (u + v)) << seed;
    EXPECT_EQ(y[13], q[2] + (v - u)) << seed;
  }
}

// SSSE3's backward 32 turns the values of the odd bins by pairs, (1, 15) with (9, 7) by pi / 16
// and (3, 13) with (11, 5) by 3 pi / 16, and sums them after; where the even bins are zero, x_1 is
// twice the sum of the two turned real parts. Its forward 32 runs the complex 8 by radix 2 in time
// and rounds otherwise than SSE4.2 and SSE2.
TEST(SingleCodelets, RunTheRealThirtyTwoOnSsse3ByItsPairs) {
  if (!processor_runs(Variant::v5)) GTEST_SKIP() << "no SSSE3";
  const auto rows = [](Variant variant) {
    return primitives::vrx_cdl_row_table<float>.of(variant)->real;
  };
  std::vector<float> spectrum = random_values<float>(32, 43);
  spectrum[0] = spectrum[1] = 0;
  for (int k = 2; k < 16; k += 2) spectrum[2 * k] = spectrum[2 * k + 1] = 0;
  const auto re = [&](int k) { return spectrum[2 * k]; };
  const auto im = [&](int k) { return spectrum[2 * k + 1]; };
  const float c16 = 0.980785251f, s16 = 0.195090324f, c316 = 0.831469595f, s316 = 0.555570245f;
  const float epsilon1 = (re(1) - re(15)) - (im(9) + im(7));
  const float theta1 = (im(1) + im(15)) + (re(9) - re(7));
  const float epsilon3 = (re(3) - re(13)) - (im(11) + im(5));
  const float theta3 = (im(3) + im(13)) + (re(11) - re(5));
  const float one = c16 * epsilon1 - s16 * theta1;
  const float three = c316 * epsilon3 - s316 * theta3;
  const std::vector<float> x = run_real(spectrum, false, 0, rows(Variant::v5).backward[31]);
  EXPECT_EQ(x[1], 2 * (one + three));
  EXPECT_EQ(x[17], -2 * (one + three));
  for (const Variant other : {Variant::v4, Variant::v6}) {
    int differ = 0;
    for (int seed = 0; seed < 8; ++seed) {
      const std::vector<float> signal = random_values<float>(32, seed);
      differ += !same_bits(run_real(signal, false, 0, rows(Variant::v5).forward[31]),
                           run_real(signal, false, 0, rows(other).forward[31]));
    }
    EXPECT_GT(differ, 0) << static_cast<int>(other);
    EXPECT_FALSE(same_bits(x, run_real(spectrum, false, 0, rows(other).backward[31])));
  }
}

// SSE2's forward 32 forms bin 6 from the differences T_j - T_(j + 4) of its twiddled values
// T_j = F_j exp(-2 pi i j / 16), F_j the differences of the second level, turned by w8^j, where
// SSE4.2 takes it as the conjugate of bin 26; its backward 32 rounds otherwise too.
TEST(SingleCodelets, FormTheRealBinsTwoModFourOfThirtyTwoOnSse2AsComplexValues) {
  const auto rows = [](Variant variant) {
    return primitives::vrx_cdl_row_table<float>.of(variant)->real;
  };
  const float c8 = 0.923879504f, s8 = 0.382683426f, h = 0.707106769f;
  for (int seed = 0; seed < 4; ++seed) {
    const std::vector<float> x = random_values<float>(32, seed);
    float f[8];
    for (int j = 0; j < 8; ++j) f[j] = (x[j] + x[j + 16]) - (x[j + 8] + x[j + 24]);
    const float b1_re = c8 * f[1] - -s8 * f[5], b1_im = -s8 * f[1] - -c8 * f[5];
    const float b2_re = h * f[2] - -h * f[6], b2_im = -h * f[2] - -h * f[6];
    const float b3_re = s8 * f[3] - -c8 * f[7], b3_im = -c8 * f[3] - -s8 * f[7];
    const float t_re = h * (b1_re + b1_im) + h * (b3_im - b3_re);
    const float t_im = h * (b1_im - b1_re) + -(h * (b3_re + b3_im));
    const std::vector<float> y = run_real(x, false, 0, rows(Variant::v6).forward[31]);
    EXPECT_EQ(y[12], (f[0] + b2_im) + t_re) << seed;
    EXPECT_EQ(y[13], (f[4] + -b2_re) + t_im) << seed;
  }
  if (!processor_runs(Variant::v4)) return;
  const std::vector<float> spectrum = random_values<float>(32, 53);
  EXPECT_FALSE(same_bits(run_real(spectrum, false, 0, rows(Variant::v6).backward[31]),
                         run_real(spectrum, false, 0, rows(Variant::v4).backward[31])));
}

// SSE2's backward 32 from one bin 0 or 1 mod 4, real or imaginary part: the cosine or sine wave of
// that bin, doubled for the conjugate; exact where the bin turns by eighths of a turn only.
TEST(SingleCodelets, RunTheRealBackwardThirtyTwoOnSse2FromEachBinZeroAndOneModFour) {
  const auto backward = primitives::vrx_cdl_row_table<float>.of(Variant::v6)->real.backward[31];
  for (const int k : {1, 4, 5, 8, 9, 12, 13}) {
    for (const int part : {0, 1}) {
      std::vector<float> spectrum(32);
      spectrum[2 * k + part] = 1;
      const std::vector<float> x = run_real(spectrum, false, 0, backward);
      for (int j = 0; j < 32; ++j) {
        const long double angle = 2 * std::numbers::pi_v<long double> * (k * j % 32) / 32;
        const long double wave = part ? -2 * std::sin(angle) : 2 * std::cos(angle);
        if (k % 4 == 0) {
          const float exact = std::fabs(wave) < 1e-6 ? 0.0f : static_cast<float>(wave);
          EXPECT_EQ(x[j], exact) << k << ", " << part << ", x_" << j;
        } else {
          EXPECT_NEAR(x[j], wave, 4e-7) << k << ", " << part << ", x_" << j;
        }
      }
    }
  }
  // X_0 and X_16 enter once each, X_16 alternating.
  std::vector<float> ends(32);
  ends[0] = 0.5f, ends[1] = 0.25f;
  for (const float value : run_real(ends, false, 0, backward)) {
    EXPECT_TRUE(value == 0.75f || value == 0.25f);
  }
}

// AVX and SSE4.2 round every real member alike; so do SSSE3 and SSE2 up to 16 points.
TEST(SingleCodelets, TransformRealDataAlikeWhereTheSchemesAgree) {
  const std::pair<Variant, Variant> twins[] = {
      {Variant::v3, Variant::v4}, {Variant::v4, Variant::v5}, {Variant::v4, Variant::v6}};
  for (const auto& [first, second] : twins) {
    if (!processor_runs(first) || !processor_runs(second)) continue;
    const auto rows = [](Variant variant) {
      return primitives::vrx_cdl_row_table<float>.of(variant)->real;
    };
    for (const int slot : {3, 7, 15, 31}) {
      if (slot == 31 && first != Variant::v3) continue;
      const std::vector<float> x = random_values<float>(slot + 1, 41);
      EXPECT_TRUE(same_bits(run_real(x, false, 0, rows(first).forward[slot]),
                            run_real(x, false, 0, rows(second).forward[slot])))
          << slot + 1;
      EXPECT_TRUE(same_bits(run_real(x, false, 0, rows(first).backward[slot]),
                            run_real(x, false, 0, rows(second).backward[slot])))
          << slot + 1;
    }
  }
}

// The single split and real transforms of lengths 3 to 15 that are not powers of two.
struct SmallSingle {
  const VrxCdlDftTable<float>& table = *primitives::vrx_cdl_dft_table<float>;

  // Real parts first, then imaginary parts, as the split members take and give them.
  std::vector<float> split(int n, int sign, const std::vector<float>& parts,
                           std::optional<float> scale = {}) const {
    std::vector<float> out(2 * n);
    const float* re = parts.data();
    if (scale) {
      (sign < 0 ? table.split_fwd_scaled : table.split_bwd_scaled)[n - 1](re, re + n, out.data(),
                                                                          out.data() + n, *scale);
    } else {
      (sign < 0 ? table.split_fwd : table.split_bwd)[n - 1](re, re + n, out.data(), out.data() + n);
    }
    return out;
  }
  std::vector<float> real(int n, int sign, const std::vector<float>& x,
                          std::optional<float> scale = {}) const {
    std::vector<float> out(n);
    if (scale) {
      (sign < 0 ? table.real_fwd_scaled : table.real_bwd_scaled)[n - 1](x.data(), out.data(),
                                                                        *scale);
    } else {
      (sign < 0 ? table.real_fwd : table.real_bwd)[n - 1](x.data(), out.data());
    }
    return out;
  }
};

bool fusing_single() { return running() <= Variant::v2; }

// A real member gives what the split member of its length gives on real data, forward on the
// samples with zero imaginary parts, backward on the completed spectrum (its real outputs); but
// 9, whose rows round otherwise, the scaled backward 15, which may, and where fusing the forward
// 13, which sums in orders of its own.
TEST(SingleCodelets, TransformRealDataAsTheirSplitTwins) {
  const SmallSingle members;
  for (const int n : {3, 5, 6, 7, 10, 11, 12, 13, 14, 15}) {
    for (const std::optional<float> scale : {std::optional<float>{}, std::optional<float>{0.3f}}) {
      const std::vector<float> x = random_values<float>(n, n + 100);
      std::vector<float> parts(2 * n);
      std::copy(x.begin(), x.end(), parts.begin());
      const std::vector<float> split = members.split(n, -1, parts, scale);
      // The perm layout: X_0, X_(n/2) for even n, then the parts of X_1 and on.
      const int odd = n % 2;
      std::vector<float> perm(n);
      perm[0] = split[0];
      if (!odd) perm[1] = split[n / 2];
      for (int k = 1; k < (n + 1) / 2; ++k) {
        perm[2 * k - odd] = split[k], perm[2 * k + 1 - odd] = split[n + k];
      }
      // x read as a perm spectrum and completed, X_(n-k) the conjugate of X_k.
      std::vector<float> spectrum(2 * n);
      spectrum[0] = x[0];
      if (!odd) spectrum[n / 2] = x[1];
      for (int k = 1; k < (n + 1) / 2; ++k) {
        spectrum[k] = spectrum[n - k] = x[2 * k - odd];
        spectrum[n + k] = x[2 * k + 1 - odd], spectrum[2 * n - k] = -x[2 * k + 1 - odd];
      }
      const std::vector<float> back = members.split(n, 1, spectrum, scale);
      EXPECT_EQ(members.real(n, -1, x, scale) == perm, n != 13 || !fusing_single())
          << n << (scale ? " scaled" : "");
      if (n == 15 && scale) continue;
      EXPECT_EQ(members.real(n, 1, x, scale), std::vector<float>(back.begin(), back.begin() + n))
          << n << (scale ? " scaled" : "");
    }
  }
}

// Ones in every real part leave residues of the rounded constants in the bins that should be
// zero; which ones, and where, shows the order of the sums. Listed are the nonzero real parts
// but X0; `scaled` runs the scaled member at scale 1.
TEST(SingleCodelets, LeaveTheResiduesOfTheirOrdersOnOnes) {
  if (running() > Variant::v3) GTEST_SKIP() << "orders of their own";
  enum Runs { all, fusing, avx };
  struct Case {
    int n;
    bool real;
    bool scaled;
    Runs runs;
    std::vector<std::pair<int, float>> residues;  // split: output k; real: perm slot
  };
  const float e22 = std::ldexp(1.0f, -22), e23 = std::ldexp(1.0f, -23);
  const float e24 = std::ldexp(1.0f, -24), e25 = std::ldexp(1.0f, -25);
  const std::vector<Case> cases = {
      {3, false, false, all, {}},
      {5, false, false, all, {}},
      {7, false, false, all, {{1, e23}, {6, e23}, {3, e25}, {4, e25}}},
      {9, false, false, all, {}},
      {9, true, false, all, {}},
      {10, false, false, all, {}},
      {11, false, false, all, {{1, e23}, {10, e23}, {4, -e24}, {7, -e24}, {5, -e25}, {6, -e25}}},
      {11, true, false, all, {{1, e23}, {7, -e24}, {9, -e25}}},
      {13,
       false,
       false,
       avx,
       {{1, -8 * e24},
        {12, -8 * e24},
        {2, -3 * e23},
        {11, -3 * e23},
        {3, -e23},
        {10, -e23},
        {4, -e23},
        {9, -e23},
        {5, -e23},
        {8, -e23},
        {6, -9 * std::ldexp(1.0f, -26)},
        {7, -9 * std::ldexp(1.0f, -26)}}},
      {14, false, false, all, {{4, e24}, {10, e24}, {6, e22}, {8, e22}}},
      {14,
       false,
       true,
       fusing,
       {{1, e23}, {6, e23}, {8, e23}, {13, e23}, {3, e25}, {4, e25}, {10, e25}, {11, e25}}},
      {14,
       false,
       true,
       avx,
       {{1, e23},
        {2, e23},
        {6, e23},
        {8, e23},
        {12, e23},
        {13, e23},
        {5, -e23},
        {9, -e23},
        {3, e25},
        {4, e25},
        {10, e25},
        {11, e25}}},
      {14, true, false, all, {{8, e24}, {12, e22}}},
      {14, true, true, fusing, {{2, e23}, {12, e23}, {6, e25}, {8, e25}}},
      {14, true, true, avx, {{2, e23}, {4, e23}, {12, e23}, {10, -e23}, {6, e25}, {8, e25}}},
      {15, false, false, all, {}},
      {15, true, false, all, {}},
  };
  const SmallSingle members;
  for (const Case& test : cases) {
    if ((test.runs == fusing && !fusing_single()) || (test.runs == avx && running() != Variant::v3))
      continue;
    const int n = test.n;
    const std::optional<float> scale = test.scaled ? std::optional<float>(1.0f) : std::nullopt;
    for (const int sign : {-1, 1}) {
      if (test.real && sign > 0) continue;
      std::vector<float> expected(test.real ? n : 2 * n);
      expected[0] = static_cast<float>(n);
      for (const auto& [at, value] : test.residues) expected[at] = value;
      const std::vector<float> ones(test.real ? n : 2 * n, 1.0f);
      std::vector<float> parts = ones;
      if (!test.real) std::fill(parts.begin() + n, parts.end(), 0.0f);
      const std::vector<float> y =
          test.real ? members.real(n, sign, parts, scale) : members.split(n, sign, parts, scale);
      EXPECT_EQ(y, expected) << n << (test.real ? " real" : " split") << ", sign " << sign
                             << (test.scaled ? ", scaled" : "");
    }
  }
  // The alternating signal of 10 lands wholly in X5.
  std::vector<float> alternating(20);
  for (int j = 0; j < 10; ++j) alternating[j] = j % 2 ? -1.0f : 1.0f;
  std::vector<float> expected(20);
  expected[5] = 10;
  EXPECT_EQ(members.split(10, -1, alternating), expected);
}

// An impulse at 1 gives the twiddles of 9 as stored, but for X4's imaginary part, whose rounded
// products by cos(8 pi / 9) and -sin(8 pi / 9) do not cancel.
TEST(SingleCodelets, TurnAnImpulseAtOneOfNineIntoItsTwiddles) {
  if (running() > Variant::v3) GTEST_SKIP() << "orders of their own";
  std::vector<float> x(18);
  x[1] = 1;
  const std::vector<float> y = SmallSingle{}.split(9, -1, x);
  const std::vector<float> re = {1, 0.766044438f, 0.173648179f, -0.5f, -0.939692616f};
  const std::vector<float> im = {0, -0.642787635f, -0.984807730f, -0.866025388f, -0.342020124f};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(y[k], re[k]) << k;
    EXPECT_EQ(y[9 + k], im[k]) << k;
  }
}

// The fusing variants' split 9, one operation at a time: the 3-point columns and rows with their
// half-sums m and sine terms u, and rotations of Y by (co, ns), ns the negated sine, in the forms
// A (the product with Y.re fused forward, the cosine products backward), which AVX-512 takes
// throughout, and on AVX2 E (the sine product of the other part spread over m and u), E* (E on a
// Y.im that takes the raw centre of its column) and R' (the cosine product of Z.im fused).
std::vector<float> fused_nine(const std::vector<float>& x, int sign, std::optional<float> scale,
                              bool avx2) {
  struct Value {
    float re, im;
  };
  struct Three {
    Value y[3], m, u, sum;
  };
  const float c3 = -0.5f, ns3 = -0.866025388f;
  const float co[] = {0, 0.766044438f, 0.173648179f, 0, -0.939692616f};
  const float ns[] = {0, -0.642787635f, -0.984807730f, 0, -0.342020154f};
  const bool forward = sign < 0;
  const auto three = [&](Value a0, Value a1, Value a2, std::optional<float> sc, bool spread_re,
                         bool spread_im) {
    Three t;
    Value d{a1.re - a2.re, a1.im - a2.im};
    t.sum = {a1.re + a2.re, a1.im + a2.im};
    if (sc) {
      t.sum = {t.sum.re * *sc, t.sum.im * *sc};
      d = {d.re * *sc, d.im * *sc};
      t.y[0] = {std::fma(a0.re, *sc, t.sum.re), std::fma(a0.im, *sc, t.sum.im)};
      t.m = {std::fma(c3, t.sum.re, a0.re * *sc), std::fma(c3, t.sum.im, a0.im * *sc)};
    } else {
      t.y[0] = {t.sum.re + a0.re, t.sum.im + a0.im};
      t.m = {spread_re ? std::fma(c3, a1.re, std::fma(c3, a2.re, a0.re))
                       : std::fma(c3, t.sum.re, a0.re),
             spread_im ? std::fma(c3, a1.im, std::fma(c3, a2.im, a0.im))
                       : std::fma(c3, t.sum.im, a0.im)};
    }
    t.u = {ns3 * d.re, ns3 * d.im};
    const Value minus{t.m.re - t.u.im, t.m.im + t.u.re}, plus{t.m.re + t.u.im, t.m.im - t.u.re};
    t.y[1] = forward ? minus : plus;
    t.y[2] = forward ? plus : minus;
    return t;
  };
  // Output k of a column rotated by w^e in the forms (re, im).
  const auto rotate = [&](const Three& t, int k, int e, char re, char im, float raw_im) {
    const Value y = t.y[k];
    const bool y_im_adds_u = (k == 1) == forward;
    const float c = co[e], n = ns[e];
    Value z;
    if (re == 'E') {
      const float inner = std::fma(c, y.re, -(n * t.u.re));
      z.re = forward ? std::fma(-n, t.m.im, inner) : std::fma(n, t.m.im, inner);
    } else {
      z.re = std::fma(c, y.re, forward ? -(n * y.im) : n * y.im);
    }
    if (im == 'E' || im == '*') {
      float y_im = y.im;
      if (im == '*') {
        y_im = std::fma(c3, t.sum.im, std::fma(raw_im, *scale, y_im_adds_u ? t.u.re : -t.u.re));
      }
      const float p = c * y_im;
      if (forward) {
        z.im = y_im_adds_u ? std::fma(n, t.m.re, -std::fma(n, t.u.im, -p))
                           : std::fma(n, t.m.re, std::fma(n, t.u.im, p));
      } else {
        z.im = y_im_adds_u ? std::fma(-n, t.m.re, std::fma(n, t.u.im, p))
                           : -(n * t.m.re) - std::fma(n, t.u.im, -p);
      }
    } else if (im == 'R' || !forward) {
      z.im = std::fma(c, y.im, forward ? n * y.re : -(n * y.re));
    } else {
      z.im = std::fma(n, y.re, c * y.im);
    }
    return z;
  };
  // The forms of Q1, R1, Q2 and R2, and the spread parts of rows 1 and 2.
  const char* forms = !avx2 ? "AAAAAAAA" : scale ? (forward ? "ARE*AAA*" : "AAE*AAA*") : "EEEEAEAE";
  const bool spread = avx2 && !scale;
  const bool rows[2][2] = {{spread, spread}, {spread, false}};
  Three columns[3];
  for (int c = 0; c < 3; ++c) {
    columns[c] =
        three({x[c], x[9 + c]}, {x[c + 3], x[12 + c]}, {x[c + 6], x[15 + c]}, scale, false, false);
  }
  std::vector<float> out(18);
  for (int k = 0; k < 3; ++k) {
    Value row[3] = {columns[0].y[k], columns[1].y[k], columns[2].y[k]};
    for (int c = 1; c < 3 && k > 0; ++c) {
      const char* form = forms + 4 * (k - 1) + 2 * (c - 1);
      row[c] = rotate(columns[c], k, c * k, form[0], form[1], x[9 + c]);
    }
    const Three t =
        three(row[0], row[1], row[2], {}, k > 0 && rows[k - 1][0], k > 0 && rows[k - 1][1]);
    for (int q = 0; q < 3; ++q) out[k + 3 * q] = t.y[q].re, out[9 + k + 3 * q] = t.y[q].im;
  }
  return out;
}

// The other fusing variant's members, run here by its traits.
struct OtherFusing {
  const SmallCodeletProbe<float>& probe = *small_codelet_probe<float>;

  std::vector<float> split(int n, int sign, const std::vector<float>& parts,
                           std::optional<float> scale = {}) const {
    std::vector<float> out(2 * n);
    const float* re = parts.data();
    const int backward = sign > 0;
    if (scale) {
      probe.split_scaled[backward][n - 1](re, re + n, out.data(), out.data() + n, *scale);
    } else {
      probe.split[backward][n - 1](re, re + n, out.data(), out.data() + n);
    }
    return out;
  }
  std::vector<float> real(int n, int sign, const std::vector<float>& x,
                          std::optional<float> scale = {}) const {
    std::vector<float> out(n);
    const int backward = sign > 0;
    if (scale) {
      probe.real_scaled[backward][n - 1](x.data(), out.data(), *scale);
    } else {
      probe.real[backward][n - 1](x.data(), out.data());
    }
    return out;
  }
};

// Both fusing variants, AVX-512 by its traits on AVX2.
TEST(SingleCodelets, RotateTheSplitNineAsTheirForms) {
  if (!fusing_single()) GTEST_SKIP() << "no fused steps";
  const bool avx2 = running() == Variant::v2;
  const SmallSingle members;
  const OtherFusing other;
  for (const unsigned seed : {1u, 2u, 3u}) {
    const std::vector<float> x = random_values<float>(18, seed);
    for (const int sign : {-1, 1}) {
      for (const std::optional<float> scale :
           {std::optional<float>(), std::optional<float>(0.3f)}) {
        EXPECT_TRUE(same_bits(members.split(9, sign, x, scale), fused_nine(x, sign, scale, avx2)))
            << "sign " << sign << (scale ? ", scaled" : "");
        EXPECT_TRUE(same_bits(other.split(9, sign, x, scale), fused_nine(x, sign, scale, !avx2)))
            << "sign " << sign << (scale ? ", scaled" : "") << ", the other variant";
      }
    }
  }
}

// Only length 9 differs between the two fusing variants.
TEST(SingleCodelets, RoundAlikeOnBothFusingVariantsButAtNine) {
  if (!fusing_single()) GTEST_SKIP() << "no fused steps";
  const SmallSingle members;
  const OtherFusing other;
  for (const int n : {3, 5, 6, 7, 10, 11, 12, 13, 14, 15}) {
    const std::vector<float> x = random_values<float>(2 * n, 41);
    const std::vector<float> samples(x.begin(), x.begin() + n);
    for (const int sign : {-1, 1}) {
      for (const std::optional<float> scale :
           {std::optional<float>(), std::optional<float>(0.3f)}) {
        EXPECT_TRUE(same_bits(members.split(n, sign, x, scale), other.split(n, sign, x, scale)))
            << n << ", sign " << sign;
        EXPECT_TRUE(
            same_bits(members.real(n, sign, samples, scale), other.real(n, sign, samples, scale)))
            << n << ", sign " << sign;
      }
    }
  }
}

// The fusing variants' real 9, one operation at a time: the fused half-sums, the rotations by
// (co, ns) with the product of Y.re fused forward and the cosine products backward, but on AVX2
// for G.re forward unscaled and B2.im backward, and the doublings that feed an output fused as
// products by 2.
std::vector<float> fused_real_nine(const std::vector<float>& x, int sign, std::optional<float> sc,
                                   bool avx2) {
  const float c3 = -0.5f, ns3 = -0.866025388f;
  const float c1 = 0.766044438f, ns1 = -0.642787635f, c2 = 0.173648179f, ns2 = -0.984807730f;
  const auto times = [&](float v) { return sc ? v * *sc : v; };
  // The lone value's sum with the pair sum, and its half-sum.
  const auto first = [&](float lone, float sum) {
    return sc ? std::fma(lone, *sc, sum) : sum + lone;
  };
  std::vector<float> y(9);
  if (sign < 0) {
    float e[3], m[3], u[3];
    for (int g = 0; g < 3; ++g) {
      const float sum = times(x[g + 3] + x[g + 6]);
      e[g] = first(x[g], sum);
      m[g] = std::fma(c3, sum, times(x[g]));
      u[g] = ns3 * times(x[g + 3] - x[g + 6]);
    }
    const float f_re = std::fma(c1, m[1], -(ns1 * u[1])), f_im = std::fma(ns1, m[1], c1 * u[1]);
    const float g_re =
        sc || !avx2 ? std::fma(c2, m[2], -(ns2 * u[2])) : std::fma(-ns2, u[2], c2 * m[2]);
    const float g_im = std::fma(ns2, m[2], c2 * u[2]);
    const float s0 = e[1] + e[2];
    y[0] = s0 + e[0];
    y[5] = std::fma(c3, s0, e[0]);
    y[6] = ns3 * (e[1] - e[2]);
    const float sr = f_re + g_re, si = f_im + g_im;
    const float vr = ns3 * (f_re - g_re), vi = ns3 * (f_im - g_im);
    const float mr = std::fma(c3, sr, m[0]), mi = std::fma(c3, si, u[0]);
    y[1] = sr + m[0], y[2] = si + u[0];
    y[7] = mr - vi, y[8] = mi + vr, y[3] = mr + vi, y[4] = vr - mi;
    return y;
  }
  const float s0 = times(x[5] + x[5]);
  float a[3];
  a[0] = sc ? std::fma(x[0], *sc, s0) : std::fma(x[5], 2.0f, x[0]);
  const float m_p = std::fma(c3, s0, times(x[0])), u_p = ns3 * times(x[6] + x[6]);
  a[1] = m_p + u_p, a[2] = m_p - u_p;
  const float sr = times(x[7] + x[3]), si = times(x[8] - x[4]);
  const float ur = ns3 * times(x[7] - x[3]), ui = ns3 * times(x[8] + x[4]);
  const float mr = std::fma(c3, sr, times(x[1])), mi = std::fma(c3, si, times(x[2]));
  const float q1_re = mr + ui, q1_im = mi - ur, q2_re = mr - ui, q2_im = mi + ur;
  const float b_re[3] = {first(x[1], sr), std::fma(c1, q1_re, ns1 * q1_im),
                         std::fma(c2, q2_re, ns2 * q2_im)};
  const float b_im[3] = {first(x[2], si), std::fma(c1, q1_im, -(ns1 * q1_re)),
                         avx2 ? std::fma(-ns2, mr, std::fma(ns2, ui, c2 * q2_im))
                              : std::fma(c2, q2_im, -(ns2 * q2_re))};
  for (int k = 0; k < 3; ++k) {
    const float m = std::fma(c3, b_re[k] + b_re[k], a[k]);
    const float v = ns3 * (b_im[k] + b_im[k]);
    y[k] = std::fma(b_re[k], 2.0f, a[k]);
    y[k + 3] = m + v, y[k + 6] = m - v;
  }
  return y;
}

TEST(SingleCodelets, TransformRealNineAsTheirForms) {
  if (!fusing_single()) GTEST_SKIP() << "no fused steps";
  const bool avx2 = running() == Variant::v2;
  const SmallSingle members;
  const OtherFusing other;
  for (const unsigned seed : {4u, 5u, 6u}) {
    const std::vector<float> x = random_values<float>(9, seed);
    for (const int sign : {-1, 1}) {
      for (const std::optional<float> scale :
           {std::optional<float>(), std::optional<float>(0.3f)}) {
        EXPECT_TRUE(
            same_bits(members.real(9, sign, x, scale), fused_real_nine(x, sign, scale, avx2)))
            << "sign " << sign << (scale ? ", scaled" : "");
        EXPECT_TRUE(
            same_bits(other.real(9, sign, x, scale), fused_real_nine(x, sign, scale, !avx2)))
            << "sign " << sign << (scale ? ", scaled" : "") << ", the other variant";
      }
    }
  }
}

// The fusing variants fuse the scale of each centre of 15 into its X0 sum, which adds the pair
// sums in an order of its own per group: column 0 of the second stage (X0, X5 and X10) shows it.
TEST(SingleCodelets, SumTheScaledCentresOfFifteenInTheirOrders) {
  if (!fusing_single()) GTEST_SKIP() << "scaled centres added last";
  const float scale = 0.3f, half = -0.5f, t = -0.866025388f;
  const int groups[3][5] = {{0, 3, 6, 9, 12}, {5, 8, 11, 14, 2}, {10, 13, 1, 4, 7}};
  // X0 of group g, the second pair sum first where `second_first`.
  const auto centre = [&](const float* x, int g, bool second_first) {
    const int* at = groups[g];
    const float first = (x[at[1]] + x[at[4]]) * scale, second = (x[at[2]] + x[at[3]]) * scale;
    return second_first ? std::fma(x[at[0]], scale, second) + first
                        : std::fma(x[at[0]], scale, first) + second;
  };
  const SmallSingle members;
  for (unsigned seed = 1; seed <= 16; ++seed) {
    const std::vector<float> x = random_values<float>(30, seed);
    // Split data: group 0 takes the second pair sum first, groups 1 and 2 the first.
    const std::vector<float> y = members.split(15, -1, x, scale);
    float m[2], e[2], z0[2];
    for (const int part : {0, 1}) {
      const float* values = x.data() + 15 * part;
      const float f0 = centre(values, 0, true), f1 = centre(values, 1, false),
                  f2 = centre(values, 2, false);
      z0[part] = f0 + (f1 + f2);
      m[part] = std::fma(half, f1 + f2, f0);
      e[part] = t * (f1 - f2);
    }
    const std::vector<float> split_expected = {z0[0], m[0] - e[1], m[0] + e[1],
                                               z0[1], m[1] + e[0], m[1] - e[0]};
    EXPECT_EQ((std::vector<float>{y[0], y[10], y[5], y[15], y[25], y[20]}), split_expected);
    // Real data: groups 0 and 1 take the second pair sum first, group 2 the first.
    const std::vector<float> samples(x.begin(), x.begin() + 15);
    const std::vector<float> spectrum = members.real(15, -1, samples, scale);
    const float f0 = centre(samples.data(), 0, true), f1 = centre(samples.data(), 1, true),
                f2 = centre(samples.data(), 2, false);
    EXPECT_EQ((std::vector<float>{spectrum[0], spectrum[9], spectrum[10]}),
              (std::vector<float>{f0 + (f1 + f2), std::fma(half, f1 + f2, f0), t * (f2 - f1)}));
  }
}

// Impulses at 0 give flat spectra, exactly; real data a conjugate-symmetric spectrum, exactly, but
// at 9, whose rows round the twiddled values of both halves apart.
TEST(SingleCodelets, KeepTheSymmetriesOfTheirInputsExactly) {
  const SmallSingle members;
  for (const int n : {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
    std::vector<float> impulse(2 * n);
    impulse[0] = 1;
    for (const int sign : {-1, 1}) {
      std::vector<float> flat(2 * n);
      std::fill(flat.begin(), flat.begin() + n, 0.375f);
      EXPECT_EQ(members.split(n, sign, impulse, 0.375f), flat) << n;
      std::fill(flat.begin(), flat.begin() + n, 1.0f);
      EXPECT_EQ(members.split(n, sign, impulse), flat) << n;
    }
    std::vector<float> spectrum(n, 0.0f);
    spectrum[0] = 2.5f;
    EXPECT_EQ(members.real(n, 1, spectrum), std::vector<float>(n, 2.5f)) << n;
    if (n == 9) continue;
    std::vector<float> x = random_values<float>(2 * n, n);
    std::fill(x.begin() + n, x.end(), 0.0f);
    for (const int sign : {-1, 1}) {
      const std::vector<float> y = members.split(n, sign, x);
      EXPECT_EQ(y[n], 0) << n;
      for (int k = 1; k < n; ++k) {
        EXPECT_EQ(y[n - k], y[k]) << n << ", output " << k;
        EXPECT_EQ(y[2 * n - k], -y[n + k]) << n << ", output " << k;
      }
    }
  }
}

// A doubled real part that feeds an output directly is, where single precision fuses, a product
// by 2 fused into the sum, so that output stays finite where the doubling alone overflows.
TEST(SingleCodelets, FuseTheDoublingsOfTheirRealBackwardOutputs) {
  const float big = std::ldexp(1.0f, 127);
  const SmallSingle members;
  // The perm slot whose doubled value meets X0 in output 0.
  for (const auto& [n, slot] : {std::pair{3, 1}, {6, 4}, {9, 5}, {12, 8}, {15, 9}}) {
    std::vector<float> spectrum(n);
    spectrum[0] = -big;
    spectrum[slot] = big;
    EXPECT_EQ(members.real(n, 1, spectrum)[0],
              fusing_single() ? big : std::numeric_limits<float>::infinity())
        << n;
  }
  // The cosine sum of 3 is X0 - Re X1 in every variant, without a doubling.
  const std::vector<float> three = members.real(3, 1, {1, big, 0});
  EXPECT_EQ(three[1], 1 - big);
  EXPECT_EQ(three[2], 1 - big);
}

// The variants form the sine term of X5 of 15 as (-sqrt(3)/2) (f2 - f1), but SSE single, which
// takes X5 as the conjugate of X10, -(-sqrt(3)/2) (f1 - f2); the two show on negative zeros.
TEST(SingleCodelets, GiveTheSignedZerosOfTheirRealColumnOfFifteen) {
  const std::vector<float> spectrum = SmallSingle{}.real(15, -1, std::vector<float>(15, -0.0f));
  EXPECT_EQ(std::signbit(spectrum[10]), running() != Variant::v4 && running() != Variant::v5);
}

// Where the scale enters only the first stage, a scale of 1 reproduces the unscaled result; the
// fusing variants sum output 0 of some lengths in another order when they scale.
TEST(SingleCodelets, ScaleByOneAsTheirUnscaledTwinsWhereTheirOrdersAgree) {
  if (running() > Variant::v3) GTEST_SKIP() << "orders of their own";
  enum Agree { every, but_zero, none };
  struct Case {
    int n;
    Agree split, forward, backward;  // where fusing; AVX agrees everywhere but at 10, 14 and 15
  };
  const std::vector<Case> cases = {
      {3, every, every, but_zero},        {5, but_zero, but_zero, but_zero},
      {6, every, every, every},           {7, but_zero, but_zero, but_zero},
      {11, but_zero, but_zero, but_zero}, {12, every, every, every},
      {13, every, every, every},          {9, none, none, every},
  };
  const SmallSingle members;
  for (const Case& test : cases) {
    const int n = test.n;
    const std::vector<float> x = random_values<float>(2 * n, 31);
    const std::vector<float> samples(x.begin(), x.begin() + n);
    const auto compare = [&](Agree agree, const std::vector<float>& scaled,
                             const std::vector<float>& unscaled, const char* what) {
      if (!fusing_single() || (n == 9 && running() == Variant::v1)) agree = every;
      if (agree == none) return;
      for (std::size_t at = 0; at < scaled.size(); ++at) {
        const bool dc = at == 0 || (scaled.size() == 2 * static_cast<std::size_t>(n) &&
                                    at == static_cast<std::size_t>(n));
        if (agree == but_zero && dc) continue;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(scaled[at]),
                  std::bit_cast<std::uint32_t>(unscaled[at]))
            << n << " " << what << ", value " << at;
      }
    };
    for (const int sign : {-1, 1}) {
      compare(test.split, members.split(n, sign, x, 1.0f), members.split(n, sign, x), "split");
    }
    compare(test.forward, members.real(n, -1, samples, 1.0f), members.real(n, -1, samples),
            "forward");
    compare(test.backward, members.real(n, 1, samples, 1.0f), members.real(n, 1, samples),
            "backward");
  }
}

}  // namespace
}  // namespace zor::test
