// The single power-of-two kernels below order 15 and the drivers' branches for those orders: each
// kernel bit for bit against a scalar model of its levels, the permutations against their
// definition, the drivers against the long double transform, and the medium orders' buffer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "dft/cores/pow2_drivers.h"
#include "dft/interface/allocation.h"
#include "dft/kernels/pow2_single.h"
#include "dft/kernels/pow2_single_table.h"
#include "service/dispatch.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

std::uint32_t reverse_bits(std::uint32_t value, int bits) {
  std::uint32_t result = 0;
  for (int b = 0; b < bits; ++b) result = (result << 1) | ((value >> b) & 1u);
  return result;
}

// A dimension of 2^order points with its table, through the commit.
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
  Dimension(const Dimension&) = delete;
  Dimension& operator=(const Dimension&) = delete;

  const void* table() const {
    return pow2_table_base(d.aux_buffer_1, zor_serv_processor_variant());
  }
};

const DftPow2SingleKernels& kernels() { return *pow2_single_kernels; }

// ---- A scalar model: complex values in natural layout, every operation of single precision.

template <class R>
struct Complex {
  R re;
  R im;
};
using C = Complex<float>;
using Wide = Complex<double>;

template <class R>
Complex<R> operator+(Complex<R> a, Complex<R> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class R>
Complex<R> operator-(Complex<R> a, Complex<R> b) {
  return {a.re - b.re, a.im - b.im};
}
template <class R>
Complex<R> times(R s, Complex<R> a) {
  return {a.re * s, a.im * s};
}
// a + i b and a - i b.
template <class R>
Complex<R> plus_i(Complex<R> a, Complex<R> b) {
  return {a.re - b.im, a.im + b.re};
}
template <class R>
Complex<R> minus_i(Complex<R> a, Complex<R> b) {
  return {a.re + b.im, a.im - b.re};
}

// W_L(j) = exp(-2 pi i j / L) as stored: cos and -sin in double, each rounded to single, zeros
// where the exact value is zero; the span of 4096 keeps a remnant for cos pi/2 in W(2j), j = 512.
C stored_root(long long j, long long span, bool doubled_4096 = false) {
  if (doubled_4096 && span == 4096 && j == 1024) return {std::bit_cast<float>(0xA88F72D0u), -1};
  const long long k = j % span;
  const double angle = 2 * 3.14159265358979323846 * double(k) / double(span);
  const float cosine = 4 * k % span == 0 && (4 * k / span) % 2 == 1 ? 0.0f : float(std::cos(angle));
  const float sine = 2 * k % span == 0 ? 0.0f : float(-std::sin(angle));
  return {cosine, sine};
}

// x w forward, x conj(w) backward; turned, the same times -i forward and i backward.
C multiply(C x, C w, bool forward) {
  return forward ? C{x.re * w.re - x.im * w.im, x.re * w.im + x.im * w.re}
                 : C{x.re * w.re + x.im * w.im, x.im * w.re - x.re * w.im};
}
C multiply_turned(C x, C w, bool forward) {
  return forward ? C{x.re * w.im + x.im * w.re, x.im * w.im - x.re * w.re}
                 : C{x.re * w.im - x.im * w.re, x.im * w.im + x.re * w.re};
}

using Values = std::vector<C>;

// Radix 4 by decimation in time on every group of `span` from `first`: t1 = x1 W(2j), t2 = x2 W(j),
// t3 = x3 W(3j) (conjugates backward; no twiddles for span 4), A +- P and B +- i' M with A, B =
// x0 +- t1 and P, M = t2 +- t3, i' = i backward and -i forward. Scaled outputs times s.
void in_time4(Values& v, long long first, long long count, long long span, bool forward,
              const float* s = nullptr) {
  const long long q = span / 4;
  for (long long base = first; base < first + count; base += span) {
    for (long long j = 0; j < q; ++j) {
      C x[4];
      for (int r = 0; r < 4; ++r) x[r] = v[base + r * q + j];
      C t1 = x[1], t2 = x[2], t3 = x[3];
      if (span > 4) {
        t1 = multiply(x[1], stored_root(2 * j, span, true), forward);
        t2 = multiply(x[2], stored_root(j, span), forward);
        t3 = multiply(x[3], stored_root(3 * j, span), forward);
      }
      const C a = x[0] + t1, b = x[0] - t1, p = t2 + t3, m = t2 - t3;
      C y[4] = {a + p, forward ? minus_i(b, m) : plus_i(b, m), a - p,
                forward ? plus_i(b, m) : minus_i(b, m)};
      for (int r = 0; r < 4; ++r) v[base + r * q + j] = s ? times(*s, y[r]) : y[r];
    }
  }
}

// Radix 4 by decimation in frequency, forward: (x0 + x2) + (x1 + x3), ((x0 + x2) - (x1 + x3))
// W(2j), ((x0 - x2) - i (x1 - x3)) W(j), ((x0 - x2) + i (x1 - x3)) W(3j), scaled after.
void in_frequency4(Values& v, long long first, long long count, long long span,
                   const float* s = nullptr) {
  const long long q = span / 4;
  for (long long base = first; base < first + count; base += span) {
    for (long long j = 0; j < q; ++j) {
      C x[4];
      for (int r = 0; r < 4; ++r) x[r] = v[base + r * q + j];
      const C a = x[0] + x[2], b = x[0] - x[2], p = x[1] + x[3], d = x[1] - x[3];
      C y[4] = {a + p, a - p, minus_i(b, d), plus_i(b, d)};
      if (span > 4) {
        y[1] = multiply(y[1], stored_root(2 * j, span, true), true);
        y[2] = multiply(y[2], stored_root(j, span), true);
        y[3] = multiply(y[3], stored_root(3 * j, span), true);
      }
      for (int r = 0; r < 4; ++r) v[base + r * q + j] = s ? times(*s, y[r]) : y[r];
    }
  }
}

// The radix-4 step of span 4 in double, each stored part rounded once: forward in frequency,
// scaled after when s is given, or backward in time.
void wide_step4(Values& v, long long first, long long count, bool forward,
                const float* s = nullptr) {
  for (long long base = first; base < first + count; base += 4) {
    Wide x[4];
    for (int r = 0; r < 4; ++r) x[r] = {v[base + r].re, v[base + r].im};
    Wide y[4];
    if (forward) {
      const Wide a = x[0] + x[2], b = x[0] - x[2], p = x[1] + x[3], d = x[1] - x[3];
      y[0] = a + p, y[1] = a - p, y[2] = minus_i(b, d), y[3] = plus_i(b, d);
    } else {
      const Wide a = x[0] + x[1], b = x[0] - x[1], p = x[2] + x[3], m = x[2] - x[3];
      y[0] = a + p, y[1] = plus_i(b, m), y[2] = a - p, y[3] = minus_i(b, m);
    }
    for (int r = 0; r < 4; ++r) {
      const Wide z = s ? times(double{*s}, y[r]) : y[r];
      v[base + r] = {float(z.re), float(z.im)};
    }
  }
}

// Radix 2 on every group of `span`: j against j + span/2 with W(j), and j + span/4 against
// j + 3 span/4 with W(j) turned (which is W(j + span/4)), j < span/4; `root` gives W(j).
template <class Root>
void radix2(Values& v, long long count, long long span, bool forward, bool in_time, Root root,
            const float* s = nullptr) {
  for (long long base = 0; base < count; base += span) {
    for (long long j = 0; j < span / 4; ++j) {
      const C w = root(j);
      for (const int quarter : {0, 1}) {
        C& a = v[base + j + quarter * span / 4];
        C& b = v[base + j + quarter * span / 4 + span / 2];
        C sum, difference;
        if (in_time) {
          const C t = quarter ? multiply_turned(b, w, forward) : multiply(b, w, forward);
          sum = a + t;
          difference = a - t;
        } else {
          sum = a + b;
          difference = quarter ? multiply_turned(a - b, w, true) : multiply(a - b, w, true);
        }
        a = s ? times(*s, sum) : sum;
        b = s ? times(*s, difference) : difference;
      }
    }
  }
}

auto static_roots(long long span) {
  return [span](long long j) { return stored_root(j, span); };
}

// The levels in time after the first two: spans 16, 64, ... then the last, which scales: no
// level (the scale alone), one radix-2 level, or the radix-4 stage of 4096.
void levels_in_time(Values& v, long long n, bool forward, float s) {
  long long span = 16;
  int left = std::countr_zero(std::uint64_t(n)) - 2;
  for (; left >= 2 && span < 4096; left -= 2, span *= 4) in_time4(v, 0, n, span, forward);
  if (left >= 2) {
    in_time4(v, 0, n, span, forward, &s);
  } else if (left == 1) {
    radix2(v, n, n, forward, true, static_roots(n), &s);
  } else {
    for (C& value : v) value = times(s, value);
  }
}

Values permuted(const Values& v, int order) {
  Values y(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) y[k] = v[reverse_bits(std::uint32_t(k), order)];
  return y;
}

// Orders 1 to 3 in double, one rounding per stored value: backward from bit-reversed order.
Values scalar_backward(const Values& in, int order, float s, float c4) {
  std::vector<Wide> p;
  for (const C& value : in) p.push_back({value.re, value.im});
  const double f = s;
  auto narrow = [](Wide z) { return C{float(z.re), float(z.im)}; };
  if (order == 1) return {narrow(times(f, p[0] + p[1])), narrow(times(f, p[0] - p[1]))};
  if (order == 2) {
    const Wide a = p[0] + p[1], d = p[0] - p[1], b = p[2] + p[3], e = p[2] - p[3];
    return {narrow(times(f, a + b)), narrow(times(f, plus_i(d, e))), narrow(times(f, a - b)),
            narrow(times(f, minus_i(d, e)))};
  }
  std::vector<Wide> z(8);
  for (int r = 0; r < 4; ++r) {
    const C sum = narrow(times(f, p[2 * r] + p[2 * r + 1]));
    const C difference = narrow(times(f, p[2 * r] - p[2 * r + 1]));
    z[2 * r] = {sum.re, sum.im};
    z[2 * r + 1] = {difference.re, difference.im};
  }
  const double k = c4;
  auto rho = [k](Wide u) { return Wide{k * (u.re - u.im), k * (u.re + u.im)}; };
  const Wide y1 = plus_i(z[1], z[3]), y3 = minus_i(z[1], z[3]);
  const Wide r1 = rho(plus_i(z[5], z[7])), r3 = rho(plus_i(z[7], z[5]));
  return {narrow((z[0] + z[2]) + (z[4] + z[6])),     narrow(y1 + r1),
          narrow(plus_i(z[0] - z[2], z[4] - z[6])),  narrow(y3 + r3),
          narrow((z[0] + z[2]) - (z[4] + z[6])),     narrow(y1 - r1),
          narrow(minus_i(z[0] - z[2], z[4] - z[6])), narrow(y3 - r3)};
}

// Forward, natural in and bit-reversed out; order 1 in single.
Values scalar_forward(const Values& in, int order, float s, float c4) {
  if (order == 1) return {times(s, in[0] + in[1]), times(s, in[0] - in[1])};
  std::vector<Wide> p;
  for (const C& value : in) p.push_back({value.re, value.im});
  const double f = s;
  auto narrow = [](Wide z) { return C{float(z.re), float(z.im)}; };
  if (order == 2) {
    const Wide a = p[0] + p[2], d = p[0] - p[2], b = p[1] + p[3], e = p[1] - p[3];
    return {narrow(times(f, a + b)), narrow(times(f, a - b)), narrow(times(f, minus_i(d, e))),
            narrow(times(f, plus_i(d, e)))};
  }
  const double k = c4;
  std::vector<Wide> z(8);
  for (int j = 0; j < 2; ++j) {
    const Wide a = p[j] + p[j + 4], d = p[j] - p[j + 4], b = p[j + 2] + p[j + 6],
               e = p[j + 2] - p[j + 6];
    const Wide pq = minus_i(d, e), rs = plus_i(d, e);
    z[j] = a + b;
    if (j == 0) {
      z[2] = a - b;
      z[4] = pq;
      z[6] = rs;
    } else {
      z[3] = {a.im - b.im, b.re - a.re};
      z[5] = {k * (pq.re + pq.im), k * (pq.im - pq.re)};
      z[7] = {k * (rs.im - rs.re), -(k * (rs.re + rs.im))};
    }
  }
  for (Wide& value : z) value = {double(float(value.re)), double(float(value.im))};
  Values y(8);
  for (int r = 0; r < 4; ++r) {
    y[2 * r] = narrow(times(f, z[2 * r] + z[2 * r + 1]));
    y[2 * r + 1] = narrow(times(f, z[2 * r] - z[2 * r + 1]));
  }
  return y;
}

// The small kernels: backward from bit-reversed order, forward to it.
Values small_backward(Values v, int order, float s, float c4) {
  if (order <= 3) return scalar_backward(v, order, s, c4);
  const long long n = 1ll << order;
  in_time4(v, 0, n, 4, false);
  levels_in_time(v, n, false, s);
  return v;
}

// Forward, its last step in double on data off 16 bytes.
Values small_forward(Values v, int order, float s, float c4, bool aligned) {
  if (order <= 3) return scalar_forward(v, order, s, c4);
  const long long n = 1ll << order;
  long long span = n;
  if (order % 2 == 1) {
    radix2(v, n, n, true, false, static_roots(n), &s);
    span /= 2;
  } else {
    in_frequency4(v, 0, n, n, &s);
    span /= 4;
  }
  for (; span >= 16; span /= 4) in_frequency4(v, 0, n, span);
  if (aligned) {
    in_frequency4(v, 0, n, 4);
  } else {
    wide_step4(v, 0, n, true);
  }
  return v;
}

// The medium kernels: natural order in and out, the permutation read first.
Values medium(const Values& x, int order, bool forward, float s) {
  Values v = permuted(x, order);
  const long long n = 1ll << order;
  in_time4(v, 0, n, 4, forward);
  levels_in_time(v, n, forward, s);
  return v;
}

// One 1024-value block (or any 2^b of 4 to 10): backward in time from span 4, in double, to the
// whole, the last stage scaled; forward the mirror, the last step of span 4 scaled, in double on
// data off 16 bytes.
void block_backward(Values& v, long long first, int b, float s) {
  const long long n = 1ll << b;
  wide_step4(v, first, n, false);
  long long span = 16;
  for (; 2 * span <= n; span *= 4) in_time4(v, first, n, span, false);
  if (span == n) {
    in_time4(v, first, n, span, false, &s);
  } else {
    Values block(v.begin() + first, v.begin() + first + n);
    radix2(block, n, n, false, true, static_roots(n), &s);
    std::copy(block.begin(), block.end(), v.begin() + first);
  }
}

void block_forward(Values& v, long long first, int b, float s, bool aligned) {
  const long long n = 1ll << b;
  long long span = n;
  if (b % 2 == 1) {
    Values block(v.begin() + first, v.begin() + first + n);
    radix2(block, n, n, true, false, static_roots(n));
    std::copy(block.begin(), block.end(), v.begin() + first);
    span /= 2;
  }
  for (; span >= 16; span /= 4) in_frequency4(v, first, n, span);
  if (aligned) {
    in_frequency4(v, first, n, 4, &s);
  } else {
    wide_step4(v, first, n, true, &s);
  }
}

// The levels across blocks of orders 13 and 14, their twiddles the table's stage tables: the table
// of group length N at float n - N, four cosines then four negated sines per four j.
auto table_roots(const void* table, long long n, long long span) {
  const auto* floats = static_cast<const float*>(table) + (n - span);
  return [floats](long long j) {
    return C{floats[8 * (j / 4) + j % 4], floats[8 * (j / 4) + 4 + j % 4]};
  };
}

void across_backward(Values& v, const void* table, long long n) {
  for (long long span = 2048; span <= n; span *= 2) {
    radix2(v, n, span, false, true, table_roots(table, n, span));
  }
}

void across_forward(Values& v, const void* table, long long n) {
  for (long long span = n; span >= 2048; span /= 2) {
    radix2(v, n, span, true, false, table_roots(table, n, span));
  }
}

// ---- Layouts and comparisons.

std::vector<float> floats_of(const Values& v) {
  std::vector<float> f(2 * v.size());
  std::memcpy(f.data(), v.data(), f.size() * 4);
  return f;
}

Values values_of(const float* f, long long n) {
  Values v(static_cast<std::size_t>(n));
  std::memcpy(v.data(), f, std::size_t(n) * 8);
  return v;
}

// Block-split: each four values as four real parts, then four imaginary parts.
std::vector<float> split(const Values& v) {
  std::vector<float> f(2 * v.size());
  for (std::size_t k = 0; k < v.size(); ++k) {
    f[8 * (k / 4) + k % 4] = v[k].re;
    f[8 * (k / 4) + 4 + k % 4] = v[k].im;
  }
  return f;
}

// The values that differ in any bit, and the first of them.
std::string differences(const float* actual, const std::vector<float>& expected) {
  long long count = 0, first = -1;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (std::memcmp(actual + k, &expected[k], 4) != 0) {
      if (first < 0) first = (long long)k;
      ++count;
    }
  }
  return count == 0
             ? ""
             : std::to_string(count) + " floats differ, the first at " + std::to_string(first);
}

