// The single power-of-two kernels below order 15 (pow2_single_small.h): whole transforms up to
// order 12 in place, the medium orders through a work buffer that takes the bit reversal with
// their first two levels, and the 1024-value blocks of orders 13 and 14 with the levels across
// them. Radix-4 stages by decimation in time (backward, and both medium kernels) or in frequency
// (forward), four lanes of block-split chunks at a time, and one radix-2 level where the count of
// levels is odd. Orders 1 to 3 are scalar code.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "butterflies/stored_roots.h"
#include "dft/kernels/pow2_single_lanes.h"
#include "dft/kernels/pow2_single_small.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// ---- The constant twiddles. Span L = 16, 32, ... 4096 has L/16 groups of 24 floats; group t
// holds W_L(j), W_L(2j) and W_L(3j) for j = 4t ... 4t + 3, each as four cosines and then four
// negated sines, W_L(j) = exp(-2 pi i j / L) rounded to the nearest floats, its zeros positive.

constexpr int longest_span = 4096;

// sin(2 pi k / 4096), k = 0 ... 1024, from the exactly reduced angle.
constexpr auto quarter_sines = [] {
  std::array<float, longest_span / 4 + 1> sines{};
  for (int k = 0; k <= longest_span / 4; ++k) {
    sines[k] = static_cast<float>(butterflies::long_root_of_unity(k, longest_span).sine);
  }
  return sines;
}();

struct Root {
  float cosine;
  float negated_sine;
};

// exp(-2 pi i k / 4096) by quadrants; 0 - x keeps a zero positive.
constexpr Root root(int k) {
  constexpr int quarter = longest_span / 4;
  const int within = k % quarter;
  const float near = quarter_sines[within];
  const float far = quarter_sines[quarter - within];
  switch (k / quarter % 4) {
    case 0: return {far, 0 - near};
    case 1: return {0 - near, 0 - far};
    case 2: return {0 - far, near};
    default: return {near, far};
  }
}

constexpr std::ptrdiff_t stage_offset(std::ptrdiff_t span) { return 3 * (span - 16) / 2; }

struct alignas(64) StageTables {
  float floats[stage_offset(2 * longest_span)];
};

constexpr StageTables stage_tables = [] {
  StageTables tables{};
  for (int span = 16; span <= longest_span; span *= 2) {
    float* table = tables.floats + stage_offset(span);
    for (int j = 0; j < span / 4; ++j) {
      for (int row = 0; row < 3; ++row) {
        const Root w = root((row + 1) * j * (longest_span / span));
        table[24 * (j / 4) + 8 * row + j % 4] = w.cosine;
        table[24 * (j / 4) + 8 * row + 4 + j % 4] = w.negated_sine;
      }
    }
  }
  // The span of 4096 keeps a remnant, -1.5925981e-14, for the cosine of W(2j) at j = 512.
  tables.floats[stage_offset(longest_span) + 24 * (512 / 4) + 8] =
      std::bit_cast<float>(0xA88F72D0u);
  return tables;
}();

ZOR_INLINE const float* stage_table(std::ptrdiff_t span) {
  return stage_tables.floats + stage_offset(span);
}

// Twiddle `row` of a group: W(j), W(2j), W(3j) for rows 0, 1, 2.
ZOR_INLINE Cx<Quad> twiddle(const float* group, int row) {
  return {Quad::load(group + 8 * row), Quad::load(group + 8 * row + 4)};
}

// ---- Products and turns. w = (cos, -sin) as stored: forward x w, backward x conj(w); turned,
// the same times -i forward and i backward, formed from the products directly.

template <bool Forward, class R>
ZOR_INLINE Cx<R> twisted(Cx<R> x, Cx<R> w) {
  if constexpr (Forward) {
    return {times(x.re, w.re) - times(x.im, w.im), times(x.re, w.im) + times(x.im, w.re)};
  } else {
    return {times(x.re, w.re) + times(x.im, w.im), times(x.im, w.re) - times(x.re, w.im)};
  }
}

