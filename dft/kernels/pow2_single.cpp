// The single power-of-two kernel set (pow2_single.h). Every level is radix 2 or a radix-4 step of
// two levels, evaluated in one of two forms that round differently: the two-level form finishes
// one level's butterflies before the next, the combined form takes the three twiddles of one
// triple record at once. The blocks use the combined form, the groups and the whole array the
// two-level form. Four lanes everywhere, whatever the variant, and no fused step: every copy of
// the set gives the same bits.
#include <cstddef>

#include "dft/kernels/pow2_single.h"
#include "dft/kernels/pow2_single_lanes.h"
#include "dft/kernels/pow2_single_small.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// How a twiddle w = (u, v) = (cos t, -sin t) is applied. The first groups' twiddles are applied by
// their own formulas: -i by an exchange, sqrt(1/2) (1 - i) and sqrt(1/2) (-1 - i) as one product
// of sqrt(1/2) by a sum.
enum class Twist { unit, minus_i, half_root, half_root3, general };

template <class R>
struct Twiddle {
  Twist twist;
  R u;
  R v;
};

template <class R>
ZOR_INLINE Twiddle<R> unit() {
  return {Twist::unit, R{}, R{}};
}

ZOR_INLINE Twiddle<Quad> broadcast(Twiddle<float> w) {
  return {w.twist, Quad::broadcast(w.u), Quad::broadcast(w.v)};
}

// w z forward, conj(w) z backward; General where w is known to be a general twiddle.
template <bool Forward, bool General = false, class R>
ZOR_INLINE Cx<R> twist(const Twiddle<R>& w, Cx<R> z) {
  if constexpr (!General) {
    switch (w.twist) {
      case Twist::unit: return z;
      case Twist::minus_i: return Forward ? times_minus_i(z) : times_i(z);
      case Twist::half_root:
        return Forward ? Cx<R>{times(w.u, z.re + z.im), times(w.u, z.im - z.re)}
                       : Cx<R>{times(w.u, z.re - z.im), times(w.u, z.re + z.im)};
      case Twist::half_root3:
        return Forward ? Cx<R>{times(w.u, z.im - z.re), -times(w.u, z.re + z.im)}
                       : Cx<R>{-times(w.u, z.re + z.im), times(w.u, z.re - z.im)};
      case Twist::general: break;
    }
  }
  return Forward ? Cx<R>{times(z.re, w.u) - times(z.im, w.v), times(z.re, w.v) + times(z.im, w.u)}
                 : Cx<R>{times(z.re, w.u) + times(z.im, w.v), times(z.im, w.u) - times(z.re, w.v)};
}

// The three twiddles W(g), W(2g), W(g) W(2g) of a radix-4 step on group g.
template <class R>
struct Triple {
  Twiddle<R> w1;
  Twiddle<R> w2;
  Twiddle<R> w3;
};

ZOR_INLINE Twiddle<float> stored(const float* pair) { return {Twist::general, pair[0], pair[1]}; }

ZOR_INLINE Triple<float> triple_record(const float* triples, std::ptrdiff_t g) {
  const float* record = triples + 6 * g;
  return {stored(record), stored(record + 2), stored(record + 4)};
}

ZOR_INLINE Triple<Quad> broadcast(const Triple<float>& t) {
  return {broadcast(t.w1), broadcast(t.w2), broadcast(t.w3)};
}

// Groups 0 to 3 of block 0 from the constants cos pi/4 (c4), cos pi/8 (c8) and -sin pi/8 (s8):
// W(1) = -i, W(2) = c4 (1 - i), W(3) = c4 (-1 - i), W(4) = (c8, s8), W(6) = (-s8, -c8). W(2) and
// W(3) are applied as c4 times a sum and a difference, never as general products.
ZOR_INLINE Triple<float> first_triple(std::ptrdiff_t g, float c4, float c8, float s8) {
  switch (g) {
    case 0: return {unit<float>(), unit<float>(), unit<float>()};
    case 1: return {{Twist::minus_i, 0, 0}, {Twist::half_root, c4, 0}, {Twist::half_root3, c4, 0}};
    case 2:
      return {{Twist::half_root, c4, 0}, {Twist::general, c8, s8}, {Twist::general, -s8, -c8}};
    default:
      return {{Twist::half_root3, c4, 0}, {Twist::general, -s8, -c8}, {Twist::general, -c8, -s8}};
  }
}

