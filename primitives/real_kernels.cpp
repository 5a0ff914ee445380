// The stages of the odd real factorised drivers (real_driver.h), on packed half spectra: a
// spectrum of odd length L holds X0, re X1, im X1, ..., re Xh, im Xh, h = (L - 1) / 2.
//
// A real radix-R butterfly forms a_j = x_j + x_{R-j} and b_j = x_j - x_{R-j}, then
// re Xk = x0 + sum cos(2 pi jk/R) a_j and im Xk = sum -sin(2 pi jk/R) b_j, the sums in ascending j;
// where each variant puts x0 and how its products round is RealOrders. Radices up to 13 take their
// roots as constants, the others from their radix table.
//
// The radices 3, 5, 7, 11 and 13 are compiled for their own radix and run the columns of a stage a
// vector of columns at a time, each lane doing what a lone column does, so that the last columns
// of a stage, done one at a time, give the same bits; the other radices run one column at a time.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "butterflies/roots.h"
#include "primitives/stages/extended_real.h"
#include "primitives/variant_kernels.h"
#include "service/variant.h"
#include "simd/pack.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using namespace simd;

// cos(2 pi r / R) and -sin(2 pi r / R) for any r < R: the literals of butterflies/roots.h or, with
// `nearest`, the nearest doubles, which some variants' kernels hold instead. Rounded to single
// precision, both give the same floats.
template <class T>
struct Roots {
  Roots(std::int32_t radix, const void* table, bool nearest = false) : radix(radix) {
    switch (radix) {
      case 3: use<3>(false); break;
      case 5: use<5>(nearest); break;
      case 7: use<7>(nearest); break;
      case 11: use<11>(nearest); break;
      case 13: use<13>(nearest); break;
      default: roots = static_cast<const T*>(table);
    }
  }
  template <int P>
  void use(bool nearest) {
    if constexpr (P == 3) {
      cosine = butterflies::PrimeRoots<double, P>::cosine;
      sine = butterflies::PrimeRoots<double, P>::sine;
    } else {
      cosine = nearest ? butterflies::NearestRoots<double, P>::cosine
                       : butterflies::PrimeRoots<double, P>::cosine;
      sine = nearest ? butterflies::NearestRoots<double, P>::sine
                     : butterflies::PrimeRoots<double, P>::sine;
    }
  }
  T cos(std::int32_t r) const {
    if (roots) return roots[2 * r];
    return static_cast<T>(cosine[r <= radix / 2 ? r : radix - r]);
  }
  T minus_sin(std::int32_t r) const {
    if (roots) return roots[2 * r + 1];
    return static_cast<T>(r <= radix / 2 ? -sine[r] : sine[radix - r]);
  }

  std::int32_t radix;
  const T* roots = nullptr;
  const double* cosine = nullptr;
  const double* sine = nullptr;
};

// A radix known when the kernels are compiled, or 0 for one known at run time only.
template <int P>
using Radix = std::integral_constant<int, P>;

// Calls `kernel` with the radix as a constant where it has kernels of its own.
template <class Kernel>
ZOR_INLINE void with_radix(std::int32_t radix, Kernel kernel) {
  switch (radix) {
    case 3: return kernel(Radix<3>{});
    case 5: return kernel(Radix<5>{});
    case 7: return kernel(Radix<7>{});
    case 11: return kernel(Radix<11>{});
    case 13: return kernel(Radix<13>{});
    default: return kernel(Radix<0>{});
  }
}

// The columns of one step of a stage: two doubles' worth for the radices of their own, one column
// for the others.
template <class T, int P>
using Columns = std::conditional_t<P == 0, Lane<T>, Pack<T, 16>>;

// The most values of one column that a stage of radix P holds.
template <int P>
inline constexpr int column_capacity = P ? P : vrx_real_radix_limit;

// The lanes of a step from values `step` apart, and back.
template <class V, class T>
ZOR_INLINE V gather(const T* from, std::ptrdiff_t step) {
  if constexpr (V::lanes == 1) {
    return V{*from};
  } else {
    alignas(V::bytes) T values[V::lanes];
    for (int lane = 0; lane < V::lanes; ++lane) values[lane] = from[lane * step];
    return V::load(values);
  }
}

