// The single power-of-two drivers and their kernel set: the table against its definition, both
// sequences bit for bit against a scalar model of their levels, the forward block kernels of every
// length against that model and the long double transform, accuracy, the commit's failures, and
// the real transforms that install the drivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "dft/cores/pow2_drivers.h"
#include "dft/interface/allocation.h"
#include "dft/kernels/pow2_single.h"
#include "dft/kernels/pow2_single_table.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

using zor::test::FailingAllocator;

std::uint32_t reverse_bits(std::uint32_t value, int bits) {
  std::uint32_t result = 0;
  for (int b = 0; b < bits; ++b) result = (result << 1) | ((value >> b) & 1u);
  return result;
}

// A dimension of n points with its table, built through the commit.
struct Dimension {
  DftDescriptor d{};

  explicit Dimension(int order, float forward = 1, float backward = 1) {
    d.length = 1 << order;
    d.scale_forward_f = forward;
    d.scale_backward_f = backward;
    d.release_plan = zor_dft_descriptor_release_plan;
    EXPECT_EQ(zor_dft_pow2_commit_s(&d, &d), dft_ok);
  }
  ~Dimension() { zor_dft_free(d.aux_buffer_1); }

  const std::byte* base() const {
    return pow2_table_base(d.aux_buffer_1, zor_serv_processor_variant());
  }
};

template <class R>
struct Complex {
  R re;
  R im;
};
using C = Complex<float>;

C at(const std::byte* table, std::ptrdiff_t byte) {
  C c;
  std::memcpy(&c, table + byte, sizeof c);
  return c;
}

// The stored roots, read at their definition: w^k = exp(-2 pi i k / n) in single.
void expect_root(C stored, long long k, long long n) {
  const long double angle = -2 * 3.14159265358979323846264338327950288L * k / n;
  EXPECT_NEAR(stored.re, std::cos(angle), 2e-7) << k << "/" << n;
  EXPECT_NEAR(stored.im, std::sin(angle), 2e-7) << k << "/" << n;
}

TEST(Pow2SingleTable, HoldsTriplesPairsAndConstantsAndLeavesTheirGapAlone) {
  for (const int order : {15, 17}) {
    const long long n = 1ll << order;
    const Variant variant = zor_serv_processor_variant();
    std::vector<std::byte> block(pow2_table_bytes(std::int32_t(n), variant) + 4096,
                                 std::byte{0x5a});
    const std::int32_t word = order;
    zor_dft_pow2_twiddles_s(&word, block.data(), variant);
    const std::byte* t = pow2_table_base(block.data(), variant);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t) % pow2_table_alignment(variant), 0u);
    for (long long h = 0; h < n / 4; h += h < 64 ? 1 : 997) {
      const long long rho = reverse_bits(std::uint32_t(h), order - 2);
      expect_root(at(t, 24 * h), 2 * rho, n);
      expect_root(at(t, 24 * h + 8), rho, n);
      expect_root(at(t, 24 * h + 16), 3 * rho, n);
    }
    // Triples 0 and 1: ((1, 0), (1, 0), (1, 0)) and ((0, -1), (g, -g), (-g, -g)).
    EXPECT_EQ(at(t, 0).re, 1.0f);
    EXPECT_EQ(at(t, 0).im, 0.0f);
    EXPECT_EQ(at(t, 24).im, -1.0f);
    const float g = at(t, 32).re;
    EXPECT_EQ(g, 0.70710677f);
    const float* u = reinterpret_cast<const float*>(t + 6 * n);
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(u[lane], g);
      EXPECT_EQ(u[4 + lane], at(t, 48 + 8).re);
      EXPECT_EQ(u[8 + lane], at(t, 48 + 8).im);
      EXPECT_EQ(u[16 + lane], g);  // the slot of pair 0
    }
    for (int byte = 48; byte < 64; ++byte) EXPECT_EQ(t[6 * n + byte], std::byte{0x5a});
    for (long long i = 1; i < n / 1024; ++i) {
      EXPECT_EQ(std::memcmp(t + 6 * n + 64 + 16 * i, t + 24 * i, 16), 0) << i;
    }
  }
}