// A radix-4 step on one position of the four legs, combined form.
template <bool Forward, bool General = false, class R>
ZOR_INLINE void combined(Cx<R>* x, const Triple<R>& t) {
  if constexpr (Forward) {
    const Cx<R> t0 = twist<true, General>(t.w1, x[2]);
    const Cx<R> t1 = twist<true, General>(t.w2, x[1]);
    const Cx<R> t2 = twist<true, General>(t.w3, x[3]);
    const Cx<R> a = x[0] + t0;
    const Cx<R> b = x[0] - t0;
    const Cx<R> s = t1 + t2;
    const Cx<R> d = t1 - t2;
    x[0] = a + s;
    x[1] = a - s;
    x[2] = {b.re + d.im, b.im - d.re};
    x[3] = {b.re - d.im, b.im + d.re};
  } else {
    const Cx<R> p = x[0] + x[1];
    const Cx<R> q = x[2] + x[3];
    const Cx<R> d = x[0] - x[1];
    const Cx<R> e = x[2] - x[3];
    x[0] = p + q;
    x[2] = twist<false, General>(t.w1, p - q);
    x[1] = twist<false, General>(t.w2, Cx<R>{d.re - e.im, d.im + e.re});
    x[3] = twist<false, General>(t.w3, Cx<R>{d.re + e.im, d.im - e.re});
  }
}

// Where a pass applies the scale: to the outputs of the first level it performs (forward) or of
// the last (backward), and nowhere.
enum class Scaling { none, first, last };

// One radix-2 level on the two halves of a group of 2 * half chunks.
template <bool Forward, Form In, Form Out, Scaling S = Scaling::none>
void radix2(float* group, std::ptrdiff_t half, Twiddle<float> w, float scale = 1) {
  const Twiddle<Quad> twiddle = broadcast(w);
  const Quad s = Quad::broadcast(scale);
  float* upper = group + 8 * half;
  for (std::ptrdiff_t q = 0; q < half; ++q) {
    const Cx<Quad> a = load<In>(group + 8 * q);
    const Cx<Quad> b = load<In>(upper + 8 * q);
    Cx<Quad> sum;
    Cx<Quad> difference;
    if constexpr (Forward) {
      const Cx<Quad> t = twist<true>(twiddle, b);
      sum = a + t;
      difference = a - t;
    } else {
      sum = a + b;
      difference = twist<false>(twiddle, a - b);
    }
    if constexpr (S != Scaling::none) {
      sum = scaled(s, sum);
      difference = scaled(s, difference);
    }
    store<Out>(group + 8 * q, sum);
    store<Out>(upper + 8 * q, difference);
  }
}

