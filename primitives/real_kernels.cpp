// The stages of the odd real factorised drivers (real_driver.h), on packed half spectra: a
// spectrum of odd length L holds X0, re X1, im X1, ..., re Xh, im Xh, h = (L - 1) / 2.
//
// A real radix-R butterfly forms a_j = x_j + x_{R-j} and b_j = x_j - x_{R-j}, then
// re Xk = x0 + sum cos(2 pi jk/R) a_j and im Xk = sum -sin(2 pi jk/R) b_j, the sums in ascending j;
// where each variant puts x0 and how its products round is RealOrders. Radices up to 13 take their
// roots as constants, the others from their radix table.
#include <cstdint>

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

// The pair records of one column, four values per pair of legs. The work size counts scratch for
// the radices with a table only, so those up to 13 keep their records here.
template <class T>
struct Records {
  Records(const Roots<T>& roots, T* scratch) : at(roots.roots ? scratch : own) {}
  T own[4 * 6];
  T* at;
};

template <class T>
using L = Lane<T>;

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

// A sum of products or of values: from its start, or from its first term, rounded or, with
// `pair`, fused into its addition to the second term, rounded.
template <class T>
class Sum {
 public:
  Sum(T start, Start where, bool pair = false)
      : value_(start), start_(start), where_(where), pair_(pair) {}

