/*
 * Fills the table block of one single-precision power-of-two transform: a head holding 2^l and
 * zero, then whatever that order needs from the table base on. Order 3 gets one cosine, orders 13
 * and 14 a twiddle table per radix-2 level, orders from 15 twiddle triples with a few repeated
 * constants after them. From order 5 bit-reversal lists follow at byte 8n, clear of the twiddles,
 * which end below it. Twiddles come from one sequential generator, so they must be drawn in
 * ascending k.
 */
#include "dft/kernels/pow2_single_table.h"

#include <cmath>
#include <cstring>

namespace zor::dft {
namespace {

struct Entry {
  float re;
  float im;
};

// Twiddles e^(-i k theta), theta = 2 pi / m, k = 0, 1, ... by repeated addition of the angle in
// double, each angle rounded to single for the single cosine and sine.
class TwiddleRun {
 public:
  explicit TwiddleRun(std::int64_t m) : step_(6.283185307179586 / static_cast<double>(m)) {}

  Entry next() {
    // Step zero is answered directly: its imaginary part is +0, where -sin(0) would give -0, and
    // no angle is added yet.
    if (k_++ == 0) return {1.0f, 0.0f};
    angle_ += step_;
    const float angle = static_cast<float>(angle_);
    return {std::cos(angle), -std::sin(angle)};
  }