// An array of n values at a 64-byte boundary or 8 bytes past it.
struct Column {
  std::vector<float> storage;
  float* data;

  Column(const Values& values, bool aligned) : storage(2 * values.size() + 32) {
    auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    const std::size_t skip = ((64 - address % 64) % 64 + (aligned ? 0 : 8)) / 4;
    data = storage.data() + skip;
    std::memcpy(data, values.data(), values.size() * 8);
  }
};

Values signal(long long n, unsigned seed) {
  const std::vector<float> f = zor::test::random_values<float>(std::size_t(2 * n), seed);
  return values_of(f.data(), n);
}

float eighth_cosine(const void* table) { return static_cast<const float*>(table)[4]; }

TEST(Pow2SingleSmall, PermutationsReverseTheIndexBits) {
  for (int order = 1; order <= 14; ++order) {
    const long long n = 1ll << order;
    const Dimension dimension(order);
    const Values x = signal(n, unsigned(order));
    for (const bool aligned : {true, false}) {
      Column column(x, aligned);
      const std::int32_t length = std::int32_t(n), unit = 1;
      (order <= 12 ? kernels().bitrev_small : kernels().bitrev_large)(column.data, &length, &unit,
                                                                      dimension.table());
      EXPECT_EQ(differences(column.data, floats_of(permuted(x, order))), "")
          << "order " << order << (aligned ? "" : ", unaligned");
    }
  }
}