TEST(Pow2SingleTable, ListsTheGroupPairsOfTheBitReversal) {
  for (const auto [order, pairs] : {std::pair{13, 272}, {15, 1056}, {16, 2080}, {17, 4160}}) {
    const Dimension dimension(order);
    const auto* words = reinterpret_cast<const std::int32_t*>(dimension.base() + (8 << order));
    EXPECT_EQ(words[0], 0);
    ASSERT_EQ(words[1], pairs) << order;
    std::int32_t last = -1;
    for (int p = 0; p < pairs; ++p) {
      const std::int32_t i = words[2 + 2 * p];
      EXPECT_GT(i, last);
      EXPECT_EQ(std::uint32_t(words[3 + 2 * p]), reverse_bits(std::uint32_t(i), order - 4));
      EXPECT_LE(i, words[3 + 2 * p]);
      last = i;
    }
    EXPECT_EQ(last, (1 << (order - 4)) - 1);
  }
}

TEST(Pow2SingleTable, HoldsTheSmallAndStageLayouts) {
  const Variant variant = zor_serv_processor_variant();
  auto build = [variant](int order) {
    std::vector<std::byte> block(pow2_table_bytes(1 << order, variant) + 4096, std::byte{0x5a});
    const std::int32_t word = order;
    zor_dft_pow2_twiddles_s(&word, block.data(), variant);
    return block;
  };
  const std::int32_t unwritten = 0x5a5a5a5a;
  auto words_of = [variant](std::vector<std::byte>& block, int order) {
    return reinterpret_cast<const std::int32_t*>(pow2_table_base(block.data(), variant) +
                                                 (8 << order));
  };
  auto order5 = build(5);
  EXPECT_EQ(std::vector<std::int32_t>(words_of(order5, 5), words_of(order5, 5) + 12),
            (std::vector<std::int32_t>{0, 2, 0, 4, unwritten, unwritten, unwritten, unwritten, 0, 0,
                                       0, 0}));
  auto order6 = build(6);
  const std::int32_t* w6 = words_of(order6, 6);
  EXPECT_EQ(std::vector<std::int32_t>(w6, w6 + 6), (std::vector<std::int32_t>{0, 4, 0, 8, 4, 12}));
  EXPECT_EQ(std::vector<std::int32_t>(w6 + 14, w6 + 21),
            (std::vector<std::int32_t>{0, 1, 1, 0, 1, 55, 59}));
  auto order3 = build(3);
  const std::byte* t3 = pow2_table_base(order3.data(), variant);
  float c4;
  std::memcpy(&c4, t3 + 16, 4);
  EXPECT_EQ(c4, 0.70710677f);
  EXPECT_EQ(t3[15], std::byte{0x5a});
  EXPECT_EQ(t3[20], std::byte{0x5a});
  auto order13 = build(13);
  const auto* stages = reinterpret_cast<const float*>(pow2_table_base(order13.data(), variant));
  for (const auto [offset, m] : {std::pair{0, 8192}, {4096, 4096}, {6144, 2048}}) {
    for (int j = 0; j < 4; ++j) {
      expect_root({stages[offset + j], stages[offset + 4 + j]}, j, m);
      expect_root({stages[offset + 8 + j], stages[offset + 12 + j]}, 4 + j, m);
    }
  }
}

// Every order heads its block, below T, with n as a float and a zero word.
TEST(Pow2SingleTable, HeadsTheBlockWithItsLengthAndAZeroWord) {
  const Variant variant = zor_serv_processor_variant();
  for (const int order : {0, 1, 2, 3, 4, 5, 12, 13, 15}) {
    std::vector<std::byte> block(pow2_table_bytes(1 << order, variant) + 4096, std::byte{0x5a});
    const std::int32_t word = order;
    zor_dft_pow2_twiddles_s(&word, block.data(), variant);
    float length;
    std::uint32_t zero;
    std::memcpy(&length, block.data(), 4);
    std::memcpy(&zero, block.data() + 4, 4);
    EXPECT_EQ(length, float(1 << order)) << order;
    EXPECT_EQ(zero, 0u) << order;
  }
}

// ---- A scalar model of the two sequences, level by level over the whole column.