template <bool Forward, class R>
ZOR_INLINE Cx<R> twisted_turned(Cx<R> x, Cx<R> w) {
  if constexpr (Forward) {
    return {times(x.re, w.im) + times(x.im, w.re), times(x.im, w.im) - times(x.re, w.re)};
  } else {
    return {times(x.re, w.im) - times(x.im, w.re), times(x.im, w.im) + times(x.re, w.re)};
  }
}

// b + i d and b - i d.
template <class R>
ZOR_INLINE Cx<R> plus_i(Cx<R> b, Cx<R> d) {
  return {b.re - d.im, b.im + d.re};
}
template <class R>
ZOR_INLINE Cx<R> minus_i(Cx<R> b, Cx<R> d) {
  return {b.re + d.im, b.im - d.re};
}

// ---- Butterflies on the four legs x[0 .. 3] of a radix-4 step.

// Decimation in time: W(2j) on leg 1, W(j) on leg 2, W(3j) on leg 3 (conjugated backward), then
// (x0 + t1) +- (t2 + t3) and (x0 - t1) +- i' (t2 - t3), i' = i backward and -i forward.
template <bool Forward, bool Twiddled>
struct InTime {
  template <class R>
  ZOR_INLINE static void run(Cx<R>* x, const Cx<R>* w) {
    Cx<R> t1 = x[1];
    Cx<R> t2 = x[2];
    Cx<R> t3 = x[3];
    if constexpr (Twiddled) {
      t1 = twisted<Forward>(t1, w[1]);
      t2 = twisted<Forward>(t2, w[0]);
      t3 = twisted<Forward>(t3, w[2]);
    }
    const Cx<R> a = x[0] + t1;
    const Cx<R> b = x[0] - t1;
    const Cx<R> p = t2 + t3;
    const Cx<R> m = t2 - t3;
    x[0] = a + p;
    x[1] = Forward ? minus_i(b, m) : plus_i(b, m);
    x[2] = a - p;
    x[3] = Forward ? plus_i(b, m) : minus_i(b, m);
  }
};

// Decimation in frequency, forward: (x0 + x2) +- (x1 + x3) and (x0 - x2) -+ i (x1 - x3), the last
// three times W(2j), W(j) and W(3j).
template <bool Twiddled>
struct InFrequency {
  template <class R>
  ZOR_INLINE static void run(Cx<R>* x, const Cx<R>* w) {
    const Cx<R> a = x[0] + x[2];
    const Cx<R> b = x[0] - x[2];
    const Cx<R> p = x[1] + x[3];
    const Cx<R> q = x[1] - x[3];
    x[0] = a + p;
    x[1] = a - p;
    x[2] = minus_i(b, q);
    x[3] = plus_i(b, q);
    if constexpr (Twiddled) {
      x[1] = twisted<true>(x[1], w[1]);
      x[2] = twisted<true>(x[2], w[0]);
      x[3] = twisted<true>(x[3], w[2]);
    }
  }
};

// ---- Stages over `count` values, each output stored where its input was read (from `in` to
// `out`, which may be the same array). Offsets count complex values; a scaled stage multiplies
// each output by the scale after its last product.

// Radix 4 on every group of `span` values, legs a quarter apart, twiddles from the span's table.
template <class Butterfly, Form In, Form Out, bool Scaled>
void radix4_stage(const float* in, float* out, std::ptrdiff_t count, std::ptrdiff_t span,
                  float scale = 1) {
  const std::ptrdiff_t quarter = span / 4;
  const float* table = stage_table(span);
  const Quad s = Quad::broadcast(scale);
  for (std::ptrdiff_t base = 0; base < count; base += span) {
    for (std::ptrdiff_t j = 0; j < quarter; j += 4) {
      const float* group = table + 6 * j;
      const Cx<Quad> w[3] = {twiddle(group, 0), twiddle(group, 1), twiddle(group, 2)};
      Cx<Quad> x[4];
      for (int leg = 0; leg < 4; ++leg) x[leg] = load<In>(in + 2 * (base + leg * quarter + j));
      Butterfly::run(x, w);
      for (int leg = 0; leg < 4; ++leg) {
        store<Out>(out + 2 * (base + leg * quarter + j), Scaled ? scaled(s, x[leg]) : x[leg]);
      }
    }
  }
}