template <class V, class T>
ZOR_INLINE void scatter(T* to, std::ptrdiff_t step, V value) {
  for (int lane = 0; lane < V::lanes; ++lane) to[lane * step] = value[lane];
}

// Where a variant's real kernels fix their order of summation; elsewhere the start value of a sum
// comes first and each later product fuses into it on the variants that fuse.
struct RealOrders {
  // The sums of the radices up to 13 take their start value after their terms: those of the
  // forward first stages, of the columns k >= 1 of the forward twiddled stages, and of the
  // inverse butterflies (the last stages and column 0 of the inverse twiddled stages).
  bool first_start_last = false;
  bool columns_start_last = false;
  bool inverse_start_last = false;
  // A sum of products fuses its first product into the addition of the second, rounded.
  bool first_pair_fused = false;
  // The forward twiddle products round the products with the twiddle's imaginary part and fuse
  // those with its real part into their sums, as the inverse ones do.
  bool fused_twiddles = false;
  // In a forward column of a radix with one pair, the mirrored imaginary part sin d - A fuses its
  // product; with `fused_pair_outputs` all four outputs A -+ sin d do.
  bool fused_mirror = false;
  bool fused_pair_outputs = false;
  // The zero-frequency sums of the other radices in this many partial sums, and their sine sums
  // from zero: forward, and with `inverse_sines_from_zero` in the inverse stages too.
  int zero_lanes = 1;
  bool sines_from_zero = false;
  bool inverse_sines_from_zero = false;
};

// SSE4.2 single and SSSE3 double: every product rounded, the start last but in column 0 of the
// twiddled stages; SSSE3 double's inverse stages are SSE2's, sine sums and all. The AVX stages of
// radix 3, 5 and 7 and the AVX2 single ones, fused as written from left to right, their start
// last throughout. AVX-512 and AVX2 double fuse their twiddle products and the outputs of their
// stages of 3.
template <class T>
constexpr RealOrders real_orders = [] {
  constexpr bool single = sizeof(T) == 4;
  if constexpr ((this_variant == Variant::v4 && single) ||
                (this_variant == Variant::v5 && !single)) {
    return RealOrders{.first_start_last = true,
                      .columns_start_last = true,
                      .zero_lanes = single ? 4 : 2,
                      .sines_from_zero = true,
                      .inverse_sines_from_zero = single};
  } else if constexpr (this_variant == Variant::v3 || (this_variant == Variant::v2 && single)) {
    const bool fused = this_variant == Variant::v2;
    return RealOrders{.first_start_last = true,
                      .columns_start_last = true,
                      .inverse_start_last = true,
                      .first_pair_fused = fused,
                      .fused_twiddles = fused,
                      .fused_mirror = fused,
                      .sines_from_zero = true,
                      .inverse_sines_from_zero = true};
  } else if constexpr ((this_variant == Variant::v1 || this_variant == Variant::v2) && !single) {
    return RealOrders{.fused_twiddles = true, .fused_pair_outputs = true};
  } else {
    return RealOrders{};
  }
}();

// Which stages of a variant's double kernels hold the nearest doubles of their roots (Roots): the
// first stages of radix 5 and 7 and those of 11 and 13, the twiddled stages of each direction, and
// the last stages of 5 and 7 and of 11 and 13.
struct NearestKernels {
  bool first_small = false, first_large = false;
  bool forward = false, inverse = false;
  bool last_small = false, last_large = false;
};

// SSE4.2 double: all but the last stages of 5 and 7; SSSE3 double: the forward stages and the
// last ones of 5 and 7; SSE2 double: the first and last stages of 5 and 7.
template <class T>
constexpr NearestKernels nearest_kernels = [] {
  if constexpr (sizeof(T) == 4) {
    return NearestKernels{};
  } else if constexpr (this_variant == Variant::v4) {
    return NearestKernels{true, true, true, true, false, true};
  } else if constexpr (this_variant == Variant::v5) {
    return NearestKernels{true, true, true, false, true, false};
  } else if constexpr (this_variant >= Variant::v6) {
    return NearestKernels{true, false, false, false, true, false};
  } else {
    return NearestKernels{};
  }
}();