// A radix-4 step on a group of four legs of `leg` chunks, two-level form: forward level s with
// W(g) on legs (0, 2) and (1, 3), then level s + 1 with W(2g) on (0, 1) and -i W(2g) on (2, 3);
// backward level s + 1 first, with conj W(2g) and i conj W(2g), then level s with conj W(g). Each
// position goes through both levels at once, which gives the bits of strip-wise sub-passes.
template <bool Forward, Form In, Form Out, Scaling S = Scaling::none>
void two_level(float* group, std::ptrdiff_t leg, Twiddle<float> wg, Twiddle<float> w2g,
               float scale = 1) {
  const Twiddle<Quad> w1 = broadcast(wg);
  const Twiddle<Quad> w2 = broadcast(w2g);
  const Quad s = Quad::broadcast(scale);
  for (std::ptrdiff_t q = 0; q < leg; ++q) {
    Cx<Quad> x[4];
    for (int l = 0; l < 4; ++l) x[l] = load<In>(group + 8 * (l * leg + q));
    if constexpr (Forward) {
      const Cx<Quad> t2 = twist<true>(w1, x[2]);
      const Cx<Quad> t3 = twist<true>(w1, x[3]);
      Cx<Quad> a[4] = {x[0] + t2, x[1] + t3, x[0] - t2, x[1] - t3};
      if constexpr (S == Scaling::first) {
        for (Cx<Quad>& value : a) value = scaled(s, value);
      }
      const Cx<Quad> u1 = twist<true>(w2, a[1]);
      const Cx<Quad> u3 = times_minus_i(twist<true>(w2, a[3]));
      x[0] = a[0] + u1;
      x[1] = a[0] - u1;
      x[2] = a[2] + u3;
      x[3] = a[2] - u3;
    } else {
      const Cx<Quad> a0 = x[0] + x[1];
      const Cx<Quad> a1 = twist<false>(w2, x[0] - x[1]);
      const Cx<Quad> a2 = x[2] + x[3];
      const Cx<Quad> a3 = times_i(twist<false>(w2, x[2] - x[3]));
      x[0] = a0 + a2;
      x[2] = twist<false>(w1, a0 - a2);
      x[1] = a1 + a3;
      x[3] = twist<false>(w1, a1 - a3);
      if constexpr (S == Scaling::last) {
        for (Cx<Quad>& value : x) value = scaled(s, value);
      }
    }
    for (int l = 0; l < 4; ++l) store<Out>(group + 8 * (l * leg + q), x[l]);
  }
}

// A radix-4 step on a group of four legs of `leg` chunks, combined form, block-split.
template <bool Forward>
void combined_step(float* group, std::ptrdiff_t leg, const Triple<float>& t) {
  const Triple<Quad> twiddles = broadcast(t);
  for (std::ptrdiff_t q = 0; q < leg; ++q) {
    Cx<Quad> x[4];
    for (int l = 0; l < 4; ++l) x[l] = load<Form::split>(group + 8 * (l * leg + q));
    combined<Forward>(x, twiddles);
    for (int l = 0; l < 4; ++l) store<Form::split>(group + 8 * (l * leg + q), x[l]);
  }
}

// The radix-4 step inside each chunk, its four values the legs: interleaved in and block-split
// out (backward), or the reverse (forward). Its sums and products are carried in double, where
// the 32-bit build would otherwise keep x87's wider format or not as registers allow, and only the
// stored values are rounded to single. One chunk at a time with twiddles of any kind, or four
// whose twiddles are general ones, turned by transpositions so that lane k serves chunk k with
// that chunk's twiddles, in as many doubles at once as a vector holds.
constexpr Form chunk_input(bool forward) { return forward ? Form::split : Form::interleaved; }
constexpr Form chunk_output(bool forward) { return forward ? Form::interleaved : Form::split; }

template <bool Forward, Form In = chunk_input(Forward), Form Out = chunk_output(Forward)>
void chunk_step(float* chunk, const Triple<float>& t) {
  const Cx<Quad> in = load<In>(chunk);
  Cx<double> x[4];
  for (int l = 0; l < 4; ++l) x[l] = {in.re[l], in.im[l]};
  const auto wide = [](const Twiddle<float>& w) { return Twiddle<double>{w.twist, w.u, w.v}; };
  combined<Forward>(x, Triple<double>{wide(t.w1), wide(t.w2), wide(t.w3)});
  float re[4];
  float im[4];
  for (int l = 0; l < 4; ++l) {
    re[l] = static_cast<float>(x[l].re);
    im[l] = static_cast<float>(x[l].im);
  }
  store<Out>(chunk, {Quad::load(re), Quad::load(im)});
}