 private:
  double step_;
  double angle_ = 0;
  std::int64_t k_ = 0;
};

// Bits at or above `bits` are dropped; reversed(1, 4) is 8.
std::uint32_t reversed(std::uint32_t value, int bits) {
  std::uint32_t result = 0;
  for (int b = 0; b < bits; ++b) result |= ((value >> b) & 1u) << (bits - 1 - b);
  return result;
}

// (a, b) (e, f) rounded to single; with fused steps the products a e and b e are the fused ones.
Entry product(Entry x, Entry y, bool fused) {
  if (fused) {
    return {std::fma(x.re, y.re, -(x.im * y.im)), std::fma(x.im, y.re, x.re * y.im)};
  }
  return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}

Entry read(const std::byte* at) {
  Entry e;
  std::memcpy(&e, at, sizeof e);
  return e;
}

void write(std::byte* at, Entry e) { std::memcpy(at, &e, sizeof e); }

void write_four(std::byte* at, float value) {
  const float four[4] = {value, value, value, value};
  std::memcpy(at, four, sizeof four);
}

void stage_tables(std::byte* t, int order) {
  const std::int64_t n = std::int64_t{1} << order;
  auto* floats = reinterpret_cast<float*>(t);
  // Order 13 gives lengths 8192, 4096 and 2048 at floats 0, 4096 and 6144. Each takes m/2 floats,
  // as only a quarter turn is stored, so the tables abut.
  for (int s = 0; s <= order - 11; ++s) {
    const std::int64_t m = n >> s;
    float* stage = floats + (n - m);
    TwiddleRun run(m);
    for (std::int64_t j = 0; j < m / 4; ++j) {
      const Entry w = run.next();
      stage[8 * (j / 4) + j % 4] = w.re;
      stage[8 * (j / 4) + 4 + j % 4] = w.im;
    }
  }
}

// The triples in place: the quarter table w^k at complex position rev_(L-2)(k) first, then the
// triples from the top down, so that every position is read before a triple covers it.
void triples(std::byte* t, int order, bool fused) {
  const std::int64_t n = std::int64_t{1} << order;
  TwiddleRun run(n);
  for (std::int64_t k = 0; k < n / 4; ++k) {
    write(t + 8 * std::int64_t{reversed(static_cast<std::uint32_t>(k), order - 2)}, run.next());
  }
  auto triple = [t](std::int64_t h) { return t + 24 * h; };
  // These middle slots start at byte 3n + 8, past the 2n bytes of the quarter table; the loop
  // below reads them back.
  for (std::int64_t m = n / 16; m < n / 8; ++m) {
    write(triple(2 * m) + 8, read(t + 16 * m));
    write(triple(2 * m + 1) + 8, read(t + 16 * m + 8));
  }
  for (std::int64_t m = n / 8 - 1; m >= 0; --m) {
    const bool upper = m >= n / 16;
    // Doubling a position halves its exponent, so `half` is the square of `even`, and -i times
    // `half` the square of `odd`. For m = 1 the exponents are n/8, n/16 and 3n/16. Each triple is
    // thus w^2, w, w^3.
    const Entry half = read(t + 8 * m);
    const Entry even = upper ? read(triple(2 * m) + 8) : read(t + 16 * m);
    const Entry odd = upper ? read(triple(2 * m + 1) + 8) : read(t + 16 * m + 8);
    const Entry turned = {half.im, -half.re};  // -i w
    const Entry records[2][3] = {{half, even, product(even, half, fused)},
                                 {turned, odd, product(odd, turned, fused)}};
    std::memcpy(triple(2 * m), records, sizeof records);
  }
  std::byte* u = t + 6 * n;
  // Starts at 1 because slot 0, at u + 64, takes four copies of cos pi/4 instead.
  for (std::int64_t i = 1; i < n / 1024; ++i) std::memcpy(u + 64 + 16 * i, triple(i), 16);
  const float c4 = read(triple(1) + 8).re;
  const Entry w16 = read(triple(2) + 8);
  write_four(u, c4);
  write_four(u + 16, w16.re);
  write_four(u + 32, w16.im);
  write_four(u + 64, c4);
}

void index_lists(std::byte* t, int order) {
  const std::int64_t n = std::int64_t{1} << order;
  auto* words = reinterpret_cast<std::int32_t*>(t + 8 * n);
  const auto groups = static_cast<std::uint32_t>(n / 16);
  if (order >= 13) {
    std::int32_t count = 0;
    for (std::uint32_t i = 0; i < groups; ++i) {
      const std::uint32_t r = reversed(i, order - 4);
      // Keeps each pair once; a group that is its own reversal stays, paired with itself.
      if (i > r) continue;
      words[2 + 2 * count] = static_cast<std::int32_t>(i);
      words[3 + 2 * count] = static_cast<std::int32_t>(r);
      ++count;
    }
    words[0] = 0;
    words[1] = count;
    return;
  }
  words[0] = 0;
  words[1] = static_cast<std::int32_t>(groups);
  for (std::uint32_t g = 0; g < groups; ++g) {
    // First values of the groups that `gather` reads; order 6 gives 0, 8, 4, 12.
    words[2 + g] = static_cast<std::int32_t>(4 * reversed(g, order - 4));
  }
  std::int32_t* swaps = words + 3 * groups + 2;
  std::int32_t count = 0;
  for (std::uint32_t g = 0; g < groups; ++g) {
    // Strictly less, so self-reversed groups are left out; order 6 lists only g = 1.
    if (g < reversed(g, order - 4)) swaps[2 + count++] = static_cast<std::int32_t>(g);
  }
  swaps[0] = 0;
  swaps[1] = count;
  // Placed right behind the swaps, so its position depends on their final count.
  std::int32_t* corners = swaps + 2 + count;
  count = 0;
  for (auto a = static_cast<std::uint32_t>(3 * n / 4); a < static_cast<std::uint32_t>(n); ++a) {
    const std::uint32_t r = reversed(a, order);
    // With a in the last quarter, a < r puts r there too. Order 6 keeps only (55, 59).
    if (a >= r) continue;
    corners[2 + 2 * count] = static_cast<std::int32_t>(a);
    corners[3 + 2 * count] = static_cast<std::int32_t>(r);
    ++count;
  }
  corners[0] = 0;
  corners[1] = count;
}

}  // namespace

void zor_dft_pow2_twiddles_s(const std::int32_t* order, void* block, Variant variant) {
  const int l = *order;
  const float head[2] = {std::ldexp(1.0f, l), 0.0f};
  std::memcpy(block, head, sizeof head);
  std::byte* t = pow2_table_base(block, variant);
  if (l == 3) {
    const float angle = static_cast<float>(6.283185307179586 / 8);
    const float c4 = std::cos(angle);
    std::memcpy(t + 16, &c4, sizeof c4);
  } else if (l == 13 || l == 14) {
    stage_tables(t, l);
  } else if (l >= 15) {
    triples(t, l, variant == Variant::v1 || variant == Variant::v2);
  }
  if (l >= 5) index_lists(t, l);
}

}  // namespace zor::dft