// Radix 2 on every group of `span` values: j against j + span/2 with W_span(j), j + span/4
// against j + 3 span/4 with the same twiddle turned, for j < span/4. The twiddles of four j are
// the first 8 floats of every `stride` floats from `table`. In time (a + t, a - t), t the twisted
// second value; in frequency, forward only, (a + b, (a - b) w).
template <bool Forward, bool Time, Form In, Form Out, bool Scaled>
void radix2_stage(const float* in, float* out, std::ptrdiff_t count, std::ptrdiff_t span,
                  const float* table, std::ptrdiff_t stride, float scale = 1) {
  const std::ptrdiff_t quarter = span / 4;
  const Quad s = Quad::broadcast(scale);
  for (std::ptrdiff_t base = 0; base < count; base += span) {
    for (std::ptrdiff_t j = 0; j < quarter; j += 4) {
      const Cx<Quad> w = twiddle(table + stride * (j / 4), 0);
      std::ptrdiff_t at[4];
      Cx<Quad> x[4];
      for (int k = 0; k < 4; ++k) {
        at[k] = 2 * (base + k * quarter + j);
        x[k] = load<In>(in + at[k]);
      }
      Cx<Quad> y[4];
      if constexpr (Time) {
        const Cx<Quad> t = twisted<Forward>(x[2], w);
        const Cx<Quad> u = twisted_turned<Forward>(x[3], w);
        y[0] = x[0] + t;
        y[2] = x[0] - t;
        y[1] = x[1] + u;
        y[3] = x[1] - u;
      } else {
        y[0] = x[0] + x[2];
        y[2] = twisted<true>(x[0] - x[2], w);
        y[1] = x[1] + x[3];
        y[3] = twisted_turned<true>(x[1] - x[3], w);
      }
      for (int k = 0; k < 4; ++k) store<Out>(out + at[k], Scaled ? scaled(s, y[k]) : y[k]);
    }
  }
}

// The radix-4 step inside every chunk, its four values the legs: four chunks at a time, turned
// into lanes by a transposition and back.
template <class Butterfly, Form In, Form Out, bool Scaled>
void chunk_stage(float* data, std::ptrdiff_t count, float scale = 1) {
  const Quad s = Quad::broadcast(scale);
  for (std::ptrdiff_t c = 0; c < count; c += 16) {
    Quad re[4];
    Quad im[4];
    for (int k = 0; k < 4; ++k) {
      const Cx<Quad> chunk = load<In>(data + 2 * (c + 4 * k));
      re[k] = chunk.re;
      im[k] = chunk.im;
    }
    simd::transpose(re);
    simd::transpose(im);
    Cx<Quad> x[4];
    for (int leg = 0; leg < 4; ++leg) x[leg] = {re[leg], im[leg]};
    Butterfly::run(x, static_cast<const Cx<Quad>*>(nullptr));
    for (int leg = 0; leg < 4; ++leg) {
      const Cx<Quad> y = Scaled ? scaled(s, x[leg]) : x[leg];
      re[leg] = y.re;
      im[leg] = y.im;
    }
    simd::transpose(re);
    simd::transpose(im);
    for (int k = 0; k < 4; ++k) store<Out>(data + 2 * (c + 4 * k), {re[k], im[k]});
  }
}