TEST(Pow2SingleSmall, SmallKernelsMatchTheirModelsBitForBit) {
  const float s = 0.3f;
  for (int order = 1; order <= 12; ++order) {
    const long long n = 1ll << order;
    const Dimension dimension(order);
    const Values x = signal(n, 100 + unsigned(order));
    const float c4 = eighth_cosine(dimension.table());
    const std::int32_t m = order, unit = 1;
    for (const bool aligned : {true, false}) {
      Column backward(x, aligned);
      kernels().small_bwd(backward.data, &m, dimension.table(), &s);
      EXPECT_EQ(differences(backward.data, floats_of(small_backward(x, order, s, c4))), "")
          << "backward, order " << order << (aligned ? "" : ", unaligned");
      Column forward(x, aligned);
      kernels().small_fwd(forward.data, &m, &unit, dimension.table(), &s);
      EXPECT_EQ(differences(forward.data, floats_of(small_forward(x, order, s, c4, aligned))), "")
          << "forward, order " << order << (aligned ? "" : ", unaligned");
    }
  }
}

TEST(Pow2SingleSmall, MediumKernelsMatchTheirModelsBitForBit) {
  const float s = 0.3f;
  for (int order = 4; order <= 12; ++order) {
    const long long n = 1ll << order;
    const Dimension dimension(order);
    const Values x = signal(n, 200 + unsigned(order));
    const std::int32_t m = order;
    std::vector<float> work(2 * std::size_t(n) + 4);
    float* buffer = work.data() + (4 - reinterpret_cast<std::uintptr_t>(work.data()) % 16 / 4) % 4;
    for (const bool forward : {false, true}) {
      for (const bool aligned : {true, false}) {
        Column column(x, aligned);
        (forward ? kernels().medium_fwd : kernels().medium_bwd)(column.data, &m, dimension.table(),
                                                                buffer, &s);
        EXPECT_EQ(differences(column.data, floats_of(medium(x, order, forward, s))), "")
            << (forward ? "forward" : "backward") << ", order " << order
            << (aligned ? "" : ", unaligned");
      }
    }
  }
}