  void add(simd::Product<L<T>> term) {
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
  void add_value(T term) {
    value_ = where_ != Start::first && !begun_ ? L<T>{term} : value_ + L<T>{term};
    begun_ = true;
  }
  T result() const {
    const L<T> terms = holding_ ? rounded(held_) : begun_ ? value_ : L<T>{};
    switch (where_) {
      case Start::first: return value_[0];
      case Start::last: return begun_ ? (terms + L<T>{start_})[0] : start_;
      case Start::none: return terms[0];
    }
    return T(0);
  }

 private:
  L<T> value_;
  simd::Product<L<T>> held_{};
  T start_;
  Start where_;
  bool pair_;
  bool begun_ = false;
  bool holding_ = false;
};

// start + terms[0] + terms[step] + ... over `count` terms, in `lanes` partial sums from (start, 0,
// ...) while whole rounds of lanes remain, combined as (0 + 2) + (1 + 3), then one by one.
template <class T>
T zero_frequency_sum(T start, const T* terms, std::ptrdiff_t step, std::int32_t count, int lanes) {
  T total = start;
  std::int32_t j = 0;
  if (lanes > 1 && count >= lanes) {
    T part[4] = {start, T(0), T(0), T(0)};
    for (; j + lanes <= count; j += lanes) {
      for (int l = 0; l < lanes; ++l) part[l] = part[l] + terms[(j + l) * step];
    }
    total = lanes == 4 ? (part[0] + part[2]) + (part[1] + part[3]) : part[0] + part[1];
  }
  for (; j < count; ++j) total = total + terms[j * step];
  return total;
}

// Where the sums of a radix take their start value, and how a sine sum starts.
template <class T>
Start start_of(std::int32_t radix, bool start_last) {
  return start_last && radix <= 13 ? Start::last : Start::first;
}
template <class T>
Sum<T> sine_sum(std::int32_t radix, bool inverse) {
  constexpr RealOrders orders = real_orders<T>;
  const bool from_zero = inverse ? orders.inverse_sines_from_zero : orders.sines_from_zero;
  return from_zero && radix > 13 ? Sum<T>(T(0), Start::first)
                                 : Sum<T>(T(0), Start::none, orders.first_pair_fused);
}

// r = j k mod R, walked by adding k.
struct Walk {
  std::int32_t k, radix, r;
  Walk(std::int32_t k, std::int32_t radix) : k(k), radix(radix), r(k) {}
  std::int32_t next() {
    const std::int32_t at = r;
    r += k;
    if (r >= radix) r -= radix;
    return at;
  }
};

// The forward real butterfly of x[0 ... R-1] into X0 and the pairs (re Xk, im Xk), stored by
// `put(index, value)` with the perm positions 0, 2k - 1 and 2k of a length R; the start x0 where
// `where` says.
template <class T, class Put>
void forward_butterfly(const Roots<T>& roots, const T* x, T* pairs, Start where, Put put) {
  constexpr RealOrders orders = real_orders<T>;
  const std::int32_t R = roots.radix, h = (R - 1) / 2;
  for (std::int32_t j = 1; j <= h; ++j) {
    pairs[2 * (j - 1)] = x[j] + x[R - j];
    pairs[2 * (j - 1) + 1] = x[j] - x[R - j];
  }
  if (R > 13) {
    put(0, zero_frequency_sum(x[0], pairs, 2, h, orders.zero_lanes));
  } else {
    Sum<T> total(x[0], where);
    for (std::int32_t j = 1; j <= h; ++j) total.add_value(pairs[2 * (j - 1)]);
    put(0, total.result());
  }
  for (std::int32_t k = 1; k <= h; ++k) {
    Walk walk(k, R);
    Sum<T> re(x[0], where, orders.first_pair_fused);
    Sum<T> im = sine_sum<T>(R, false);
    for (std::int32_t j = 1; j <= h; ++j) {
      const std::int32_t r = walk.next();
      re.add(L<T>{roots.cos(r)} * L<T>{pairs[2 * (j - 1)]});
      im.add(L<T>{roots.minus_sin(r)} * L<T>{pairs[2 * (j - 1) + 1]});
    }
    put(2 * k - 1, re.result());
    put(2 * k, im.result());
  }
}

// The inverse real butterfly of X0 and the pairs (2 re Xk, 2 im Xk) into x[0 ... R-1].
template <class T, class Put>
void inverse_butterfly(const Roots<T>& roots, T x0, const T* doubled, Put put) {
  constexpr RealOrders orders = real_orders<T>;
  const std::int32_t R = roots.radix, h = (R - 1) / 2;
  const Start where = start_of<T>(R, orders.inverse_start_last);
  Sum<T> total(x0, where);
  for (std::int32_t k = 1; k <= h; ++k) total.add_value(doubled[2 * (k - 1)]);
  put(0, total.result());
  for (std::int32_t j = 1; j <= h; ++j) {
    Walk walk(j, R);
    Sum<T> p(x0, where, orders.first_pair_fused);
    Sum<T> q = sine_sum<T>(R, true);
    for (std::int32_t k = 1; k <= h; ++k) {
      const std::int32_t r = walk.next();
      p.add(L<T>{roots.cos(r)} * L<T>{doubled[2 * (k - 1)]});
      q.add(L<T>{roots.minus_sin(r)} * L<T>{doubled[2 * (k - 1) + 1]});
    }
    const T cosines = p.result(), sines = q.result();
    put(j, cosines + sines);
    put(R - j, cosines - sines);
  }
}

// The complex sums of a column pair: A_k = y0 + sum cos S_j, B_k = sum -sin D_j over the records
// (re S, im S, re D, im D), j = 1 ... h.
template <class T>
void pair_sums(const Roots<T>& roots, std::int32_t k, T y0re, T y0im, const T* records, T* a, T* b,
               Start where, bool inverse) {
  constexpr RealOrders orders = real_orders<T>;
  const std::int32_t h = (roots.radix - 1) / 2;
  Walk walk(k, roots.radix);
  Sum<T> are(y0re, where, orders.first_pair_fused), aim(y0im, where, orders.first_pair_fused);
  Sum<T> bre = sine_sum<T>(roots.radix, inverse), bim = sine_sum<T>(roots.radix, inverse);
  for (std::int32_t j = 1; j <= h; ++j) {
    const std::int32_t r = walk.next();
    const L<T> c{roots.cos(r)}, s{roots.minus_sin(r)};
    const T* record = records + 4 * (j - 1);
    are.add(c * L<T>{record[0]});
    aim.add(c * L<T>{record[1]});
    bre.add(s * L<T>{record[2]});
    bim.add(s * L<T>{record[3]});
  }
  a[0] = are.result(), a[1] = aim.result(), b[0] = bre.result(), b[1] = bim.result();
}

// The twiddle of leg t, column c of a stage: rows 1 ... R-1 per column for the radices up to 13,
// rows 0 ... R-1 above.
template <class T>
const T* stage_twiddle(const T* twiddles, std::int32_t radix, std::int32_t c, std::int32_t t) {
  return radix > 13 ? twiddles + 2 * (std::ptrdiff_t{radix} * c + t)
                    : twiddles + 2 * (std::ptrdiff_t{radix - 1} * c + t - 1);
}

}  // namespace