// Lanes Part L to Part L + L - 1 of four floats as the L doubles of D, exactly, and back, rounded.
template <int Part, class D = Doubles>
ZOR_INLINE D widened(Quad q) {
  if constexpr (D::lanes == 4) {
    return {__builtin_convertvector(q.native, typename D::Native)};
  } else {
    typedef float Two __attribute__((vector_size(8)));
    const Two half = __builtin_shufflevector(q.native, q.native, 2 * Part, 2 * Part + 1);
    return {__builtin_convertvector(half, typename D::Native)};
  }
}

template <int Part, class D>
ZOR_INLINE void narrow_into(Quad& q, D d) {
  if constexpr (D::lanes == 4) {
    q = {__builtin_convertvector(d.native, Quad::Native)};
  } else {
    typedef float Two __attribute__((vector_size(8)));
    const Two half = __builtin_convertvector(d.native, Two);
    const Quad both = {__builtin_shufflevector(half, half, 0, 1, 0, 1)};
    q = Part == 0 ? Quad{__builtin_shufflevector(both.native, q.native, 0, 1, 6, 7)}
                  : Quad{__builtin_shufflevector(q.native, both.native, 0, 1, 4, 5)};
  }
}

// Four chunks whose triple records lie one after the other from `records`.
template <bool Forward>
void chunk_step4(float* chunks, const float* records) {
  Quad re[4];
  Quad im[4];
  for (int k = 0; k < 4; ++k) {
    const Cx<Quad> chunk = load<chunk_input(Forward)>(chunks + 8 * k);
    re[k] = chunk.re;
    im[k] = chunk.im;
  }
  simd::transpose(re);
  simd::transpose(im);
  // The six floats of each record, (u, v) of W(g), W(2g) and W(g) W(2g), as six vectors over the
  // four records.
  Quad parts[6];
  {
    Quad low[4] = {Quad::load(records), Quad::load(records + 6), Quad::load(records + 12),
                   Quad::load(records + 18)};
    simd::transpose(low);
    const auto pair = [records](int k) {
      return Quad{typename Quad::Native{records[6 * k + 4], records[6 * k + 5], 0, 0}};
    };
    Quad high[4] = {pair(0), pair(1), pair(2), pair(3)};
    simd::transpose(high);
    for (int r = 0; r < 4; ++r) parts[r] = low[r];
    parts[4] = high[0];
    parts[5] = high[1];
  }
  const auto half = [&]<int Part>() {
    Cx<Doubles> x[4];
    for (int l = 0; l < 4; ++l) x[l] = {widened<Part>(re[l]), widened<Part>(im[l])};
    const auto wide = [&](int r) {
      return Twiddle<Doubles>{Twist::general, widened<Part>(parts[2 * r]),
                              widened<Part>(parts[2 * r + 1])};
    };
    combined<Forward, true>(x, Triple<Doubles>{wide(0), wide(1), wide(2)});
    for (int l = 0; l < 4; ++l) {
      narrow_into<Part>(re[l], x[l].re);
      narrow_into<Part>(im[l], x[l].im);
    }
  };
  half.template operator()<0>();
  if constexpr (Doubles::lanes == 2) half.template operator()<1>();
  simd::transpose(re);
  simd::transpose(im);
  for (int k = 0; k < 4; ++k) store<chunk_output(Forward)>(chunks + 8 * k, {re[k], im[k]});
}

// The chunk steps of `count` chunks, chunk m with the twiddles triple_of(m), that is triple
// record first + m: the first four of block 0, whose twiddles have formulas of their own, one at
// a time.
template <bool Forward, class TripleOf>
void chunk_steps(float* block, std::ptrdiff_t count, bool first_block, TripleOf triple_of,
                 const float* triples, std::ptrdiff_t first) {
  std::ptrdiff_t m = 0;
  for (; first_block && m < 4 && m < count; ++m) chunk_step<Forward>(block + 8 * m, triple_of(m));
  for (; m + 4 <= count; m += 4) chunk_step4<Forward>(block + 8 * m, triples + 6 * (first + m));
  for (; m < count; ++m) chunk_step<Forward>(block + 8 * m, triple_of(m));
}