template <class R>
Complex<R> operator+(Complex<R> a, Complex<R> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class R>
Complex<R> operator-(Complex<R> a, Complex<R> b) {
  return {a.re - b.re, a.im - b.im};
}
template <class R>
Complex<R> by_i(Complex<R> a) {
  return {-a.im, a.re};
}
template <class R>
Complex<R> by_minus_i(Complex<R> a) {
  return {a.im, -a.re};
}
C scale(float s, C a) { return {s * a.re, s * a.im}; }

// The ways a twiddle w = (cos, -sin) is applied: 1, -i, sqrt(1/2) (1 - i), sqrt(1/2) (-1 - i),
// and any other by the complex product.
enum class Kind { one, minus_i, root8, root8_3, stored };
struct W {
  Kind kind = Kind::one;
  C value{};
};

template <class R>
Complex<R> apply(W w, Complex<R> z, bool forward) {
  const R c = w.value.re;
  switch (w.kind) {
    case Kind::one: return z;
    case Kind::minus_i: return forward ? by_minus_i(z) : by_i(z);
    case Kind::root8:  // (1 - i) / sqrt 2, or its conjugate
      return forward ? Complex<R>{c * (z.re + z.im), c * (z.im - z.re)}
                     : Complex<R>{c * (z.re - z.im), c * (z.re + z.im)};
    case Kind::root8_3:  // (-1 - i) / sqrt 2, or its conjugate
      return forward ? Complex<R>{c * (z.im - z.re), -(c * (z.re + z.im))}
                     : Complex<R>{-(c * (z.re + z.im)), c * (z.re - z.im)};
    case Kind::stored: break;
  }
  const Complex<R> v = {w.value.re, w.value.im};
  return forward ? Complex<R>{z.re * v.re - z.im * v.im, z.re * v.im + z.im * v.re}
                 : Complex<R>{z.re * v.re + z.im * v.im, z.im * v.re - z.re * v.im};
}

// One radix-4 butterfly from the three twiddles at once: forward T0 = W(g) x2, T1 = W(2g) x1,
// T2 = W(g) W(2g) x3, x0 = A + S, x1 = A - S, x2 = B - iD, x3 = B + iD with A, B = x0 +- T0 and
// S, D = T1 +- T2; backward P, D = x0 +- x1, Q, E = x2 +- x3, x0 = P + Q and the conjugate
// twiddles on P - Q, D + iE and D - iE.
template <class R>
void butterfly4(Complex<R>* x, const W* w, bool forward) {
  if (forward) {
    const Complex<R> t0 = apply(w[0], x[2], true), t1 = apply(w[1], x[1], true);
    const Complex<R> t2 = apply(w[2], x[3], true);
    const Complex<R> a = x[0] + t0, b = x[0] - t0, sum = t1 + t2, d = t1 - t2;
    x[0] = a + sum;
    x[1] = a - sum;
    x[2] = b - by_i(d);
    x[3] = b + by_i(d);
  } else {
    const Complex<R> p = x[0] + x[1], q = x[2] + x[3], d = x[0] - x[1], e = x[2] - x[3];
    x[0] = p + q;
    x[2] = apply(w[0], p - q, false);
    x[1] = apply(w[1], d + by_i(e), false);
    x[3] = apply(w[2], d - by_i(e), false);
  }
}

// The butterfly on the legs at[0], at[leg], at[2 leg], at[3 leg], in single or (`wide`) in double
// with each result rounded once.
void butterfly4_at(C* at, long long leg, const W* w, bool forward, bool wide) {
  if (wide) {
    Complex<double> v[4];
    for (int k = 0; k < 4; ++k) v[k] = {at[k * leg].re, at[k * leg].im};
    butterfly4(v, w, forward);
    for (int k = 0; k < 4; ++k) at[k * leg] = {float(v[k].re), float(v[k].im)};
  } else {
    C v[4] = {at[0], at[leg], at[2 * leg], at[3 * leg]};
    butterfly4(v, w, forward);
    for (int k = 0; k < 4; ++k) at[k * leg] = v[k];
  }
}

struct Model {
  std::vector<C> x;
  const std::byte* t;
  long long n;
  int order;
  bool forward;

  W stored(std::ptrdiff_t byte) const { return {Kind::stored, at(t, byte)}; }
  W group(long long g) const { return stored(24 * g); }        // W(g)
  W doubled(long long g) const { return stored(24 * g + 8); }  // W(2g)
  W product(long long g) const { return stored(24 * g + 16); }
  W pair(long long g, int entry) const { return stored(6 * n + 64 + 16 * g + 8 * entry); }
  float constant(int k) const { return at(t, 6 * n + 16 * k).re; }

  // The twiddles of the combined radix-4 form: groups 1 to 3 from cos pi/4, cos pi/8, -sin pi/8,
  // but in the step within chunks (no `constants`), where group 1 reads cos pi/4 from triple 1.
  // W(2) = sqrt(1/2) (1 - i) and W(3) = sqrt(1/2) (-1 - i) are cos pi/4 times a sum.
  void triple(long long g, bool constants, W& w1, W& w2, W& w3) const {
    const float c4 = constant(0), c8 = at(t, 6 * n + 16).re, s8 = at(t, 6 * n + 32).re;
    if (g == 0) {
      w1 = w2 = w3 = W{};
    } else if (g == 1) {
      const float c = constants ? c4 : at(t, 32).re;
      w1 = {Kind::minus_i};
      w2 = {Kind::root8, {c, 0}};
      w3 = {Kind::root8_3, {c, 0}};
    } else if (g < 4 && constants) {
      const bool two = g == 2;
      w1 = {two ? Kind::root8 : Kind::root8_3, {c4, 0}};
      w2 = {Kind::stored, two ? C{c8, s8} : C{-s8, -c8}};
      w3 = {Kind::stored, two ? C{-s8, -c8} : C{-c8, -s8}};
    } else {
      w1 = group(g);
      w2 = doubled(g);
      w3 = product(g);
    }
  }

  // Every group of level s: element p of the first half against element p of the second.
  void radix2(int s, float factor, bool scaled) {
    const long long span = n >> (s + 1);
    for (long long g = 0; g < (1ll << s); ++g) {
      const W w = g == 0 ? W{} : (s == order - 9 ? group(g) : pair(g, 0));
      for (long long p = 0; p < span; ++p) {
        C& a = x[2 * g * span + p];
        C& b = x[2 * g * span + span + p];
        const C tb = forward ? apply(w, b, true) : b;
        C sum = a + tb;
        C difference = forward ? a - tb : apply(w, a - b, false);
        if (scaled) {
          sum = scale(factor, sum);
          difference = scale(factor, difference);
        }
        a = sum;
        b = difference;
      }
    }
  }

  // Levels s and s + 1 of every group of level s, one level after the other, each with the
  // butterflies of a level: forward W(g) on legs (0, 2), (1, 3), then W(2g) on (0, 1) and
  // W(2g + 1) = -i W(2g) on (2, 3); backward the conjugates, the other way round. Group 1
  // forward takes -i and sqrt(1/2) (1 - i).
  void two_level(int s, float factor, int scaled_level) {
    const long long leg = n >> (s + 2);
    for (long long g = 0; g < (1ll << s); ++g) {
      W w1 = g == 0 ? W{} : pair(g, 0);
      W w2 = g == 0 ? W{} : pair(g, 1);
      if (forward && g == 1) {
        w1 = {Kind::minus_i};
        w2 = {Kind::root8, at(t, 6 * n + 64)};
      }
      for (long long p = 0; p < leg; ++p) {
        C* l[4];
        for (int k = 0; k < 4; ++k) l[k] = &x[4 * g * leg + k * leg + p];
        auto butterfly = [&](C& a, C& b, W w, bool turn, bool scaled) {
          C sum, difference;
          if (forward) {
            C tb = apply(w, b, true);
            if (turn) tb = by_minus_i(tb);
            sum = a + tb;
            difference = a - tb;
          } else {
            sum = a + b;
            difference = apply(w, a - b, false);
            if (turn) difference = by_i(difference);
          }
          a = scaled ? scale(factor, sum) : sum;
          b = scaled ? scale(factor, difference) : difference;
        };
        if (forward) {
          butterfly(*l[0], *l[2], w1, false, scaled_level == s);
          butterfly(*l[1], *l[3], w1, false, scaled_level == s);
          butterfly(*l[0], *l[1], w2, false, false);
          butterfly(*l[2], *l[3], w2, true, false);
        } else {
          butterfly(*l[0], *l[1], w2, false, false);
          butterfly(*l[2], *l[3], w2, true, false);
          butterfly(*l[0], *l[2], w1, false, scaled_level == s);
          butterfly(*l[1], *l[3], w1, false, scaled_level == s);
        }
      }
    }
  }

  // Levels s and s + 1 at once from one triple record per group (the blocks' form); the groups of
  // block 0 take the constants (`constants`). The step within chunks (`wide`) works in double and
  // gives the first block's groups 2 and 3 their records when forward.
  void combined(int s, bool constants, bool wide) {
    const long long leg = n >> (s + 2);
    const long long block_groups = 1ll << (s - (order - 9));
    for (long long g = 0; g < (1ll << s); ++g) {
      W w[3];
      triple(g, constants && g < block_groups, w[0], w[1], w[2]);
      for (long long p = 0; p < leg; ++p) {
        butterfly4_at(&x[4 * g * leg + p], leg, w, forward, wide);
      }
    }
  }

  void permute() {
    std::vector<C> y(x.size());
    for (long long k = 0; k < n; ++k) y[k] = x[reverse_bits(std::uint32_t(k), order)];
    x = y;
  }

  // The levels across groups (0 to order - 15), across blocks (to order - 10) and within blocks.
  void run(float factor) {
    const int whole = order - 14;
    if (forward) {
      int s = 0;
      if (whole % 2 == 1) {
        radix2(0, factor, true);
        s = 1;
      } else {
        two_level(0, factor, 0);
        s = 2;
      }
      for (; s < whole; s += 2) two_level(s, 1, -1);
      radix2(order - 14, 1, false);
      two_level(order - 13, 1, -1);
      two_level(order - 11, 1, -1);
      radix2(order - 9, 1, false);
      for (s = order - 8; s < order - 2; s += 2) combined(s, true, false);
      combined(order - 2, false, true);
      permute();
    } else {
      permute();
      combined(order - 2, true, true);
      for (int s = order - 4; s >= order - 8; s -= 2) combined(s, true, false);
      radix2(order - 9, 1, false);
      two_level(order - 11, 1, -1);
      two_level(order - 13, 1, -1);
      radix2(order - 14, 1, false);
      int s = whole - 2;
      for (; s >= (whole % 2 == 1 ? 1 : 2); s -= 2) two_level(s, 1, -1);
      if (whole % 2 == 1) {
        radix2(0, factor, true);
      } else {
        two_level(0, factor, 0);
      }
    }
  }
};

std::vector<float> column(long long n, unsigned seed) {
  return zor::test::random_values<float>(std::size_t(2 * n), seed);
}

TEST(Pow2SingleDrivers, MatchTheModelOfTheirLevelsBitForBit) {
  for (const int order : {15, 16, 17, 18}) {
    const long long n = 1ll << order;
    const float s = 1.0f / 3;
    Dimension dimension(order, s, s);
    for (const bool forward : {true, false}) {
      std::vector<float> data = column(n, unsigned(order));
      Model model{std::vector<C>(std::size_t(n)), dimension.base(), n, order, forward};
      std::memcpy(model.x.data(), data.data(), data.size() * 4);
      (forward ? zor_dft_pow2_forward_s : zor_dft_pow2_backward_s)(data.data(), data.data(),
                                                                   &dimension.d, nullptr);
      model.run(s);
      int differing = 0;
      long long first = -1;
      for (long long k = 0; k < n; ++k) {
        if (std::memcmp(&model.x[k], &data[2 * k], 8) != 0) {
          if (first < 0) first = k;
          ++differing;
        }
      }
      EXPECT_EQ(differing, 0) << "order " << order << (forward ? " forward" : " backward")
                              << ", first at " << first;
    }
  }
}

TEST(Pow2SingleDrivers, MatchTheLongDoubleTransform) {
  for (const int order : {15, 16, 17}) {
    const long long n = 1ll << order;
    Dimension dimension(order, 1, 1.0f / float(n));
    const std::vector<float> input = column(n, 7);
    for (const bool forward : {true, false}) {
      std::vector<float> data = input;
      // Through another array too: the drivers copy and then work in place there.
      std::vector<float> out(data.size());
      (forward ? zor_dft_pow2_forward_s : zor_dft_pow2_backward_s)(data.data(), out.data(),
                                                                   &dimension.d, nullptr);
      const auto expected = zor::test::reference_dft(zor::test::interleaved_signal(input.data(), n),
                                                     forward ? -1 : 1, forward ? 1 : 1.0L / n);
      EXPECT_LT(zor::test::relative_error(zor::test::interleaved_signal(out.data(), n), expected),
                zor::test::transform_tolerance<float>(4, std::size_t(n)))
          << order;
    }
  }
}

// ---- The forward block kernels on blocks of 2 to 1024 values, with the table of 2^16 points.

const DftPow2SingleKernels& kernels() { return *pow2_single_kernels; }

constexpr int table_order = 16;

// Block b of 2^levels values through its kernel, block 0 through the third pass: in natural
// order, split into chunks on the way in but for block 0 of one or two levels, interleaved on the
// way out. `misalign` places the block 8 bytes past a 16-byte boundary.
std::vector<C> forward_block(const Dimension& dimension, std::vector<C> x, int levels, int b,
                             bool misalign = false) {
  const std::int32_t length = 1 << levels;
  const std::int32_t order = levels;
  const std::int32_t index = b;
  std::vector<float> buffer(2 * std::size_t(length) + 8);
  float* data = buffer.data() + (4 - (reinterpret_cast<std::uintptr_t>(buffer.data()) / 4) % 4) +
                (misalign ? 2 : 0);
  const bool split = b > 0 || levels > 2;
  for (std::int32_t e = 0; e < length; ++e) {
    const std::ptrdiff_t re = split ? 8 * (e / 4) + e % 4 : 2 * e;
    data[re] = x[std::size_t(e)].re;
    data[re + (split ? 4 : 1)] = x[std::size_t(e)].im;
  }
  const auto* triples = reinterpret_cast<const float*>(dimension.base());
  if (b == 0) {
    const auto* constants =
        reinterpret_cast<const float*>(dimension.base() + 6 * dimension.d.length);
    kernels().large_pass3_fwd(data, &length, triples, constants, &order);
  } else {
    kernels().large_block_fwd(data, &length, triples, &order, &index);
  }
  std::memcpy(x.data(), data, x.size() * sizeof(C));
  return x;
}

// The block's levels as the kernels take them, scalar: a first radix-2 level with W(b) when the
// count is odd, radix-4 steps from triple records (from the constants in block 0), and the step
// within chunks in double.
std::vector<C> block_model(const Model& table, std::vector<C> x, int levels, long long b) {
  const long long length = 1ll << levels;
  long long groups = 1, base = b;
  int left = levels;
  if (left % 2 == 1) {
    const W w = b == 0 ? W{} : table.group(b);
    for (long long p = 0; p < length / 2; ++p) {
      const C a = x[std::size_t(p)];
      const C t = apply(w, x[std::size_t(p + length / 2)], true);
      x[std::size_t(p)] = a + t;
      x[std::size_t(p + length / 2)] = a - t;
    }
    groups = 2;
    base = 2 * b;
    left -= 1;
  }
  for (; left >= 2; groups *= 4, base *= 4, left -= 2) {
    const long long leg = length / groups / 4;
    const bool last = left == 2;
    for (long long g = 0; g < groups; ++g) {
      W w[3] = {table.group(base + g), table.doubled(base + g), table.product(base + g)};
      if (b == 0) table.triple(base + g, !last, w[0], w[1], w[2]);
      for (long long p = 0; p < leg; ++p) {
        butterfly4_at(&x[std::size_t(4 * g * leg + p)], leg, w, true, last);
      }
    }
  }
  return x;
}

// Blocks 1 and the last of the table for each length, and block 0 of every length from 2 on.
std::vector<int> blocks_of(int levels) {
  const int last = (1 << (table_order - levels)) - 1;
  return levels == 1 ? std::vector<int>{0} : std::vector<int>{0, 1, last};
}

// Block b holds at element q the 2^levels-point forward transform of its values times
// exp(-2 pi i r t / n), r being b reversed over the table's order - levels bits, at the output
// m reversed over levels bits: for block 0 the plain transform in bit-reversed order.
TEST(Pow2SingleBlocks, GiveTheForwardTransformOfTheirValuesOfEveryLength) {
  const Dimension dimension(table_order);
  const long long n = 1ll << table_order;
  for (int levels = 1; levels <= 10; ++levels) {
    const long long length = 1ll << levels;
    for (const int b : blocks_of(levels)) {
      std::vector<C> x{std::size_t(length), C{}};
      const std::vector<float> values = column(length, unsigned(levels * 100 + b));
      std::memcpy(x.data(), values.data(), values.size() * sizeof(float));
      const long long r = reverse_bits(std::uint32_t(b), table_order - levels);
      zor::test::Signal twisted = zor::test::interleaved_signal(values.data(), std::size_t(length));
      for (long long t = 0; t < length; ++t) {
        twisted[std::size_t(t)] *= zor::test::root_of_unity(-((r * t) % n), n);
      }
      const zor::test::Signal spectrum = zor::test::reference_dft(twisted, -1);
      zor::test::Signal expected(spectrum.size());
      for (long long q = 0; q < length; ++q) {
        expected[std::size_t(q)] = spectrum[reverse_bits(std::uint32_t(q), levels)];
      }
      const std::vector<C> y = forward_block(dimension, x, levels, b);
      const auto* out = reinterpret_cast<const float*>(y.data());
      EXPECT_LT(zor::test::relative_error(zor::test::interleaved_signal(out, std::size_t(length)),
                                          expected),
                zor::test::transform_tolerance<float>(4, std::size_t(length)))
          << levels << " levels, block " << b;
    }
  }
}

TEST(Pow2SingleBlocks, MatchTheModelOfTheirStepsBitForBitAtAnyAlignment) {
  const Dimension dimension(table_order);
  const Model table{{}, dimension.base(), 1ll << table_order, table_order, true};
  for (int levels = 1; levels <= 10; ++levels) {
    for (const int b : blocks_of(levels)) {
      std::vector<C> x{std::size_t(1) << levels, C{}};
      const std::vector<float> values = column(1ll << levels, unsigned(levels + 7 * b));
      std::memcpy(x.data(), values.data(), values.size() * sizeof(float));
      const std::vector<C> expected = block_model(table, x, levels, b);
      for (const bool misalign : {false, true}) {
        const std::vector<C> y = forward_block(dimension, x, levels, b, misalign);
        int differing = 0;
        for (std::size_t k = 0; k < y.size(); ++k) {
          differing += std::memcmp(&y[k], &expected[k], sizeof(C)) != 0;
        }
        EXPECT_EQ(differing, 0) << levels << " levels, block " << b << (misalign ? ", 8 past" : "");
      }
    }
  }
}

// The two short orders of block 0 stay interleaved: (0, 1, 0, 0) gives (1, -1, -i, i).
TEST(Pow2SingleBlocks, KeepBlocksOfTwoAndFourValuesInterleaved) {
  const Dimension dimension(table_order);
  const std::vector<C> two = forward_block(dimension, {{1, 2}, {3, -1}}, 1, 0);
  EXPECT_TRUE(zor::test::same_bits(two, std::vector<C>{{4, 1}, {-2, 3}}));
  const std::vector<C> four = forward_block(dimension, {{0, 0}, {1, 0}, {0, 0}, {0, 0}}, 2, 0);
  EXPECT_TRUE(zor::test::same_bits(four, std::vector<C>{{1, 0}, {-1, 0}, {0, -1}, {0, 1}}));
}

TEST(Pow2SingleDrivers, RefuseLengthsAboveTwoToThe27thBeforeAllocating) {
  // Above 2^27 for a power of two, above 2^25 for any other length.
  for (const std::int32_t length : {1 << 28, (1 << 25) + 512}) {
    DftDescriptor d{};
    d.length = length;
    d.release_plan = zor_dft_descriptor_release_plan;
    const FailingAllocator counting;
    EXPECT_EQ(zor_dft_pow2_commit_s(&d, &d), dft_dimension_too_large) << length;
    EXPECT_EQ(counting.requests(), 0);
    EXPECT_EQ(d.aux_buffer_1, nullptr);
  }
  EXPECT_FALSE(pow2_drivers_serve(1 << 28));
  EXPECT_TRUE(pow2_drivers_serve(1 << 27));
  EXPECT_FALSE(pow2_drivers_serve(32768));
  EXPECT_FALSE(pow2_drivers_serve(65536 + 4096));
}

// Real transforms in place, the real dimension last and its rows padded to the spectrum's: every
// further dimension of 65536 or 2^18 points runs the drivers. Out of place, behind real rows of
// unit strides, the library's pair serves instead.
LayoutCase real_case(std::vector<int> lengths) {
  const int last = lengths.back();
  const int pairs = last / 2 + 1;
  std::vector<int> in = {0}, out = {0};
  int step_in = 1, step_out = 1;
  for (std::size_t k = lengths.size(); k-- > 0;) {
    in.insert(in.begin() + 1, step_in);
    out.insert(out.begin() + 1, step_out);
    step_in *= k + 1 == lengths.size() ? 2 * pairs : lengths[k];
    step_out *= k + 1 == lengths.size() ? pairs : lengths[k];
  }
  LayoutCase c;
  c.name = "pow2";
  c.lengths = std::move(lengths);
  c.precision = ZORE_SINGLE;
  c.real = true;
  c.strides_in = in;
  c.strides_out = out;
  c.scale_backward = 1.0 / 64;
  return c;
}

void create_in_place(ZoreDescriptorHandle* handle, std::vector<int> lengths) {
  const LayoutCase c = real_case(lengths);
  ASSERT_EQ(
      ZoreCreateDescriptor(handle, ZORE_SINGLE, ZORE_REAL, int(lengths.size()), lengths.data()), 0);
  ASSERT_EQ(ZoreSetValue(*handle, ZORE_INPUT_STRIDES, c.strides_in.data()), 0);
  ASSERT_EQ(ZoreSetValue(*handle, ZORE_OUTPUT_STRIDES, c.strides_out.data()), 0);
}

class Pow2SingleRealTransforms : public testing::TestWithParam<int> {};

TEST_P(Pow2SingleRealTransforms, MatchTheLongDoubleTransform) {
  const ThreadLimit limit(GetParam());
  for (const LayoutCase& c : {real_case({65536, 4}), real_case({1 << 18, 2})}) {
    SCOPED_TRACE(::testing::PrintToString(c.lengths));
    check_layout(c);
  }
  // The long double reference of 2^22 points takes most of the time: the serial run of this shape
  // is left to the two widest variants.
  if (GetParam() == 8 || zor_serv_processor_variant() <= Variant::v2) {
    check_layout(real_case({65536, 8, 8}));
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, Pow2SingleRealTransforms, testing::Values(1, 8));

TEST(Pow2SingleRealTransforms, InstallTheDriversAndGiveBackTheirTable) {
  ZoreDescriptorHandle handle = nullptr;
  create_in_place(&handle, {65536, 4});
  ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
  const DftDescriptor* d = dft_of(handle);
  ASSERT_NE(d->next, nullptr);
  EXPECT_EQ(d->next->kernel1d_fwd_c, &zor_dft_pow2_forward_s);
  EXPECT_EQ(d->next->kernel1d_bwd_c, &zor_dft_pow2_backward_s);
  EXPECT_NE(d->next->aux_buffer_1, nullptr);
  ZoreFreeDescriptor(&handle);
}

// A refused table leaves the descriptor uncommitted and holding nothing, also with a dimension
// after the drivers' one in the chain (2 x 65536 x 4: the chain runs 4, 65536, 2).
TEST(Pow2SingleRealTransforms, SurviveEveryRefusedAllocation) {
  for (const int outer : {1, 2}) {
    SCOPED_TRACE(outer);
    expect_survives_every_refusal([outer](RefusalRun& run) {
      const LayoutCase c = outer == 1 ? real_case({65536, 4}) : real_case({outer, 65536, 4});
      const int rank = int(c.lengths.size());
      run.step(ZoreCreateDescriptor(&run.handle, ZORE_SINGLE, ZORE_REAL, rank, c.lengths.data()));
      run.step(ZoreSetValue(run.handle, ZORE_INPUT_STRIDES, c.strides_in.data()));
      run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_STRIDES, c.strides_out.data()));
      const int committed = ZoreCommitDescriptor(run.handle);
      if (run.ok() && committed != 0) {
        EXPECT_EQ(dft_of(run.handle)->commit_state, dft_uncommitted) << run.refused;
      }
      run.step(committed);
      // Ones in every real row: 65536 * 4 * outer in the first spectrum value, zeros elsewhere.
      std::vector<float> data(std::size_t(65536) * 6 * outer, 0.0f);
      for (int row = 0; row < 65536 * outer; ++row) std::fill_n(data.begin() + 6 * row, 4, 1.0f);
      run.step(ZoreComputeForward(run.handle, data.data()));
      if (run.ok()) {
        EXPECT_EQ(data[0], 262144.0f * float(outer)) << run.refused;
        EXPECT_EQ(data[6], 0.0f) << run.refused;
      }
    });
  }
}

}  // namespace
}  // namespace zor::dft::test