// Where a sum's start value goes: before its terms, after them, or nowhere.
enum class Start { first, last, none };

// A sum of products or of values, lane by lane: from its start, or from its first term, rounded
// or, with `pair`, fused into its addition to the second term, rounded.
template <class V>
class Sum {
 public:
  ZOR_INLINE Sum(V start, Start where, bool pair = false)
      : value_(start), start_(start), where_(where), pair_(pair) {}

  ZOR_INLINE void add(simd::Product<V> term) {
    if (holding_) {
      value_ = pair_ ? held_ + rounded(term) : term + rounded(held_);
      holding_ = false;
    } else if (where_ != Start::first && !begun_) {
      held_ = term;
      holding_ = true;
    } else {
      value_ = term + value_;
    }
    begun_ = true;
  }
  ZOR_INLINE void add_value(V term) {
    value_ = where_ != Start::first && !begun_ ? term : value_ + term;
    begun_ = true;
  }
  ZOR_INLINE V result() const {
    const V terms = holding_ ? rounded(held_) : begun_ ? value_ : V{};
    switch (where_) {
      case Start::first: return value_;
      case Start::last: return begun_ ? terms + start_ : start_;
      case Start::none: return terms;
    }
    return V{};
  }

 private:
  V value_;
  simd::Product<V> held_{};
  V start_;
  Start where_;
  bool pair_;
  bool begun_ = false;
  bool holding_ = false;
};

// start + terms[0] + terms[step] + ... over `count` terms, in `lanes` partial sums from (start, 0,
// ...) while whole rounds of lanes remain, combined as (0 + 2) + (1 + 3), then one by one.
template <class V>
V zero_frequency_sum(V start, const V* terms, std::ptrdiff_t step, std::int32_t count, int lanes) {
  V total = start;
  std::int32_t j = 0;
  if (lanes > 1 && count >= lanes) {
    V part[4] = {start, V{}, V{}, V{}};
    for (; j + lanes <= count; j += lanes) {
      for (int l = 0; l < lanes; ++l) part[l] = part[l] + terms[(j + l) * step];
    }
    total = lanes == 4 ? (part[0] + part[2]) + (part[1] + part[3]) : part[0] + part[1];
  }
  for (; j < count; ++j) total = total + terms[j * step];
  return total;
}

// Where the sums of a radix take their start value, and how a sine sum starts.
inline Start start_of(std::int32_t radix, bool start_last) {
  return start_last && radix <= 13 ? Start::last : Start::first;
}
template <class V>
ZOR_INLINE Sum<V> sine_sum(std::int32_t radix, bool inverse) {
  constexpr RealOrders orders = real_orders<typename V::Scalar>;
  const bool from_zero = inverse ? orders.inverse_sines_from_zero : orders.sines_from_zero;
  return from_zero && radix > 13 ? Sum<V>(V{}, Start::first)
                                 : Sum<V>(V{}, Start::none, orders.first_pair_fused);
}

// r = j k mod R, walked by adding k.
struct Walk {
  std::int32_t k, radix, r;
  ZOR_INLINE Walk(std::int32_t k, std::int32_t radix) : k(k), radix(radix), r(k) {}
  ZOR_INLINE std::int32_t next() {
    const std::int32_t at = r;
    r += k;
    if (r >= radix) r -= radix;
    return at;
  }
};

// The radix of a stage: P, or the run-time one where P is 0.
template <int P, class T>
ZOR_INLINE std::int32_t radix_of(const Roots<T>& roots) {
  return P ? P : roots.radix;
}