TEST(Pow2SingleSmall, KernelsLeaveOrdersBeyondTheirRangeAlone) {
  const Values x = signal(8192, 5);
  const std::int32_t thirteen = 13, eleven = 11, unit = 1;
  const float s = 2;
  Column column(x, true);
  std::vector<float> work(2 * 8192);
  kernels().small_bwd(column.data, &thirteen, nullptr, &s);
  kernels().medium_bwd(column.data, &thirteen, nullptr, work.data(), &s);
  kernels().medium_fwd(column.data, &thirteen, nullptr, work.data(), &s);
  kernels().mid_block_bwd(column.data, &eleven, nullptr, &s);
  kernels().mid_block_fwd(column.data, &eleven, &unit, nullptr, &s);
  EXPECT_EQ(differences(column.data, floats_of(x)), "");
}

TEST(Pow2SingleSmall, BlockKernelsMatchTheirModelsBitForBit) {
  const float s = 0.3f;
  for (int b = 4; b <= 10; ++b) {
    const long long n = 1ll << b;
    const Values x = signal(n, 300 + unsigned(b));
    const std::int32_t order = b, unit = 1;
    for (const bool aligned : {true, false}) {
      Column backward(x, aligned);
      kernels().mid_block_bwd(backward.data, &order, nullptr, &s);
      Values expected = x;
      block_backward(expected, 0, b, s);
      EXPECT_EQ(differences(backward.data, split(expected)), "") << "backward, b " << b;
      Column forward(values_of(split(x).data(), n), aligned);
      kernels().mid_block_fwd(forward.data, &order, &unit, nullptr, &s);
      expected = x;
      block_forward(expected, 0, b, s, aligned);
      EXPECT_EQ(differences(forward.data, floats_of(expected)), "") << "forward, b " << b;
    }
  }
}