// Group twiddles of the blocks: the first block's groups 0 to 3 from the constants, every other
// group from its triple record.
struct BlockTwiddles {
  const float* triples;
  const float* constants;  // null but in block 0

  Triple<float> operator()(std::ptrdiff_t g) const {
    if (constants && g < 4) return first_triple(g, constants[0], constants[4], constants[8]);
    return triple_record(triples, g);
  }

  // The forward step inside each chunk: in block 0 only groups 0 and 1 have formulas of their
  // own, group 1 with cos pi/4 from its record, W(2) of triple 1.
  Triple<float> last(std::ptrdiff_t g) const {
    if (constants && g < 2) return first_triple(g, triples[8], 0, 0);
    return triple_record(triples, g);
  }
};

// Backward, block b: the radix-4 step inside each chunk, radix-4 steps on groups of 4, 16, 64 ...
// values, and a last radix-2 level on the halves when the level count is odd.
void block_bwd(float* block, int levels, std::ptrdiff_t b, BlockTwiddles twiddles) {
  std::ptrdiff_t groups = std::ptrdiff_t{1} << (levels - 2);
  chunk_steps<false>(
      block, groups, twiddles.constants, [&](std::ptrdiff_t m) { return twiddles(groups * b + m); },
      twiddles.triples, groups * b);
  std::ptrdiff_t leg = 1;
  int left = levels - 2;
  for (groups /= 4; left >= 2; groups /= 4, leg *= 4, left -= 2) {
    for (std::ptrdiff_t m = 0; m < groups; ++m) {
      combined_step<false>(block + 32 * leg * m, leg, twiddles(groups * b + m));
    }
  }
  if (left == 1) {
    const Twiddle<float> w =
        twiddles.constants ? unit<float>() : triple_record(twiddles.triples, b).w1;
    radix2<false, Form::split, Form::split>(block, leg, w);
  }
}

// Forward block 0 of one or two levels, interleaved in and out, in double as the chunk steps.
void short_block_fwd(float* block, int levels) {
  if (levels == 1) {
    const Cx<double> a = {block[0], block[1]};
    const Cx<double> z = {block[2], block[3]};
    const Cx<double> sum = a + z;
    const Cx<double> difference = a - z;
    block[0] = static_cast<float>(sum.re);
    block[1] = static_cast<float>(sum.im);
    block[2] = static_cast<float>(difference.re);
    block[3] = static_cast<float>(difference.im);
  } else {
    chunk_step<true, Form::interleaved, Form::interleaved>(
        block, {unit<float>(), unit<float>(), unit<float>()});
  }
}

// Forward, block b of 2^levels values: a first radix-2 level when the level count is odd, radix-4
// steps down to groups of 16 values, and the radix-4 step inside each chunk, which interleaves.
// Block 0 takes one or two levels too (short_block_fwd), every other block at least two.
void block_fwd(float* block, int levels, std::ptrdiff_t b, BlockTwiddles twiddles) {
  if (levels < 3 && twiddles.constants) return short_block_fwd(block, levels);
  if (levels < 2) return;
  std::ptrdiff_t base = b;
  std::ptrdiff_t groups = 1;
  int left = levels;
  if (left % 2 == 1) {
    const Twiddle<float> w =
        twiddles.constants ? unit<float>() : triple_record(twiddles.triples, b).w1;
    radix2<true, Form::split, Form::split>(block, std::ptrdiff_t{1} << (levels - 3), w);
    base *= 2;
    groups = 2;
    left -= 1;
  }
  for (; left > 2; base *= 4, groups *= 4, left -= 2) {
    const std::ptrdiff_t leg = std::ptrdiff_t{1} << (left - 4);  // chunks, of a group's leg
    for (std::ptrdiff_t m = 0; m < groups; ++m) {
      combined_step<true>(block + 32 * leg * m, leg, twiddles(base + m));
    }
  }
  chunk_steps<true>(
      block, groups, twiddles.constants, [&](std::ptrdiff_t m) { return twiddles.last(base + m); },
      twiddles.triples, base);
}