// The AVX-512 plans have stages of their own for radices 3 and 5, whose twiddles the planner lays
// out by 64 bytes of columns: fours of doubles, eights of floats.
template <class T>
constexpr bool own_real_radices = this_variant == Variant::v1;

template <class T>
void real_first(const T* src, std::int32_t stride, T* dst, std::int32_t columns,
                std::int32_t groups, const std::uint32_t* offsets, std::int32_t radix,
                const void* table, T* scratch) {
  if constexpr (own_real_radices<T>) {
    if (radix == 3 || radix == 5) {
      return vrx_real_radix_codelets<T>.first_fwd[radix == 5](
          src, static_cast<std::uint32_t>(stride), dst, static_cast<std::uint32_t>(columns),
          static_cast<std::uint32_t>(groups), offsets);
    }
  }
  constexpr NearestKernels nearest = nearest_kernels<T>;
  const Roots<T> roots(radix, table, radix <= 7 ? nearest.first_small : nearest.first_large);
  Records<T> records(roots, scratch);
  scratch = records.at;
  const Start first_start = start_of<T>(radix, real_orders<T>.first_start_last);
  T x[vrx_real_radix_limit];
  for (std::int32_t g = 0; g < groups; ++g) {
    for (std::int32_t e = 0; e < columns; ++e) {
      const T* base = src + offsets[g] + std::ptrdiff_t{e} * stride;
      for (std::int32_t j = 0; j < radix; ++j) x[j] = base[std::ptrdiff_t{j} * columns * stride];
      T* out = dst + (std::ptrdiff_t{g} * columns + e) * radix;
      forward_butterfly(roots, x, scratch, first_start,
                        [&](std::int32_t at, T value) { out[at] = value; });
    }
  }
}

