/*
 * Evaluates Fourier stages by direct summation in long double and offers them through the same
 * kernel table that the drivers use. Inputs are loaded from split, interleaved or grouped storage,
 * multiplied by twiddles where the stage has them, passed through dft, and rounded to T when
 * stored. first_columns and twiddled_block do this work; Own and Generic only adapt them to the
 * two families of signatures, and reference_stage_kernels fills the table. Nothing is scaled, and
 * there is no shared state.
 */
#include "tests/primitives/stage_reference.h"

#include <complex>
#include <numbers>
#include <vector>

namespace zor::test {
namespace {

using namespace primitives;
using Value = std::complex<long double>;

// Columns grouped by two (double) or four (single) in the work layout of a column count.
template <class T>
constexpr int group = sizeof(T) == 8 ? 2 : 4;

// Decides the layout of a whole work array: a count that is not a multiple of the group makes all
// of it interleaved, not just the columns left over.
template <class T>
bool grouped(std::int32_t columns) {
  return columns % group<T> == 0;
}

// Grouped data holds a group of real parts, then the same group's imaginary parts. In single
// precision q = 5 has its real part at 2 * 4 * 1 + 1 = 9 and its imaginary part at 13;
// interleaved, they are at 10 and 11.
template <class T>
std::ptrdiff_t real_slot(std::ptrdiff_t q, bool is_grouped) {
  return is_grouped ? 2 * group<T> * (q / group<T>)+q % group<T> : 2 * q;
}

template <class T>
std::ptrdiff_t imaginary_slot(std::ptrdiff_t q, bool is_grouped) {
  return real_slot<T>(q, is_grouped) + (is_grouped ? group<T> : 1);
}

template <class T>
Value load(const T* values, std::ptrdiff_t q, bool is_grouped) {
  return {values[real_slot<T>(q, is_grouped)], values[imaginary_slot<T>(q, is_grouped)]};
}

template <class T>
void store(T* values, std::ptrdiff_t q, bool is_grouped, Value value) {
  values[real_slot<T>(q, is_grouped)] = static_cast<T>(value.real());
  values[imaginary_slot<T>(q, is_grouped)] = static_cast<T>(value.imag());
}

// Direction 0 takes the negative exponent and any other value the positive one. The result is
// unscaled, so forward then backward multiplies by n.
std::vector<Value> dft(const std::vector<Value>& x, int direction) {
  const auto n = static_cast<long long>(x.size());
  std::vector<Value> y(n);
  const long double sign = direction == 0 ? -1 : 1;
  for (long long k = 0; k < n; ++k) {
    for (long long j = 0; j < n; ++j) {
      // The exponent is reduced modulo n first, which keeps the angle within one turn and avoids
      // losing accuracy to a large argument.
      y[k] += x[j] * std::polar(1.0L, sign * 2 * std::numbers::pi_v<long double> * (j * k % n) / n);
    }
  }
  return y;
}

// The stage's twiddle W(t, j), conjugated backward, from the layout that the plan builder writes.
template <class T>
Value twiddle(const T* table, std::int32_t radix, std::int32_t m, int t, int j, int direction) {
  // Up to radix 13 the table has no row for t = 0, whose twiddles are 1; above that, row 0 is
  // stored and read like the others.
  if (t == 0 && radix <= 13) return 1;
  const int first_row = radix > 13 ? 0 : 1;
  VrxTwiddleLayout layout;
  if constexpr (sizeof(T) == 8) {
    layout = m % 2 == 0 ? VrxTwiddleLayout::column_pairs : VrxTwiddleLayout::columns;
  } else {
    // The order of the tests matters: m = 8 gives quads for any radix, m = 6 gives columns for
    // radix 14 but pair values for radix 7, and m = 5 with radix 7 gives odd pairs.
    layout = m % 4 == 0   ? VrxTwiddleLayout::column_quads
             : radix > 13 ? VrxTwiddleLayout::columns
             : m % 2 == 0 ? VrxTwiddleLayout::pair_values
                          : VrxTwiddleLayout::odd_pairs;
  }
  // The odd single layout leaves out column 0, whose twiddles are 1.
  if (j == 0 && layout == VrxTwiddleLayout::odd_pairs) return 1;
  const VrxTwiddleSlot slot = twiddle_slot(layout, radix - first_row, first_row, t, j);
  const Value w{table[slot.re], table[slot.im]};
  // The table holds forward roots only, so backward stages conjugate them.
  return direction == 0 ? w : std::conj(w);
}

template <class T>
void first_columns(const T* re, const T* im, std::int32_t stride, T* work, std::int32_t radix,
                   std::int32_t columns, int direction) {
  // Each column's outputs are written next to each other, so the radix, not the number of columns,
  // is the column count of the layout the next stage reads.
  const bool is_grouped = grouped<T>(radix);
  for (std::int32_t v = 0; v < columns; ++v) {
    std::vector<Value> x(radix);
    for (int t = 0; t < radix; ++t) {
      // Inputs of one column lie `columns` strides apart: with stride 2 and 3 columns, input t = 2
      // of column v = 1 is at 2 * (1 + 6) = 14.
      const std::ptrdiff_t at = std::ptrdiff_t{stride} * (v + columns * t);
      // A null `im` marks interleaved input, where the position counts complex values and is
      // therefore doubled.
      x[t] = im ? Value{re[at], im[at]} : Value{re[2 * at], re[2 * at + 1]};
    }
    const std::vector<Value> y = dft(x, direction);
    for (int q = 0; q < radix; ++q) store(work, std::ptrdiff_t{v} * radix + q, is_grouped, y[q]);
  }
}

// One block of radix r over m columns; `to` stores output value q.
template <class T, class Store>
void twiddled_block(const T* in, std::int32_t radix, std::int32_t m, const T* table, int direction,
                    Store to) {
  const bool is_grouped = grouped<T>(m);
  // All columns are computed before any is stored, so `in` and `out` may be the same array.
  std::vector<std::vector<Value>> outputs;
  for (std::int32_t j = 0; j < m; ++j) {
    std::vector<Value> y(radix);
    for (int t = 0; t < radix; ++t) {
      y[t] = load(in, std::ptrdiff_t{t} * m + j, is_grouped) *
             twiddle(table, radix, m, t, j, direction);
    }
    outputs.push_back(dft(y, direction));
  }
  for (std::int32_t j = 0; j < m; ++j) {
    for (int d = 0; d < radix; ++d) to(std::ptrdiff_t{d} * m + j, outputs[j][d]);
  }
}

// Kernels with the radix fixed at compile time, which loop over entries or blocks themselves.
template <class T, int Direction, int Radix>
struct Own {
  static void first(const T* src, std::int32_t stride, T* work, std::int32_t columns,
                    std::int32_t count, const std::uint32_t* gather) {
    for (std::int32_t e = 0; e < count; ++e) {
      // The gather offsets count complex values, hence the factor 2 here but not for the separate
      // arrays of split_first. Each entry fills 2 * columns * Radix scalars of work.
      first_columns<T>(src + 2 * std::ptrdiff_t{gather[e]}, nullptr, stride,
                       work + 2 * std::ptrdiff_t{e} * columns * Radix, Radix, columns, Direction);
    }
  }
  static void split_first(const T* re, const T* im, std::int32_t stride, T* work,
                          std::int32_t columns, std::int32_t count, const std::uint32_t* gather) {
    for (std::int32_t e = 0; e < count; ++e) {
      first_columns<T>(re + gather[e], im + gather[e], stride,
                       work + 2 * std::ptrdiff_t{e} * columns * Radix, Radix, columns, Direction);
    }
  }
  static void twiddled(const T* in, T* out, std::int32_t m, std::int32_t count, const T* twiddles) {
    // A count of 0 means one final block, stored interleaved even where m would be grouped. A
    // negative count runs no block and writes nothing.
    const bool last = count == 0;
    for (std::int32_t b = 0; b < (last ? 1 : count); ++b) {
      // Blocks follow each other without gaps, and all of them use the same twiddles.
      const std::ptrdiff_t base = 2 * std::ptrdiff_t{b} * Radix * m;
      twiddled_block(in + base, Radix, m, twiddles, Direction, [&](std::ptrdiff_t q, Value v) {
        store(out + base, q, !last && grouped<T>(m), v);
      });
    }
  }
  static void split_last(const T* work, T* re, T* im, std::int32_t m, const T* twiddles) {
    twiddled_block(work, Radix, m, twiddles, Direction, [&](std::ptrdiff_t q, Value v) {
      re[q] = static_cast<T>(v.real());
      im[q] = static_cast<T>(v.imag());
    });
  }
};

// Kernels with the radix given at run time, handling a single entry or block per call. They ignore
// the radix table and scratch arguments, and the twiddled stage keeps the work layout, having no
// interleaved final form.
template <class T, int Direction>
struct Generic {
  static void first(const T* src, std::int32_t stride, T* work, std::int32_t radix,
                    std::int32_t columns, const void*, T*) {
    first_columns<T>(src, nullptr, stride, work, radix, columns, Direction);
  }
  static void split_first(const T* re, const T* im, std::int32_t stride, T* work,
                          std::int32_t radix, std::int32_t columns, const void*, T*) {
    first_columns<T>(re, im, stride, work, radix, columns, Direction);
  }
  static void twiddled(const T* in, T* out, std::int32_t radix, std::int32_t m, const void*,
                       const T* twiddles, T*) {
    twiddled_block(in, radix, m, twiddles, Direction,
                   [&](std::ptrdiff_t q, Value v) { store(out, q, grouped<T>(m), v); });
  }
  static void split_last(const T* work, T* re, T* im, std::int32_t radix, std::int32_t m,
                         const void*, const T* twiddles, T*) {
    twiddled_block(work, radix, m, twiddles, Direction, [&](std::ptrdiff_t q, Value v) {
      re[q] = static_cast<T>(v.real());
      im[q] = static_cast<T>(v.imag());
    });
  }
};

// The sequence starts at 0, so each radix is its own index into the table.
template <class T, int Direction, int... Radix>
void unrolled_radices(VrxStageKernels<T>& kernels, std::integer_sequence<int, Radix...>) {
  ((kernels.first[Direction][Radix] = Own<T, Direction, Radix>::first,
    kernels.split_first[Direction][Radix] = Own<T, Direction, Radix>::split_first,
    kernels.twiddled[Direction][Radix] = Own<T, Direction, Radix>::twiddled,
    kernels.split_last[Direction][Radix] = Own<T, Direction, Radix>::split_last),
   ...);
}

}  // namespace

template <class T>
VrxStageKernels<T> reference_stage_kernels(bool own) {
  // Without `own`, the entries for single radices stay null and only the generic ones are set.
  VrxStageKernels<T> kernels{};
  if (own) {
    unrolled_radices<T, 0>(kernels, std::make_integer_sequence<int, vrx_own_radices>{});
    unrolled_radices<T, 1>(kernels, std::make_integer_sequence<int, vrx_own_radices>{});
  }
  // The direction is a template argument of the kernels, so the loop variable has to select
  // between two instances.
  for (int direction : {0, 1}) {
    kernels.generic_first[direction] = direction ? Generic<T, 1>::first : Generic<T, 0>::first;
    kernels.generic_split_first[direction] =
        direction ? Generic<T, 1>::split_first : Generic<T, 0>::split_first;
    kernels.generic_twiddled[direction] =
        direction ? Generic<T, 1>::twiddled : Generic<T, 0>::twiddled;
    kernels.generic_split_last[direction] =
        direction ? Generic<T, 1>::split_last : Generic<T, 0>::split_last;
  }
  return kernels;
}

// The template is defined in this source file, so other files can link only against the precisions
// instantiated here.
template VrxStageKernels<float> reference_stage_kernels(bool);
template VrxStageKernels<double> reference_stage_kernels(bool);

}  // namespace zor::test