// The forward real butterfly of x[0 ... R-1] into X0 and the pairs (re Xk, im Xk), stored by
// `put(index, value)` with the perm positions 0, 2k - 1 and 2k of a length R; the start x0 where
// `where` says. `pairs` holds the R - 1 pair sums and differences.
template <int P, class V, class T, class Put>
ZOR_INLINE void forward_butterfly(const Roots<T>& roots, const V* x, V* pairs, Start where,
                                  Put put) {
  constexpr RealOrders orders = real_orders<T>;
  const std::int32_t R = radix_of<P>(roots), h = (R - 1) / 2;
  for (std::int32_t j = 1; j <= h; ++j) {
    pairs[2 * (j - 1)] = x[j] + x[R - j];
    pairs[2 * (j - 1) + 1] = x[j] - x[R - j];
  }
  if (R > 13) {
    put(0, zero_frequency_sum(x[0], pairs, 2, h, orders.zero_lanes));
  } else {
    Sum<V> total(x[0], where);
    for (std::int32_t j = 1; j <= h; ++j) total.add_value(pairs[2 * (j - 1)]);
    put(0, total.result());
  }
  for (std::int32_t k = 1; k <= h; ++k) {
    Walk walk(k, R);
    Sum<V> re(x[0], where, orders.first_pair_fused);
    Sum<V> im = sine_sum<V>(R, false);
    for (std::int32_t j = 1; j <= h; ++j) {
      const std::int32_t r = walk.next();
      re.add(V::broadcast(roots.cos(r)) * pairs[2 * (j - 1)]);
      im.add(V::broadcast(roots.minus_sin(r)) * pairs[2 * (j - 1) + 1]);
    }
    put(2 * k - 1, re.result());
    put(2 * k, im.result());
  }
}

// The inverse real butterfly of X0 and the pairs (2 re Xk, 2 im Xk) into x[0 ... R-1].
template <int P, class V, class T, class Put>
ZOR_INLINE void inverse_butterfly(const Roots<T>& roots, V x0, const V* doubled, Put put) {
  constexpr RealOrders orders = real_orders<T>;
  const std::int32_t R = radix_of<P>(roots), h = (R - 1) / 2;
  const Start where = start_of(R, orders.inverse_start_last);
  Sum<V> total(x0, where);
  for (std::int32_t k = 1; k <= h; ++k) total.add_value(doubled[2 * (k - 1)]);
  put(0, total.result());
  for (std::int32_t j = 1; j <= h; ++j) {
    Walk walk(j, R);
    Sum<V> p(x0, where, orders.first_pair_fused);
    Sum<V> q = sine_sum<V>(R, true);
    for (std::int32_t k = 1; k <= h; ++k) {
      const std::int32_t r = walk.next();
      p.add(V::broadcast(roots.cos(r)) * doubled[2 * (k - 1)]);
      q.add(V::broadcast(roots.minus_sin(r)) * doubled[2 * (k - 1) + 1]);
    }
    const V cosines = p.result(), sines = q.result();
    put(j, cosines + sines);
    put(R - j, cosines - sines);
  }
}

// The complex sums of a column pair: A_k = y0 + sum cos S_j, B_k = sum -sin D_j over the records
// (re S, im S, re D, im D), j = 1 ... h.
template <int P, class V, class T>
ZOR_INLINE void pair_sums(const Roots<T>& roots, std::int32_t k, V y0re, V y0im, const V* records,
                          V* a, V* b, Start where, bool inverse) {
  constexpr RealOrders orders = real_orders<T>;
  const std::int32_t R = radix_of<P>(roots), h = (R - 1) / 2;
  Walk walk(k, R);
  Sum<V> are(y0re, where, orders.first_pair_fused), aim(y0im, where, orders.first_pair_fused);
  Sum<V> bre = sine_sum<V>(R, inverse), bim = sine_sum<V>(R, inverse);
  for (std::int32_t j = 1; j <= h; ++j) {
    const std::int32_t r = walk.next();
    const V c = V::broadcast(roots.cos(r)), s = V::broadcast(roots.minus_sin(r));
    const V* record = records + 4 * (j - 1);
    are.add(c * record[0]);
    aim.add(c * record[1]);
    bre.add(s * record[2]);
    bim.add(s * record[3]);
  }
  a[0] = are.result(), a[1] = aim.result(), b[0] = bre.result(), b[1] = bim.result();
}