// The same step a chunk at a time in double: the values widened, every sum and difference and the
// product by the scale formed in double, and each stored part rounded to single once (the x87
// code of the 32-bit build carried them so).
template <class Butterfly, Form In, Form Out, bool Scaled>
void wide_chunk_stage(float* data, std::ptrdiff_t count, float scale = 1) {
  const double s = scale;
  const auto place = [](Form form, int leg, bool imaginary) {
    return form == Form::split ? 4 * imaginary + leg : 2 * leg + imaginary;
  };
  for (std::ptrdiff_t c = 0; c < count; c += 4) {
    float* chunk = data + 2 * c;
    Cx<double> x[4];
    for (int leg = 0; leg < 4; ++leg) {
      x[leg] = {chunk[place(In, leg, false)], chunk[place(In, leg, true)]};
    }
    Butterfly::run(x, static_cast<const Cx<double>*>(nullptr));
    for (int leg = 0; leg < 4; ++leg) {
      const Cx<double> y = Scaled ? scaled(s, x[leg]) : x[leg];
      chunk[place(Out, leg, false)] = static_cast<float>(y.re);
      chunk[place(Out, leg, true)] = static_cast<float>(y.im);
    }
  }
}

// The last step of a forward kernel: in single on data that lies on 16 bytes, in double elsewhere,
// where the two can differ in the last bit.
template <bool Scaled>
void forward_last_step(float* data, std::ptrdiff_t count, float scale = 1) {
  using Step = InFrequency<false>;
  if (reinterpret_cast<std::uintptr_t>(data) % 16 == 0) {
    chunk_stage<Step, Form::split, Form::interleaved, Scaled>(data, count, scale);
  } else {
    wide_chunk_stage<Step, Form::split, Form::interleaved, Scaled>(data, count, scale);
  }
}

// Block-split to interleaved, scaled.
void output_pass(const float* in, float* out, std::ptrdiff_t count, float scale) {
  const Quad s = Quad::broadcast(scale);
  for (std::ptrdiff_t c = 0; c < count; c += 4) {
    store<Form::interleaved>(out + 2 * c, scaled(s, load<Form::split>(in + 2 * c)));
  }
}

// After the first two levels by decimation in time, block-split in `work`: the radix-4 stages of
// spans 16, 64, ..., then the last, scaled, into `data`: a copy when no level is left, a radix-2
// level over the whole when one is, and the radix-4 stage itself at span 4096.
template <bool Forward>
void levels_in_time(float* work, float* data, std::ptrdiff_t n, int levels, float scale) {
  using Step = InTime<Forward, true>;
  std::ptrdiff_t span = 16;
  for (; levels >= 2 && span < longest_span; levels -= 2, span *= 4) {
    radix4_stage<Step, Form::split, Form::split, false>(work, work, n, span);
  }
  if (levels >= 2) {
    radix4_stage<Step, Form::split, Form::interleaved, true>(work, data, n, span, scale);
  } else if (levels == 1) {
    radix2_stage<Forward, true, Form::split, Form::interleaved, true>(work, data, n, n,
                                                                      stage_table(n), 24, scale);
  } else {
    output_pass(work, data, n, scale);
  }
}

// ---- Orders 1 to 3, in double: every sum, difference and product of the widened values, and one
// rounding to single where a value is stored (the x87 stages of the 32-bit build carried them so).

using Wide = Cx<double>;

Wide widened(const float* value) { return {value[0], value[1]}; }

void store_narrowed(float* value, Wide z) {
  value[0] = static_cast<float>(z.re);
  value[1] = static_cast<float>(z.im);
}

float eighth_cosine(const void* table) {
  return static_cast<const float*>(table)[4];  // cos pi/4 at byte 16
}