// Group twiddles of the levels across blocks, from the pair records (W(g), W(2g)); `first` gives
// groups 0 and 1 their own formulas, group 1 only forward.
struct PairTwiddles {
  const float* pairs;
  bool first;
  bool forward;

  void operator()(std::ptrdiff_t g, Twiddle<float>& wg, Twiddle<float>& w2g) const {
    if (first && g == 0) {
      wg = w2g = unit<float>();
    } else if (first && forward && g == 1) {
      wg = {Twist::minus_i, 0, 0};
      w2g = {Twist::half_root, pairs[0], 0};
    } else {
      wg = stored(pairs + 4 * g);
      w2g = stored(pairs + 4 * g + 2);
    }
  }
};

// Backward, levels across the blocks of a group (or across groups): radix-4 steps from legs of
// `leg` chunks up, groups g = count j + m, then a radix-2 level on the halves when one is left.
// The final pass instead ends with two levels or one that scale and interleave.
template <bool Final>
void group_bwd(float* data, std::ptrdiff_t leg, int levels, std::ptrdiff_t j, PairTwiddles twiddles,
               float scale = 1) {
  std::ptrdiff_t count = levels >= 2 ? std::ptrdiff_t{1} << (levels - 2) : 0;
  int left = levels;
  for (; left >= (Final ? 3 : 2); count /= 4, leg *= 4, left -= 2) {
    for (std::ptrdiff_t m = 0; m < count; ++m) {
      Twiddle<float> wg;
      Twiddle<float> w2g;
      twiddles(count * j + m, wg, w2g);
      two_level<false, Form::split, Form::split>(data + 32 * leg * m, leg, wg, w2g);
    }
  }
  if constexpr (Final) {
    if (left == 1) {
      radix2<false, Form::split, Form::interleaved, Scaling::last>(data, leg, unit<float>(), scale);
    } else {
      two_level<false, Form::split, Form::interleaved, Scaling::last>(data, leg, unit<float>(),
                                                                      unit<float>(), scale);
    }
  } else if (left == 1) {
    const Twiddle<float> w = twiddles.first ? unit<float>() : stored(twiddles.pairs + 4 * j);
    radix2<false, Form::split, Form::split>(data, leg, w);
  }
}

// Forward, levels across groups (pass 1, which scales and splits in its first level) or across
// the blocks of a group: a radix-2 level first when the count is odd, then radix-4 steps.
template <bool Whole>
void group_fwd(float* data, std::ptrdiff_t length, int levels, std::ptrdiff_t j,
               PairTwiddles twiddles, float scale = 1) {
  std::ptrdiff_t leg = length / 16;  // chunks, of a radix-4 step on the whole range
  std::ptrdiff_t base = j;
  std::ptrdiff_t groups = 1;
  int left = levels;
  if (left % 2 == 1) {
    if constexpr (Whole) {
      radix2<true, Form::interleaved, Form::split, Scaling::first>(data, 2 * leg, unit<float>(),
                                                                   scale);
    } else {
      const Twiddle<float> w = twiddles.first ? unit<float>() : stored(twiddles.pairs + 4 * j);
      radix2<true, Form::split, Form::split>(data, 2 * leg, w);
    }
    base *= 2;
    groups = 2;
    leg /= 2;
    left -= 1;
  } else if constexpr (Whole) {
    two_level<true, Form::interleaved, Form::split, Scaling::first>(data, leg, unit<float>(),
                                                                    unit<float>(), scale);
    base = 0;
    groups = 4;
    leg /= 4;
    left -= 2;
  }
  for (; left >= 2; base *= 4, groups *= 4, leg /= 4, left -= 2) {
    for (std::ptrdiff_t m = 0; m < groups; ++m) {
      Twiddle<float> wg;
      Twiddle<float> w2g;
      twiddles(base + m, wg, w2g);
      two_level<true, Form::split, Form::split>(data + 32 * leg * m, leg, wg, w2g);
    }
  }
}