// The twiddle of leg t, column c of a stage: rows 1 ... R-1 per column for the radices up to 13,
// rows 0 ... R-1 above; `twiddle_step` apart from one column to the next.
template <class T>
ZOR_INLINE const T* stage_twiddle(const T* twiddles, std::int32_t radix, std::int32_t c,
                                  std::int32_t t) {
  return radix > 13 ? twiddles + 2 * (std::ptrdiff_t{radix} * c + t)
                    : twiddles + 2 * (std::ptrdiff_t{radix - 1} * c + t - 1);
}
inline std::ptrdiff_t twiddle_step(std::int32_t radix) {
  return radix > 13 ? 2 * radix : 2 * (radix - 1);
}

// The columns first ... end - 1 by `step(V, column)`: vectors of columns while they fill one, then
// one column at a time.
template <class V, class Step>
ZOR_INLINE void by_columns(std::int32_t first, std::int32_t end, Step step) {
  std::int32_t c = first;
  if constexpr (V::lanes > 1) {
    for (; c + V::lanes <= end; c += V::lanes) step(V{}, c);
  }
  for (; c < end; ++c) step(Lane<typename V::Scalar>{}, c);
}

// The stages of one radix.
template <int P, class T>
void first_stage(const T* src, std::int32_t stride, T* dst, std::int32_t columns,
                 std::int32_t groups, const std::uint32_t* offsets, std::int32_t radix,
                 const void* table) {
  constexpr NearestKernels nearest = nearest_kernels<T>;
  const Roots<T> roots(P ? P : radix, table,
                       radix <= 7 ? nearest.first_small : nearest.first_large);
  const std::int32_t R = radix_of<P>(roots);
  const Start first_start = start_of(R, real_orders<T>.first_start_last);
  const std::ptrdiff_t leg = std::ptrdiff_t{columns} * stride;
  for (std::int32_t g = 0; g < groups; ++g) {
    by_columns<Columns<T, P>>(0, columns, [&]<class V>(V, std::int32_t e) {
      const T* base = src + offsets[g] + std::ptrdiff_t{e} * stride;
      V x[column_capacity<P>], pairs[column_capacity<P>];
      for (std::int32_t j = 0; j < R; ++j) x[j] = gather<V>(base + j * leg, stride);
      T* out = dst + (std::ptrdiff_t{g} * columns + e) * R;
      forward_butterfly<P>(roots, x, pairs, first_start,
                           [&](std::int32_t at, V value) { scatter(out + at, R, value); });
    });
  }
}