// Bit-reversed in: y0 = s (x0 + x1), y1 = s (x0 - x1); for n = 4 a radix-4 step; for n = 8 a
// scaled radix-2 level, stored, then a radix-4 step of length 8 with rho(u) = u exp(i pi/4).
void scalar_bwd(float* data, int order, const void* table, double s) {
  Wide p[8];
  for (int k = 0; k < (1 << order); ++k) p[k] = widened(data + 2 * k);
  if (order == 1) {
    store_narrowed(data, scaled(s, p[0] + p[1]));
    store_narrowed(data + 2, scaled(s, p[0] - p[1]));
    return;
  }
  if (order == 2) {
    Wide x[4] = {p[0], p[1], p[2], p[3]};
    InTime<false, false>::run(x, static_cast<const Wide*>(nullptr));
    for (int k = 0; k < 4; ++k) store_narrowed(data + 2 * k, scaled(s, x[k]));
    return;
  }
  for (int r = 0; r < 4; ++r) {
    store_narrowed(data + 4 * r, scaled(s, p[2 * r] + p[2 * r + 1]));
    store_narrowed(data + 4 * r + 2, scaled(s, p[2 * r] - p[2 * r + 1]));
  }
  Wide z[8];
  for (int k = 0; k < 8; ++k) z[k] = widened(data + 2 * k);
  const double c = eighth_cosine(table);
  auto rho = [c](Wide u) { return Wide{times(c, u.re - u.im), times(c, u.re + u.im)}; };
  const Wide even_sum = z[0] + z[2];
  const Wide odd_sum = z[4] + z[6];
  const Wide even_difference = z[0] - z[2];
  const Wide odd_difference = z[4] - z[6];
  const Wide up = plus_i(z[1], z[3]);
  const Wide down = minus_i(z[1], z[3]);
  const Wide turned = rho(plus_i(z[5], z[7]));
  const Wide turned_back = rho(plus_i(z[7], z[5]));
  const Wide y[8] = {even_sum + odd_sum,
                     up + turned,
                     plus_i(even_difference, odd_difference),
                     down + turned_back,
                     even_sum - odd_sum,
                     up - turned,
                     minus_i(even_difference, odd_difference),
                     down - turned_back};
  for (int k = 0; k < 8; ++k) store_narrowed(data + 2 * k, y[k]);
}

// Natural in, bit-reversed out: n = 2 in single; n = 4 a radix-4 step; n = 8 a radix-4 step of
// length 8 with exp(-i pi/4) and exp(-3i pi/4) from cos pi/4, stored, then a scaled radix-2 level.
void scalar_fwd(float* data, int order, const void* table, float s) {
  if (order == 1) {
    const float re0 = data[0], im0 = data[1], re1 = data[2], im1 = data[3];
    data[0] = (re0 + re1) * s;
    data[1] = (im0 + im1) * s;
    data[2] = (re0 - re1) * s;
    data[3] = (im0 - im1) * s;
    return;
  }
  Wide p[8];
  for (int k = 0; k < (1 << order); ++k) p[k] = widened(data + 2 * k);
  if (order == 2) {
    Wide x[4] = {p[0], p[1], p[2], p[3]};
    InFrequency<false>::run(x, static_cast<const Wide*>(nullptr));
    for (int k = 0; k < 4; ++k) store_narrowed(data + 2 * k, scaled(double{s}, x[k]));
    return;
  }
  const double c = eighth_cosine(table);
  for (int j = 0; j < 2; ++j) {
    const Wide sum0 = p[j] + p[j + 4];
    const Wide difference0 = p[j] - p[j + 4];
    const Wide sum1 = p[j + 2] + p[j + 6];
    const Wide difference1 = p[j + 2] - p[j + 6];
    const Wide lower = minus_i(difference0, difference1);
    const Wide upper = plus_i(difference0, difference1);
    Wide z[4] = {sum0 + sum1, sum0 - sum1, lower, upper};
    if (j == 1) {
      z[1] = {sum0.im - sum1.im, sum1.re - sum0.re};
      z[2] = {times(c, lower.re + lower.im), times(c, lower.im - lower.re)};
      z[3] = {times(c, upper.im - upper.re), -times(c, upper.re + upper.im)};
    }
    for (int k = 0; k < 4; ++k) store_narrowed(data + 2 * (j + 2 * k), z[k]);
  }
  for (int r = 0; r < 4; ++r) {
    const Wide a = widened(data + 4 * r);
    const Wide b = widened(data + 4 * r + 2);
    store_narrowed(data + 4 * r, scaled(double{s}, a + b));
    store_narrowed(data + 4 * r + 2, scaled(double{s}, a - b));
  }
}