void large_pass1_bwd(float* data, const std::int32_t* /*length*/, const float* triples,
                     const float* constants, const std::int32_t* levels) {
  block_bwd(data, *levels, 0, {triples, constants});
}

void large_block_bwd(float* block, const std::int32_t* /*length*/, const float* triples,
                     const std::int32_t* levels, const std::int32_t* index) {
  block_bwd(block, *levels, *index, {triples, nullptr});
}

void large_pass2_bwd(float* data, const std::int32_t* leg, const float* pairs,
                     const std::int32_t* /*strip*/, const std::int32_t* levels) {
  group_bwd<false>(data, *leg / 4, *levels, 0, {pairs, true, false});
}

void large_block2_bwd(float* group, const std::int32_t* leg, const float* pairs,
                      const std::int32_t* /*strip*/, const std::int32_t* levels,
                      const std::int32_t* index) {
  group_bwd<false>(group, *leg / 4, *levels, *index, {pairs, false, false});
}

void large_fin_bwd(float* data, const std::int32_t* leg, const float* pairs,
                   const std::int32_t* /*strip*/, const std::int32_t* levels, const float* scale) {
  group_bwd<true>(data, *leg / 4, *levels, 0, {pairs, true, false}, *scale);
}

void large_pass1_fwd(float* data, const std::int32_t* length, const float* pairs,
                     const std::int32_t* /*strip*/, const std::int32_t* levels,
                     const float* scale) {
  group_fwd<true>(data, *length, *levels, 0, {pairs, true, true}, *scale);
}

void large_pass2_fwd(float* data, const std::int32_t* length, const float* pairs,
                     const std::int32_t* /*strip*/, const std::int32_t* levels) {
  group_fwd<false>(data, *length, *levels, 0, {pairs, true, true});
}

void large_block2_fwd(float* group, const std::int32_t* length, const float* pairs,
                      const std::int32_t* /*strip*/, const std::int32_t* levels,
                      const std::int32_t* index) {
  group_fwd<false>(group, *length, *levels, *index, {pairs, false, true});
}

void large_pass3_fwd(float* data, const std::int32_t* /*length*/, const float* triples,
                     const float* constants, const std::int32_t* levels) {
  block_fwd(data, *levels, 0, {triples, constants});
}

void large_block_fwd(float* block, const std::int32_t* /*length*/, const float* triples,
                     const std::int32_t* levels, const std::int32_t* index) {
  block_fwd(block, *levels, *index, {triples, nullptr});
}

// 2-bit reversal: 1 and 2 trade places.
constexpr int rev2(int r) { return ((r & 1) << 1) | (r >> 1); }

// The values of a permutation, moved whole as 8-byte words.
struct Values {
  std::uint64_t* at;

  void exchange(std::ptrdiff_t a, std::ptrdiff_t b) const {
    const std::uint64_t t = at[a];
    at[a] = at[b];
    at[b] = t;
  }
};

// The front that both permutations share: nothing up to n = 2 and fixed exchanges up to 16, or
// the table's words from byte 8n.
const std::int32_t* reversal_words(Values values, std::ptrdiff_t length, const void* table) {
  if (length <= 2) return nullptr;
  if (length <= 16) {
    static constexpr std::int8_t exchanges[] = {1, 2, 1,  4, 3,  6, 1,  8,  2,
                                                4, 3, 12, 5, 10, 7, 14, 11, 13};
    const int first = length == 4 ? 0 : length == 8 ? 1 : 3;
    const int count = length == 4 ? 1 : length == 8 ? 2 : 6;
    for (int e = 0; e < count; ++e) {
      values.exchange(exchanges[2 * (first + e)], exchanges[2 * (first + e) + 1]);
    }
    return nullptr;
  }
  return reinterpret_cast<const std::int32_t*>(static_cast<const char*>(table) + 8 * length);
}