template <int P, class T>
void fwd_twiddled_stage(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                        std::int32_t groups, const T* twiddles, const void* table) {
  constexpr RealOrders orders = real_orders<T>;
  const Roots<T> roots(P ? P : radix, table, nearest_kernels<T>.forward);
  const std::int32_t R = radix_of<P>(roots), h = (R - 1) / 2;
  const Start columns_start = start_of(R, orders.columns_start_last);
  const std::ptrdiff_t w_step = twiddle_step(R);
  for (std::int32_t b = 0; b < groups; ++b) {
    const T* in = src + std::ptrdiff_t{b} * R * m;
    T* out = dst + std::ptrdiff_t{b} * R * m;
    {
      using L = Lane<T>;
      L x[column_capacity<P>], pairs[column_capacity<P>];
      for (std::int32_t j = 0; j < R; ++j) x[j] = L{in[std::ptrdiff_t{j} * m]};
      forward_butterfly<P>(roots, x, pairs, Start::first, [&](std::int32_t at, L value) {
        out[at == 0 ? 0 : at % 2 ? (at + 1) * m - 1 : at * m] = value[0];
      });
    }
    by_columns<Columns<T, P>>(1, (m - 1) / 2 + 1, [&]<class V>(V, std::int32_t c) {
      const V y0re = gather<V>(in + 2 * c - 1, 2), y0im = gather<V>(in + 2 * c, 2);
      V y[2 * column_capacity<P>];
      for (std::int32_t j = 1; j < R; ++j) {
        const T* x = in + std::ptrdiff_t{j} * m + 2 * c;
        const V zr = gather<V>(x - 1, 2), zi = gather<V>(x, 2);
        const T* w = stage_twiddle(twiddles, R, c, j);
        const V wr = gather<V>(w, w_step), wi = gather<V>(w + 1, w_step);
        if constexpr (orders.fused_twiddles) {
          y[2 * j] = wr * zr - rounded(wi * zi);
          y[2 * j + 1] = wr * zi + rounded(wi * zr);
        } else {
          y[2 * j] = rounded(wr * zr) - rounded(wi * zi);
          y[2 * j + 1] = rounded(wr * zi) + rounded(wi * zr);
        }
      }
      V records[2 * column_capacity<P>];
      for (std::int32_t j = 1; j <= h; ++j) {
        V* record = records + 4 * (j - 1);
        record[0] = y[2 * j] + y[2 * (R - j)];
        record[1] = y[2 * j + 1] + y[2 * (R - j) + 1];
        record[2] = y[2 * j] - y[2 * (R - j)];
        record[3] = y[2 * j + 1] - y[2 * (R - j) + 1];
      }
      if (R > 13) {
        scatter(out + 2 * c - 1, 2, zero_frequency_sum(y0re, records, 4, h, orders.zero_lanes));
        scatter(out + 2 * c, 2, zero_frequency_sum(y0im, records + 1, 4, h, orders.zero_lanes));
      } else {
        Sum<V> legs_re(y0re, columns_start), legs_im(y0im, columns_start);
        for (std::int32_t j = 1; j <= h; ++j) {
          legs_re.add_value(records[4 * (j - 1)]);
          legs_im.add_value(records[4 * (j - 1) + 1]);
        }
        scatter(out + 2 * c - 1, 2, legs_re.result());
        scatter(out + 2 * c, 2, legs_im.result());
      }
      for (std::int32_t k = 1; k <= h; ++k) {
        V a[2], bsum[2];
        pair_sums<P>(roots, k, y0re, y0im, records, a, bsum, columns_start, false);
        // Column c + l lands 2 l above `up` and 2 l below `down`.
        T* up = out + 2 * std::ptrdiff_t{k} * m + 2 * c;
        T* down = out + 2 * std::ptrdiff_t{k} * m - 2 * c;
        if (orders.fused_pair_outputs && h == 1) {
          const V s = V::broadcast(roots.minus_sin(1)), dre = records[2], dim = records[3];
          scatter(up - 1, 2, a[0] - s * dim);
          scatter(up, 2, a[1] + s * dre);
          scatter(down - 1, -2, a[0] + s * dim);
          scatter(down, -2, s * dre - a[1]);
          continue;
        }
        scatter(up - 1, 2, a[0] - bsum[1]);
        scatter(up, 2, a[1] + bsum[0]);
        scatter(down - 1, -2, a[0] + bsum[1]);
        if (orders.fused_mirror && h == 1) {
          scatter(down, -2, V::broadcast(roots.minus_sin(1)) * records[2] - a[1]);
        } else {
          scatter(down, -2, bsum[0] - a[1]);
        }
      }
    });
  }
}