template <class T>
void real_fwd_twiddled(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                       std::int32_t groups, const T* twiddles, const void* table, T* scratch) {
  if constexpr (own_real_radices<T>) {
    if (radix == 3 || radix == 5) {
      return vrx_real_radix_codelets<T>.twiddled_fwd[radix == 5](
          src, dst, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(groups), twiddles);
    }
  }
  const Roots<T> roots(radix, table, nearest_kernels<T>.forward);
  Records<T> records(roots, scratch);
  scratch = records.at;
  constexpr RealOrders orders = real_orders<T>;
  const Start columns_start = start_of<T>(radix, orders.columns_start_last);
  const std::int32_t h = (radix - 1) / 2;
  T x[vrx_real_radix_limit];
  for (std::int32_t b = 0; b < groups; ++b) {
    const T* in = src + std::ptrdiff_t{b} * radix * m;
    T* out = dst + std::ptrdiff_t{b} * radix * m;
    for (std::int32_t j = 0; j < radix; ++j) x[j] = in[std::ptrdiff_t{j} * m];
    forward_butterfly(roots, x, scratch, Start::first, [&](std::int32_t at, T value) {
      out[at == 0 ? 0 : at % 2 ? (at + 1) * m - 1 : at * m] = value;
    });
    for (std::int32_t c = 1; c <= (m - 1) / 2; ++c) {
      const T y0re = in[2 * c - 1], y0im = in[2 * c];
      T y[2 * vrx_real_radix_limit];
      for (std::int32_t j = 1; j < radix; ++j) {
        const T xre = in[std::ptrdiff_t{j} * m + 2 * c - 1],
                xim = in[std::ptrdiff_t{j} * m + 2 * c];
        const T* w = stage_twiddle(twiddles, radix, c, j);
        const L<T> wr{w[0]}, wi{w[1]}, zr{xre}, zi{xim};
        if constexpr (orders.fused_twiddles) {
          y[2 * j] = (wr * zr - rounded(wi * zi))[0];
          y[2 * j + 1] = (wr * zi + rounded(wi * zr))[0];
        } else {
          y[2 * j] = (rounded(wr * zr) - rounded(wi * zi))[0];
          y[2 * j + 1] = (rounded(wr * zi) + rounded(wi * zr))[0];
        }
      }
      for (std::int32_t j = 1; j <= h; ++j) {
        T* record = scratch + 4 * (j - 1);
        record[0] = y[2 * j] + y[2 * (radix - j)];
        record[1] = y[2 * j + 1] + y[2 * (radix - j) + 1];
        record[2] = y[2 * j] - y[2 * (radix - j)];
        record[3] = y[2 * j + 1] - y[2 * (radix - j) + 1];
      }
      if (radix > 13) {
        out[2 * c - 1] = zero_frequency_sum(y0re, scratch, 4, h, orders.zero_lanes);
        out[2 * c] = zero_frequency_sum(y0im, scratch + 1, 4, h, orders.zero_lanes);
      } else {
        Sum<T> legs_re(y0re, columns_start), legs_im(y0im, columns_start);
        for (std::int32_t j = 1; j <= h; ++j) {
          legs_re.add_value(scratch[4 * (j - 1)]);
          legs_im.add_value(scratch[4 * (j - 1) + 1]);
        }
        out[2 * c - 1] = legs_re.result();
        out[2 * c] = legs_im.result();
      }
      for (std::int32_t k = 1; k <= h; ++k) {
        T a[2], bsum[2];
        pair_sums(roots, k, y0re, y0im, scratch, a, bsum, columns_start, false);
        const std::ptrdiff_t up = 2 * std::ptrdiff_t{k} * m + 2 * c,
                             down = 2 * std::ptrdiff_t{k} * m - 2 * c;
        if (orders.fused_pair_outputs && h == 1) {
          const L<T> s{roots.minus_sin(1)}, dre{scratch[2]}, dim{scratch[3]};
          out[up - 1] = (L<T>{a[0]} - s * dim)[0];
          out[up] = (L<T>{a[1]} + s * dre)[0];
          out[down - 1] = (L<T>{a[0]} + s * dim)[0];
          out[down] = (s * dre - L<T>{a[1]})[0];
          continue;
        }
        out[up - 1] = a[0] - bsum[1];
        out[up] = a[1] + bsum[0];
        out[down - 1] = a[0] + bsum[1];
        if (orders.fused_mirror && h == 1) {
          out[down] = (L<T>{roots.minus_sin(1)} * L<T>{scratch[2]} - L<T>{a[1]})[0];
        } else {
          out[down] = bsum[0] - a[1];
        }
      }
    }
  }
}

