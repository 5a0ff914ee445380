// The stages of the odd real factorised drivers (real_driver.h), on packed half spectra: a
// spectrum of odd length L holds X0, re X1, im X1, ..., re Xh, im Xh, h = (L - 1) / 2.
//
// A real radix-R butterfly forms a_j = x_j + x_{R-j} and b_j = x_j - x_{R-j}, then
// re Xk = x0 + sum cos(2 pi jk/R) a_j and im Xk = sum -sin(2 pi jk/R) b_j, the sums in ascending j
// with one multiply-add per term. Radices up to 13 take their roots as constants, the others from
// their radix table.
#include <cstdint>

#include "butterflies/roots.h"
#include "primitives/stages/extended_real.h"
#include "primitives/variant_kernels.h"
#include "service/variant.h"
#include "simd/pack.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using namespace simd;

// cos(2 pi r / R) and -sin(2 pi r / R) for any r < R.
template <class T>
struct Roots {
  Roots(std::int32_t radix, const void* table) : radix(radix) {
    switch (radix) {
      case 3: use<3>(); break;
      case 5: use<5>(); break;
      case 7: use<7>(); break;
      case 11: use<11>(); break;
      case 13: use<13>(); break;
      default: roots = static_cast<const T*>(table);
    }
  }
  template <int P>
  void use() {
    cosine = butterflies::PrimeRoots<double, P>::cosine;
    sine = butterflies::PrimeRoots<double, P>::sine;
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

// The SSE4.2 single kernels of radices up to 13 add the start value after the sums over j.
template <class T>
constexpr bool start_added_last = sizeof(T) == 4 && this_variant == Variant::v4;

template <class T>
bool start_last(const Roots<T>& roots) {
  return start_added_last<T> && roots.radix <= 13;
}

// start + the terms, the start first or, where the variant says, last.
template <class T>
struct Sum {
  Sum(T start, bool last) : value(last ? T(0) : start), start(start), last(last) {}
  template <class Term>
  void add(Term term) {
    value = first && last ? rounded(term) : term + value;
    first = false;
  }
  void add_value(T term) {
    value = first && last ? L<T>{term} : value + L<T>{term};
    first = false;
  }
  T result() const { return last ? (first ? start : (value + L<T>{start})[0]) : value[0]; }

  L<T> value;
  T start;
  bool last;
  bool first = true;
};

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
// `put(index, value)` with the perm positions 0, 2k - 1 and 2k of a length R.
template <class T, class Put>
void forward_butterfly(const Roots<T>& roots, const T* x, T* pairs, Put put) {
  const std::int32_t R = roots.radix, h = (R - 1) / 2;
  const bool last = start_last(roots);
  Sum<T> total(x[0], last);
  for (std::int32_t j = 1; j <= h; ++j) {
    pairs[2 * (j - 1)] = x[j] + x[R - j];
    pairs[2 * (j - 1) + 1] = x[j] - x[R - j];
    total.add_value(pairs[2 * (j - 1)]);
  }
  put(0, total.result());
  for (std::int32_t k = 1; k <= h; ++k) {
    Walk walk(k, R);
    Sum<T> re(x[0], last);
    L<T> im{};
    for (std::int32_t j = 1; j <= h; ++j) {
      const std::int32_t r = walk.next();
      re.add(L<T>{roots.cos(r)} * L<T>{pairs[2 * (j - 1)]});
      const auto term = L<T>{roots.minus_sin(r)} * L<T>{pairs[2 * (j - 1) + 1]};
      im = j == 1 ? rounded(term) : term + im;
    }
    put(2 * k - 1, re.result());
    put(2 * k, im[0]);
  }
}

// The inverse real butterfly of X0 and the pairs (2 re Xk, 2 im Xk) into x[0 ... R-1].
template <class T, class Put>
void inverse_butterfly(const Roots<T>& roots, T x0, const T* doubled, Put put) {
  const std::int32_t R = roots.radix, h = (R - 1) / 2;
  T total = x0;
  for (std::int32_t k = 1; k <= h; ++k) total = total + doubled[2 * (k - 1)];
  put(0, total);
  for (std::int32_t j = 1; j <= h; ++j) {
    Walk walk(j, R);
    L<T> p{x0}, q{};
    for (std::int32_t k = 1; k <= h; ++k) {
      const std::int32_t r = walk.next();
      p = L<T>{roots.cos(r)} * L<T>{doubled[2 * (k - 1)]} + p;
      const auto term = L<T>{roots.minus_sin(r)} * L<T>{doubled[2 * (k - 1) + 1]};
      q = k == 1 ? rounded(term) : term + q;
    }
    put(j, (p + q)[0]);
    put(R - j, (p - q)[0]);
  }
}

// The complex sums of a column pair: A_k = y0 + sum cos S_j, B_k = sum -sin D_j over the records
// (re S, im S, re D, im D), j = 1 ... h.
template <class T>
void pair_sums(const Roots<T>& roots, std::int32_t k, T y0re, T y0im, const T* records, T* a, T* b,
               bool last) {
  const std::int32_t h = (roots.radix - 1) / 2;
  Walk walk(k, roots.radix);
  Sum<T> are(y0re, last), aim(y0im, last);
  L<T> bre{}, bim{};
  for (std::int32_t j = 1; j <= h; ++j) {
    const std::int32_t r = walk.next();
    const L<T> c{roots.cos(r)}, s{roots.minus_sin(r)};
    const T* record = records + 4 * (j - 1);
    are.add(c * L<T>{record[0]});
    aim.add(c * L<T>{record[1]});
    bre = j == 1 ? rounded(s * L<T>{record[2]}) : s * L<T>{record[2]} + bre;
    bim = j == 1 ? rounded(s * L<T>{record[3]}) : s * L<T>{record[3]} + bim;
  }
  a[0] = are.result(), a[1] = aim.result(), b[0] = bre[0], b[1] = bim[0];
}

// The twiddle of leg t, column c of a stage: rows 1 ... R-1 per column for the radices up to 13,
// rows 0 ... R-1 above.
template <class T>
const T* stage_twiddle(const T* twiddles, std::int32_t radix, std::int32_t c, std::int32_t t) {
  return radix > 13 ? twiddles + 2 * (std::ptrdiff_t{radix} * c + t)
                    : twiddles + 2 * (std::ptrdiff_t{radix - 1} * c + t - 1);
}

}  // namespace

// The AVX-512 double plans have stages of their own for radices 3 and 5, whose twiddles the
// planner lays out in fours of columns.
template <class T>
constexpr bool own_real_radices = this_variant == Variant::v1 && sizeof(T) == 8;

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
  const Roots<T> roots(radix, table);
  Records<T> records(roots, scratch);
  scratch = records.at;
  T x[vrx_real_radix_limit];
  for (std::int32_t g = 0; g < groups; ++g) {
    for (std::int32_t e = 0; e < columns; ++e) {
      const T* base = src + offsets[g] + std::ptrdiff_t{e} * stride;
      for (std::int32_t j = 0; j < radix; ++j) x[j] = base[std::ptrdiff_t{j} * columns * stride];
      T* out = dst + (std::ptrdiff_t{g} * columns + e) * radix;
      forward_butterfly(roots, x, scratch, [&](std::int32_t at, T value) { out[at] = value; });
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
  const Roots<T> roots(radix, table);
  Records<T> records(roots, scratch);
  scratch = records.at;
  const std::int32_t h = (radix - 1) / 2;
  T x[vrx_real_radix_limit];
  for (std::int32_t b = 0; b < groups; ++b) {
    const T* in = src + std::ptrdiff_t{b} * radix * m;
    T* out = dst + std::ptrdiff_t{b} * radix * m;
    for (std::int32_t j = 0; j < radix; ++j) x[j] = in[std::ptrdiff_t{j} * m];
    forward_butterfly(roots, x, scratch, [&](std::int32_t at, T value) {
      out[at == 0 ? 0 : at % 2 ? (at + 1) * m - 1 : at * m] = value;
    });
    for (std::int32_t c = 1; c <= (m - 1) / 2; ++c) {
      const T y0re = in[2 * c - 1], y0im = in[2 * c];
      T y[2 * vrx_real_radix_limit];
      for (std::int32_t j = 1; j < radix; ++j) {
        const T xre = in[std::ptrdiff_t{j} * m + 2 * c - 1],
                xim = in[std::ptrdiff_t{j} * m + 2 * c];
        const T* w = stage_twiddle(twiddles, radix, c, j);
        y[2 * j] = rounded(L<T>{w[0]} * L<T>{xre})[0] - rounded(L<T>{w[1]} * L<T>{xim})[0];
        y[2 * j + 1] = rounded(L<T>{w[0]} * L<T>{xim})[0] + rounded(L<T>{w[1]} * L<T>{xre})[0];
      }
      const bool last = start_last(roots);
      Sum<T> legs_re(y0re, last), legs_im(y0im, last);
      for (std::int32_t j = 1; j <= h; ++j) {
        T* record = scratch + 4 * (j - 1);
        record[0] = y[2 * j] + y[2 * (radix - j)];
        record[1] = y[2 * j + 1] + y[2 * (radix - j) + 1];
        record[2] = y[2 * j] - y[2 * (radix - j)];
        record[3] = y[2 * j + 1] - y[2 * (radix - j) + 1];
        legs_re.add_value(record[0]);
        legs_im.add_value(record[1]);
      }
      out[2 * c - 1] = legs_re.result();
      out[2 * c] = legs_im.result();
      for (std::int32_t k = 1; k <= h; ++k) {
        T a[2], bsum[2];
        pair_sums(roots, k, y0re, y0im, scratch, a, bsum, last);
        const std::ptrdiff_t up = 2 * std::ptrdiff_t{k} * m + 2 * c,
                             down = 2 * std::ptrdiff_t{k} * m - 2 * c;
        out[up - 1] = a[0] - bsum[1];
        out[up] = a[1] + bsum[0];
        out[down - 1] = a[0] + bsum[1];
        out[down] = bsum[0] - a[1];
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
  const Roots<T> roots(radix, table);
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
        pair_sums(roots, j, x0re, x0im, scratch, a, bsum, false);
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
  const Roots<T> roots(radix, table);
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