TEST(Pow2SingleSmall, LevelsAcrossBlocksMatchTheirModelsBitForBit) {
  for (const int order : {13, 14}) {
    const long long n = 1ll << order;
    const Dimension dimension(order);
    const Values x = signal(n, 400 + unsigned(order));
    const std::int32_t half = 1024, chunks = 2, strip = 256, levels = order - 10, zero = 0,
                       length = std::int32_t(n), head_chunks = std::int32_t(n / 1024), unit = 1;
    for (const bool aligned : {true, false}) {
      Column backward(values_of(split(x).data(), n), aligned);
      kernels().mid_fin_bwd(backward.data, &half, &chunks, dimension.table(), &strip, &levels);
      Values expected = x;
      across_backward(expected, dimension.table(), n);
      EXPECT_EQ(differences(backward.data, floats_of(expected)), "") << "backward " << order;
      Column forward(x, aligned);
      kernels().mid_head_fwd(forward.data, &zero, &length, &levels, dimension.table(), &head_chunks,
                             &strip, &unit, &unit);
      expected = x;
      across_forward(expected, dimension.table(), n);
      EXPECT_EQ(differences(forward.data, split(expected)), "") << "forward " << order;
    }
  }
}

// The drivers' sequences for orders 13 and 14 against the composition of the models.
TEST(Pow2SingleSmall, DriversOfOrdersThirteenAndFourteenMatchTheModelBitForBit) {
  const float s = 0.3f;
  for (const int order : {13, 14}) {
    const long long n = 1ll << order;
    Dimension dimension(order, s, s);
    const Values x = signal(n, 500 + unsigned(order));
    std::vector<float> backward = floats_of(x);
    ASSERT_EQ(zor_dft_pow2_backward_s(backward.data(), backward.data(), &dimension.d, nullptr),
              dft_ok);
    Values expected = permuted(x, order);
    for (long long b = 0; b < n / 1024; ++b) block_backward(expected, 1024 * b, 10, s);
    across_backward(expected, dimension.table(), n);
    EXPECT_EQ(differences(backward.data(), floats_of(expected)), "") << "backward " << order;

    std::vector<float> forward = floats_of(x);
    ASSERT_EQ(zor_dft_pow2_forward_s(forward.data(), forward.data(), &dimension.d, nullptr),
              dft_ok);
    expected = x;
    across_forward(expected, dimension.table(), n);
    const bool aligned = reinterpret_cast<std::uintptr_t>(forward.data()) % 16 == 0;
    for (long long b = 0; b < n / 1024; ++b) block_forward(expected, 1024 * b, 10, s, aligned);
    EXPECT_EQ(differences(forward.data(), floats_of(permuted(expected, order))), "")
        << "forward " << order;
  }
}