template <class T>
void real_inv_twiddled(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                       std::int32_t groups, const T* twiddles, const void* table, T* scratch) {
  if constexpr (own_real_radices<T>) {
    if (radix == 3 || radix == 5) {
      return vrx_real_radix_codelets<T>.twiddled_bwd[radix == 5](
          src, dst, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(groups), twiddles);
    }
  }
  const Roots<T> roots(radix, table, nearest_kernels<T>.inverse);
  Records<T> records(roots, scratch);
  scratch = records.at;
  const std::int32_t h = (radix - 1) / 2;
  for (std::int32_t b = 0; b < groups; ++b) {
    const T* in = src + std::ptrdiff_t{b} * radix * m;
    T* out = dst + std::ptrdiff_t{b} * radix * m;
    for (std::int32_t k = 1; k <= h; ++k) {
      scratch[2 * (k - 1)] = in[2 * std::ptrdiff_t{k} * m - 1] + in[2 * std::ptrdiff_t{k} * m - 1];
      scratch[2 * (k - 1) + 1] = in[2 * std::ptrdiff_t{k} * m] + in[2 * std::ptrdiff_t{k} * m];
    }
    inverse_butterfly(roots, in[0], scratch,
                      [&](std::int32_t j, T value) { out[std::ptrdiff_t{j} * m] = value; });
    for (std::int32_t c = 1; c <= (m - 1) / 2; ++c) {
      const T x0re = in[2 * c - 1], x0im = in[2 * c];
      T legs_re = x0re, legs_im = x0im;
      for (std::int32_t k = 1; k <= h; ++k) {
        const std::ptrdiff_t up = 2 * std::ptrdiff_t{k} * m + 2 * c,
                             down = 2 * std::ptrdiff_t{k} * m - 2 * c;
        const T pre = in[up - 1], pim = in[up], qre = in[down - 1], qim = in[down];
        T* record = scratch + 4 * (k - 1);
        record[0] = pre + qre;
        record[1] = pim - qim;
        record[2] = pre - qre;
        record[3] = pim + qim;
        legs_re = legs_re + record[0];
        legs_im = legs_im + record[1];
      }
      out[2 * c - 1] = legs_re;
      out[2 * c] = legs_im;
      for (std::int32_t j = 1; j <= h; ++j) {
        T a[2], bsum[2];
        pair_sums(roots, j, x0re, x0im, scratch, a, bsum, Start::first, true);
        const T z[2][2] = {{a[0] + bsum[1], a[1] - bsum[0]}, {a[0] - bsum[1], a[1] + bsum[0]}};
        for (int side = 0; side < 2; ++side) {
          const std::int32_t leg = side ? radix - j : j;
          const T* w = stage_twiddle(twiddles, radix, c, leg);
          const L<T> wr{w[0]}, wi{w[1]}, zr{z[side][0]}, zi{z[side][1]};
          T* to = out + std::ptrdiff_t{leg} * m + 2 * c;
          to[-1] = (wr * zr + rounded(wi * zi))[0];
          to[0] = (wr * zi - rounded(wi * zr))[0];
        }
      }
    }
  }
}

template <class T>
void real_last(const T* src, std::int32_t stride, T* dst, std::int32_t columns, std::int32_t groups,
               const std::uint32_t* offsets, std::int32_t radix, const void* table, T* scratch) {
  if constexpr (own_real_radices<T>) {
    if (radix == 3 || radix == 5) {
      return vrx_real_radix_codelets<T>.last_bwd[radix == 5](
          src, static_cast<std::uint32_t>(stride), dst, static_cast<std::uint32_t>(columns),
          static_cast<std::uint32_t>(groups), offsets);
    }
  }
  constexpr NearestKernels nearest = nearest_kernels<T>;
  const Roots<T> roots(radix, table, radix <= 7 ? nearest.last_small : nearest.last_large);
  Records<T> records(roots, scratch);
  scratch = records.at;
  const std::int32_t h = (radix - 1) / 2;
  for (std::int32_t g = 0; g < groups; ++g) {
    for (std::int32_t c = 0; c < columns; ++c) {
      const T* in = src + (std::ptrdiff_t{g} * columns + c) * radix;
      for (std::int32_t k = 1; k <= h; ++k) {
        scratch[2 * (k - 1)] = in[2 * k - 1] + in[2 * k - 1];
        scratch[2 * (k - 1) + 1] = in[2 * k] + in[2 * k];
      }
      T* base = dst + offsets[g] + std::ptrdiff_t{c} * stride;
      inverse_butterfly(roots, in[0], scratch, [&](std::int32_t t, T value) {
        base[std::ptrdiff_t{t} * columns * stride] = value;
      });
    }
  }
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