template <int P, class T>
void inv_twiddled_stage(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                        std::int32_t groups, const T* twiddles, const void* table) {
  const Roots<T> roots(P ? P : radix, table, nearest_kernels<T>.inverse);
  const std::int32_t R = radix_of<P>(roots), h = (R - 1) / 2;
  const std::ptrdiff_t w_step = twiddle_step(R);
  for (std::int32_t b = 0; b < groups; ++b) {
    const T* in = src + std::ptrdiff_t{b} * R * m;
    T* out = dst + std::ptrdiff_t{b} * R * m;
    {
      using L = Lane<T>;
      L doubled[column_capacity<P>];
      for (std::int32_t k = 1; k <= h; ++k) {
        const T re = in[2 * std::ptrdiff_t{k} * m - 1], im = in[2 * std::ptrdiff_t{k} * m];
        doubled[2 * (k - 1)] = L{re + re};
        doubled[2 * (k - 1) + 1] = L{im + im};
      }
      inverse_butterfly<P>(roots, L{in[0]}, doubled,
                           [&](std::int32_t j, L value) { out[std::ptrdiff_t{j} * m] = value[0]; });
    }
    by_columns<Columns<T, P>>(1, (m - 1) / 2 + 1, [&]<class V>(V, std::int32_t c) {
      const V x0re = gather<V>(in + 2 * c - 1, 2), x0im = gather<V>(in + 2 * c, 2);
      V legs_re = x0re, legs_im = x0im;
      V records[2 * column_capacity<P>];
      for (std::int32_t k = 1; k <= h; ++k) {
        const T* up = in + 2 * std::ptrdiff_t{k} * m + 2 * c;
        const T* down = in + 2 * std::ptrdiff_t{k} * m - 2 * c;
        const V pre = gather<V>(up - 1, 2), pim = gather<V>(up, 2);
        const V qre = gather<V>(down - 1, -2), qim = gather<V>(down, -2);
        V* record = records + 4 * (k - 1);
        record[0] = pre + qre;
        record[1] = pim - qim;
        record[2] = pre - qre;
        record[3] = pim + qim;
        legs_re = legs_re + record[0];
        legs_im = legs_im + record[1];
      }
      scatter(out + 2 * c - 1, 2, legs_re);
      scatter(out + 2 * c, 2, legs_im);
      for (std::int32_t j = 1; j <= h; ++j) {
        V a[2], bsum[2];
        pair_sums<P>(roots, j, x0re, x0im, records, a, bsum, Start::first, true);
        const V z[2][2] = {{a[0] + bsum[1], a[1] - bsum[0]}, {a[0] - bsum[1], a[1] + bsum[0]}};
        for (int side = 0; side < 2; ++side) {
          const std::int32_t leg = side ? R - j : j;
          const T* w = stage_twiddle(twiddles, R, c, leg);
          const V wr = gather<V>(w, w_step), wi = gather<V>(w + 1, w_step);
          const V zr = z[side][0], zi = z[side][1];
          T* to = out + std::ptrdiff_t{leg} * m + 2 * c;
          scatter(to - 1, 2, wr * zr + rounded(wi * zi));
          scatter(to, 2, wr * zi - rounded(wi * zr));
        }
      }
    });
  }
}

template <int P, class T>
void last_stage(const T* src, std::int32_t stride, T* dst, std::int32_t columns,
                std::int32_t groups, const std::uint32_t* offsets, std::int32_t radix,
                const void* table) {
  constexpr NearestKernels nearest = nearest_kernels<T>;
  const Roots<T> roots(P ? P : radix, table, radix <= 7 ? nearest.last_small : nearest.last_large);
  const std::int32_t R = radix_of<P>(roots), h = (R - 1) / 2;
  const std::ptrdiff_t leg = std::ptrdiff_t{columns} * stride;
  for (std::int32_t g = 0; g < groups; ++g) {
    by_columns<Columns<T, P>>(0, columns, [&]<class V>(V, std::int32_t c) {
      const T* in = src + (std::ptrdiff_t{g} * columns + c) * R;
      V doubled[column_capacity<P>];
      for (std::int32_t k = 1; k <= h; ++k) {
        const V re = gather<V>(in + 2 * k - 1, R), im = gather<V>(in + 2 * k, R);
        doubled[2 * (k - 1)] = re + re;
        doubled[2 * (k - 1) + 1] = im + im;
      }
      T* base = dst + offsets[g] + std::ptrdiff_t{c} * stride;
      inverse_butterfly<P>(roots, gather<V>(in, R), doubled, [&](std::int32_t t, V value) {
        scatter(base + t * leg, stride, value);
      });
    });
  }
}

}  // namespace