TEST(Pow2SingleSmall, DriversMatchTheLongDoubleTransformAtEveryOrder) {
  for (int order = 0; order <= 15; ++order) {
    const long long n = 1ll << order;
    Dimension dimension(order, 1, 1.0f / float(n));
    const Values x = signal(n, 600 + unsigned(order));
    for (const bool forward : {true, false}) {
      const std::vector<float> input = floats_of(x);
      std::vector<float> out(input.size());
      EXPECT_EQ((forward ? zor_dft_pow2_forward_s : zor_dft_pow2_backward_s)(
                    input.data(), out.data(), &dimension.d, nullptr),
                dft_ok);
      const auto expected =
          zor::test::reference_dft(zor::test::interleaved_signal(input.data(), std::size_t(n)),
                                   forward ? -1 : 1, forward ? 1 : 1.0L / n);
      EXPECT_LT(zor::test::relative_error(zor::test::interleaved_signal(out.data(), std::size_t(n)),
                                          expected),
                zor::test::transform_tolerance<float>(4, std::size_t(n)))
          << "order " << order << (forward ? " forward" : " backward");
    }
  }
  // No values: a commit with no table of any order, and nothing to do.
  DftDescriptor empty{};
  empty.release_plan = zor_dft_descriptor_release_plan;
  EXPECT_EQ(zor_dft_pow2_commit_s(&empty, &empty), dft_ok);
  EXPECT_EQ(zor_dft_pow2_forward_s(nullptr, nullptr, &empty, nullptr), dft_ok);
  EXPECT_EQ(zor_dft_pow2_backward_s(nullptr, nullptr, &empty, nullptr), dft_ok);
  zor_dft_free(empty.aux_buffer_1);
}

TEST(Pow2SingleSmall, MediumOrdersGiveStatusOneUntouchedWithoutTheirBuffer) {
  for (const int order : {7, 12}) {
    const long long n = 1ll << order;
    Dimension dimension(order);
    const std::vector<float> input = floats_of(signal(n, 7));
    for (const bool forward : {true, false}) {
      std::vector<float> data = input;
      std::vector<float> out(input.size(), -1.0f);
      const zor::test::FailingAllocator refusing = zor::test::FailingAllocator::always();
      EXPECT_EQ((forward ? zor_dft_pow2_forward_s : zor_dft_pow2_backward_s)(
                    data.data(), out.data(), &dimension.d, nullptr),
                dft_no_memory);
      EXPECT_TRUE(refusing.has_refused());
      EXPECT_EQ(data, input);
      EXPECT_EQ(out, std::vector<float>(input.size(), -1.0f));
      EXPECT_EQ((forward ? zor_dft_pow2_forward_s : zor_dft_pow2_backward_s)(
                    data.data(), data.data(), &dimension.d, nullptr),
                dft_no_memory);
      EXPECT_EQ(data, input);
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