// ---- The medium orders' first pass: the bit reversal with the first two levels. Entry k of the
// group list, s_k = 4 rev(k), serves the four values from s_k in each quarter; lane l's results
// go to the chunk at 4k + (0, n/2, n/4, 3n/4)[l] of the work buffer.
template <bool Forward>
void gather(const float* data, float* work, std::ptrdiff_t n, const std::int32_t* starts,
            std::int32_t count) {
  const std::ptrdiff_t places[4] = {0, n / 2, n / 4, 3 * n / 4};
  for (std::int32_t k = 0; k < count; ++k) {
    const std::ptrdiff_t start = starts[k];
    Cx<Quad> x[4];
    for (int leg = 0; leg < 4; ++leg)
      x[leg] = load<Form::interleaved>(data + 2 * (start + places[leg]));
    InTime<Forward, false>::run(x, static_cast<const Cx<Quad>*>(nullptr));
    Quad re[4] = {x[0].re, x[1].re, x[2].re, x[3].re};
    Quad im[4] = {x[0].im, x[1].im, x[2].im, x[3].im};
    simd::transpose(re);
    simd::transpose(im);
    for (int lane = 0; lane < 4; ++lane) {
      store<Form::split>(work + 2 * (4 * std::ptrdiff_t{k} + places[lane]), {re[lane], im[lane]});
    }
  }
}

template <bool Forward>
void medium(float* data, const std::int32_t* order, const void* table, float* work,
            const float* scale) {
  const int m = *order;
  if (m > 12) return;
  if (m < 4) {
    if (!Forward) small_bwd(data, order, table, scale);
    return;
  }
  const std::ptrdiff_t n = std::ptrdiff_t{1} << m;
  // Order 4 has no list in the table: its one group starts at 0.
  static constexpr std::int32_t first_group[1] = {0};
  const auto* words =
      reinterpret_cast<const std::int32_t*>(static_cast<const char*>(table) + 8 * n);
  gather<Forward>(data, work, n, m == 4 ? first_group : words + 2, m == 4 ? 1 : words[1]);
  levels_in_time<Forward>(work, data, n, m - 2, *scale);
}

}  // namespace

// Bit-reversed in, natural out: the first radix-4 step inside the chunks, then the levels.
void small_bwd(float* data, const std::int32_t* order, const void* table, const float* scale) {
  const int m = *order;
  if (m > 12) return;
  if (m <= 3) {
    scalar_bwd(data, m, table, *scale);
    return;
  }
  const std::ptrdiff_t n = std::ptrdiff_t{1} << m;
  chunk_stage<InTime<false, false>, Form::interleaved, Form::split, false>(data, n);
  levels_in_time<false>(data, data, n, m - 2, *scale);
}

// Natural in, bit-reversed out: the scaled first level (radix 2 when the order is odd), radix-4
// stages down to span 16, and the radix-4 step inside the chunks.
void small_fwd(float* data, const std::int32_t* order, const std::int32_t* /*unit*/,
               const void* table, const float* scale) {
  const int m = *order;
  if (m > 12) return;
  if (m <= 3) {
    scalar_fwd(data, m, table, *scale);
    return;
  }
  const std::ptrdiff_t n = std::ptrdiff_t{1} << m;
  std::ptrdiff_t span = n;
  if (m % 2 == 1) {
    radix2_stage<true, false, Form::interleaved, Form::split, true>(data, data, n, n,
                                                                    stage_table(n), 24, *scale);
    span = n / 2;
  } else {
    radix4_stage<InFrequency<true>, Form::interleaved, Form::split, true>(data, data, n, n, *scale);
    span = n / 4;
  }
  for (; span >= 16; span /= 4) {
    radix4_stage<InFrequency<true>, Form::split, Form::split, false>(data, data, n, span);
  }
  forward_last_step<false>(data, n);
}

void medium_bwd(float* data, const std::int32_t* order, const void* table, float* work,
                const float* scale) {
  medium<false>(data, order, table, work, scale);
}

void medium_fwd(float* data, const std::int32_t* order, const void* table, float* work,
                const float* scale) {
  medium<true>(data, order, table, work, scale);
}