// The AVX-512 plans have stages of their own for radices 3 and 5, whose twiddles the planner lays
// out by 64 bytes of columns: fours of doubles, eights of floats.
template <class T>
constexpr bool own_real_radices = this_variant == Variant::v1;

template <class T>
void real_first(const T* src, std::int32_t stride, T* dst, std::int32_t columns,
                std::int32_t groups, const std::uint32_t* offsets, std::int32_t radix,
                const void* table, T*) {
  if constexpr (own_real_radices<T>) {
    if (radix == 3 || radix == 5) {
      return vrx_real_radix_codelets<T>.first_fwd[radix == 5](
          src, static_cast<std::uint32_t>(stride), dst, static_cast<std::uint32_t>(columns),
          static_cast<std::uint32_t>(groups), offsets);
    }
  }
  with_radix(radix, [&]<int P>(Radix<P>) {
    first_stage<P>(src, stride, dst, columns, groups, offsets, radix, table);
  });
}

template <class T>
void real_fwd_twiddled(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                       std::int32_t groups, const T* twiddles, const void* table, T*) {
  if constexpr (own_real_radices<T>) {
    if (radix == 3 || radix == 5) {
      return vrx_real_radix_codelets<T>.twiddled_fwd[radix == 5](
          src, dst, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(groups), twiddles);
    }
  }
  with_radix(radix, [&]<int P>(Radix<P>) {
    fwd_twiddled_stage<P>(src, dst, radix, m, groups, twiddles, table);
  });
}

template <class T>
void real_inv_twiddled(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                       std::int32_t groups, const T* twiddles, const void* table, T*) {
  if constexpr (own_real_radices<T>) {
    if (radix == 3 || radix == 5) {
      return vrx_real_radix_codelets<T>.twiddled_bwd[radix == 5](
          src, dst, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(groups), twiddles);
    }
  }
  with_radix(radix, [&]<int P>(Radix<P>) {
    inv_twiddled_stage<P>(src, dst, radix, m, groups, twiddles, table);
  });
}

template <class T>
void real_last(const T* src, std::int32_t stride, T* dst, std::int32_t columns, std::int32_t groups,
               const std::uint32_t* offsets, std::int32_t radix, const void* table, T*) {
  if constexpr (own_real_radices<T>) {
    if (radix == 3 || radix == 5) {
      return vrx_real_radix_codelets<T>.last_bwd[radix == 5](
          src, static_cast<std::uint32_t>(stride), dst, static_cast<std::uint32_t>(columns),
          static_cast<std::uint32_t>(groups), offsets);
    }
  }
  with_radix(radix, [&]<int P>(Radix<P>) {
    last_stage<P>(src, stride, dst, columns, groups, offsets, radix, table);
  });
}

template void real_first(const float*, std::int32_t, float*, std::int32_t, std::int32_t,
                         const std::uint32_t*, std::int32_t, const void*, float*);
template void real_first(const double*, std::int32_t, double*, std::int32_t, std::int32_t,
                         const std::uint32_t*, std::int32_t, const void*, double*);
template void real_fwd_twiddled(const float*, float*, std::int32_t, std::int32_t, std::int32_t,
                                const float*, const void*, float*);
template void real_fwd_twiddled(const double*, double*, std::int32_t, std::int32_t, std::int32_t,
                                const double*, const void*, double*);
template void real_inv_twiddled(const float*, float*, std::int32_t, std::int32_t, std::int32_t,
                                const float*, const void*, float*);
template void real_inv_twiddled(const double*, double*, std::int32_t, std::int32_t, std::int32_t,
                                const double*, const void*, double*);
template void real_last(const float*, std::int32_t, float*, std::int32_t, std::int32_t,
                        const std::uint32_t*, std::int32_t, const void*, float*);
template void real_last(const double*, std::int32_t, double*, std::int32_t, std::int32_t,
                        const std::uint32_t*, std::int32_t, const void*, double*);

}  // namespace zor::primitives::ZOR_VARIANT