// Element (q, g, r) is q n/4 + 4g + r, and its partner (rev2(r), rev(g), rev2(q)). Each group
// trades the twelve values whose (q, r) moves with the reversed group; the pairs g < rev(g) trade
// three of the four that keep it, and the corner pairs the fourth, (3, g, 3).
void bitrev_small(float* data, const std::int32_t* n, const std::int32_t* /*unit*/,
                  const void* table) {
  const std::ptrdiff_t length = *n;
  const Values values{reinterpret_cast<std::uint64_t*>(data)};
  const std::int32_t* words = reversal_words(values, length, table);
  if (!words) return;
  const std::int32_t groups = words[1];
  const std::int32_t* reverse = words + 2;
  const std::int32_t* swaps = words + 3 * groups + 2;
  const std::int32_t* swap = swaps + 2;
  const std::int32_t* swap_end = swap + swaps[1];
  const std::int32_t* corners = swap_end;
  const std::ptrdiff_t quarter = length / 4;
  for (std::int32_t g = 0; g < groups; ++g) {
    const std::ptrdiff_t own = 4 * std::ptrdiff_t{g};
    const std::ptrdiff_t other = reverse[g];
    auto element = [quarter](int q, std::ptrdiff_t group, int r) {
      return q * quarter + group + r;
    };
    if (swap != swap_end && *swap == g) {
      ++swap;
      for (const int q : {0, 1, 2})
        values.exchange(element(q, own, rev2(q)), element(q, other, rev2(q)));
    }
    static constexpr int crossing[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 3}, {2, 3}};
    for (const auto& [q, r] : crossing) {
      values.exchange(element(q, own, r), element(rev2(r), other, rev2(q)));
    }
  }
  for (std::int32_t p = 0; p < corners[1]; ++p)
    values.exchange(corners[2 + 2 * p], corners[3 + 2 * p]);
}

// Element (q, g, r) is q n/4 + 4g + r: tile g of group pair (i, j) takes T_i[q][r] = T_j[rev2(r)]
// [rev2(q)] and the reverse, which is the whole bit reversal when every pair i <= rev(i) is met.
void bitrev_large(float* data, const std::int32_t* n, const std::int32_t* /*unit*/,
                  const void* table) {
  const std::ptrdiff_t length = *n;
  const Values values{reinterpret_cast<std::uint64_t*>(data)};
  const std::int32_t* words = reversal_words(values, length, table);
  if (!words) return;
  const std::int32_t pairs = words[1];
  const std::ptrdiff_t quarter = length / 4;
  for (std::int32_t p = 0; p < pairs; ++p) {
    const std::ptrdiff_t i = words[2 + 2 * p];
    const std::ptrdiff_t j = words[3 + 2 * p];
    std::uint64_t ti[4][4];
    std::uint64_t tj[4][4];
    for (int q = 0; q < 4; ++q) {
      for (int r = 0; r < 4; ++r) {
        ti[q][r] = values.at[q * quarter + 4 * i + r];
        tj[q][r] = values.at[q * quarter + 4 * j + r];
      }
    }
    for (int q = 0; q < 4; ++q) {
      for (int r = 0; r < 4; ++r) {
        values.at[q * quarter + 4 * i + r] = tj[rev2(r)][rev2(q)];
        values.at[q * quarter + 4 * j + r] = ti[rev2(r)][rev2(q)];
      }
    }
  }
}

}  // namespace

constinit const DftPow2SingleKernels pow2_single_kernels = {
    bitrev_small,    small_bwd,       small_fwd,       medium_bwd,       medium_fwd,
    mid_block_bwd,   mid_fin_bwd,     mid_head_fwd,    mid_block_fwd,    bitrev_large,
    large_pass1_bwd, large_block_bwd, large_pass2_bwd, large_block2_bwd, large_fin_bwd,
    large_pass1_fwd, large_pass2_fwd, large_pass3_fwd, large_block_fwd,  large_block2_fwd,
};

}  // namespace zor::dft::ZOR_VARIANT