// A block of 2^b values, b = 4 to 10, interleaved in and block-split out: the first radix-4 step
// inside the chunks, in double, radix-4 stages, and a last stage over the whole block that scales.
void mid_block_bwd(float* block, const std::int32_t* order, const void* /*table*/,
                   const float* scale) {
  const int b = *order;
  if (b > 10) return;
  const std::ptrdiff_t n = std::ptrdiff_t{1} << b;
  wide_chunk_stage<InTime<false, false>, Form::interleaved, Form::split, false>(block, n);
  std::ptrdiff_t span = 16;
  for (int left = b - 2;; span *= 4) {
    if (--left <= 0) {
      radix2_stage<false, true, Form::split, Form::split, true>(block, block, n, n, stage_table(n),
                                                                24, *scale);
      return;
    }
    if (--left <= 0) {
      radix4_stage<InTime<false, true>, Form::split, Form::split, true>(block, block, n, span,
                                                                        *scale);
      return;
    }
    radix4_stage<InTime<false, true>, Form::split, Form::split, false>(block, block, n, span);
  }
}

// A block of 2^b values, block-split in and interleaved out, in bit-reversed order: a radix-2
// level when b is odd, radix-4 stages down to span 16, and the scaled step inside the chunks.
void mid_block_fwd(float* block, const std::int32_t* order, const std::int32_t* /*unit*/,
                   const void* /*table*/, const float* scale) {
  const int b = *order;
  if (b > 10) return;
  const std::ptrdiff_t n = std::ptrdiff_t{1} << b;
  std::ptrdiff_t span = n;
  if (b % 2 == 1) {
    radix2_stage<true, false, Form::split, Form::split, false>(block, block, n, n, stage_table(n),
                                                               24);
    span = n / 2;
  }
  for (; span >= 16; span /= 4) {
    radix4_stage<InFrequency<true>, Form::split, Form::split, false>(block, block, n, span);
  }
  forward_last_step<true>(block, n, *scale);
}

// The radix-2 levels across the blocks, from groups of 2h up to the whole, the table of group
// length N at float n - N of the table; the last writes interleaved.
void mid_fin_bwd(float* data, const std::int32_t* half, const std::int32_t* /*chunks*/,
                 const void* table, const std::int32_t* /*chunk_length*/,
                 const std::int32_t* levels) {
  const int count = *levels;
  const std::ptrdiff_t n = std::ptrdiff_t{*half} << count;
  const auto* tables = static_cast<const float*>(table);
  for (int level = 0; level < count; ++level) {
    const std::ptrdiff_t span = std::ptrdiff_t{2 * *half} << level;
    if (level + 1 < count) {
      radix2_stage<false, true, Form::split, Form::split, false>(data, data, n, span,
                                                                 tables + (n - span), 8);
    } else {
      radix2_stage<false, true, Form::split, Form::interleaved, false>(data, data, n, span,
                                                                       tables + (n - span), 8);
    }
  }
}

// The radix-2 levels across the blocks by decimation in frequency, from the whole down to groups
// of 2048; the first reads interleaved values.
void mid_head_fwd(float* data, const std::int32_t* start, const std::int32_t* n,
                  const std::int32_t* levels, const void* table, const std::int32_t* /*chunks*/,
                  const std::int32_t* /*chunk_length*/, const std::int32_t* /*unit*/,
                  const std::int32_t* groups) {
  float* x = data + 2 * std::ptrdiff_t{*start};
  const std::ptrdiff_t length = *n;
  const std::ptrdiff_t count = length * *groups;
  const auto* tables = static_cast<const float*>(table);
  for (int level = 0; level < *levels; ++level) {
    const std::ptrdiff_t span = length >> level;
    if (level == 0) {
      radix2_stage<true, false, Form::interleaved, Form::split, false>(x, x, count, span,
                                                                       tables + (length - span), 8);
    } else {
      radix2_stage<true, false, Form::split, Form::split, false>(x, x, count, span,
                                                                 tables + (length - span), 8);
    }
  }
}

}  // namespace zor::dft::ZOR_VARIANT
