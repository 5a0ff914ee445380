// The dot product. Each variant fixes its own order of summation: how many accumulators of how
// many lanes, fused or not, and how the remainder joins them.
#include <cstdint>

#include "blas/kernels/kernels.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {
// Out of line, so that each variant keeps the orders it does not use.
namespace dot_orders {

using namespace simd;
using Two = Pack<double, 16>;
using Scalar = Lane<double>;

// The walk of a strided vector: element 0 lies at the highest address for a negative increment.
struct Walk {
  const double* base;
  std::ptrdiff_t step;

  Walk(int n, const double* x, std::ptrdiff_t inc)
      : base(inc < 0 ? x + (1 - static_cast<std::ptrdiff_t>(n)) * inc : x), step(inc) {}
  double operator[](std::ptrdiff_t i) const { return base[i * step]; }
  Two pair(std::ptrdiff_t i) const { return {typename Two::Native{(*this)[i], (*this)[i + 1]}}; }
};

// Pairs of elements from i, step by step, into four 2-lane accumulators, fused where the variant
// fuses; then T = (A0 + A1) + (A2 + A3) and T[0] + T[1]. Leaves i at the first element left.
template <class Pairs>
double four_pair_sums(int& i, int end, int block, Pairs pairs) {
  Two sums[4]{};
  for (; i + block <= end; i += block) {
    for (int p = 0; p < block / 2; ++p) sums[p % 4] = pairs(i + 2 * p, sums[p % 4]);
  }
  const Two total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  return total[0] + total[1];
}

// The strided path of the 2-lane members: groups of eight, then one element at a time.
template <bool fused>
double strided(int n, Walk x, Walk y) {
  int i = 0;
  double s = four_pair_sums(i, n / 8 * 8, 8, [&](int at, Two sum) {
    if constexpr (fused) return sum + x.pair(at) * y.pair(at);
    return sum + rounded(x.pair(at) * y.pair(at));
  });
  for (; i < n; ++i) s = s + x[i] * y[i];
  return s;
}

template <class V>
double avx2_unit(int n, const double* x, const double* y) {
  const int blocked = n / 16 * 16;
  double s = 0;
  if (blocked > 0) {
    V sums[4]{};
    for (int b = 0; b < blocked; b += 16) {
      for (int k = 0; k < 4; ++k)
        sums[k] = sums[k] + V::load(x + b + 4 * k) * V::load(y + b + 4 * k);
    }
    const V total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    s = (total[0] + total[2]) + (total[1] + total[3]);
  }
  int i = blocked;
  if (n - i >= 4) {
    V rest = load_first<V, 1>(&s);
    for (; i + 4 <= n; i += 4) rest = rest + rounded(V::load(x + i) * V::load(y + i));
    s = (rest[0] + rest[2]) + (rest[1] + rest[3]);
  }
  for (; i < n; ++i) s = s + x[i] * y[i];
  return s;
}

// Blocks of 32 with pair p to accumulator p mod 4, then the whole pairs left to A0, all unfused;
// returns T[0] + T[1]. The odd element is the caller's.
double avx_pairs(int n, const double* x, const double* y) {
  Two sums[4]{};
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int p = 0; p < 16; ++p) {
      sums[p % 4] = sums[p % 4] + rounded(Two::load(x + i + 2 * p) * Two::load(y + i + 2 * p));
    }
  }
  for (; i + 2 <= n; i += 2) sums[0] = sums[0] + rounded(Two::load(x + i) * Two::load(y + i));
  const Two total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  return total[0] + total[1];
}

double avx_unit(int n, const double* x, const double* y, double s0 = 0, bool peeled = false) {
  double s = avx_pairs(n, x, y);
  if (peeled) s = s0 + s;
  if (n % 2) s = s + x[n - 1] * y[n - 1];
  return s;
}

// Four 8-lane accumulators over blocks of 32, then 16, 8 and a masked step into the first ones.
template <class V>
double avx512_unit(int n, const double* x, const double* y) {
  constexpr int lanes = V::lanes;
  V sums[4]{};
  int i = 0;
  for (; i + 4 * lanes <= n; i += 4 * lanes) {
    for (int k = 0; k < 4; ++k) {
      sums[k] = sums[k] + V::load(x + i + lanes * k) * V::load(y + i + lanes * k);
    }
  }
  if (n - i >= 2 * lanes) {
    for (int k = 0; k < 2; ++k) {
      sums[k] = sums[k] + V::load(x + i + lanes * k) * V::load(y + i + lanes * k);
    }
    i += 2 * lanes;
  }
  if (n - i >= lanes) {
    sums[0] = sums[0] + V::load(x + i) * V::load(y + i);
    i += lanes;
  }
  if (n > i) sums[0] = sums[0] + load_first<V>(x + i, n - i) * load_first<V>(y + i, n - i);
  V total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  double folded[lanes];
  store(folded, total);
  for (int width = lanes / 2; width >= 1; width /= 2) {
    for (int l = 0; l < width; ++l) folded[l] = folded[l] + folded[l + width];
  }
  return folded[0];
}

// Four scalar fused sums over groups of four, paired as s0 + s2 and s1 + s3.
double avx512_strided(int n, Walk x, Walk y) {
  const auto fused = [&](int i, double sum) {
    return (Scalar{x[i]} * Scalar{y[i]} + Scalar{sum}).native;
  };
  double sums[4] = {};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    for (int k = 0; k < 4; ++k) sums[k] = fused(i + k, sums[k]);
  }
  double a = sums[0] + sums[2], b = sums[1] + sums[3];
  if (n - i >= 2) {
    a = fused(i, a);
    b = fused(i + 1, b);
    i += 2;
  }
  double e = a + b;
  if (i < n) e = fused(i, e);
  return e;
}

// The SSSE3 order when x lies 8 bytes off the 16-byte boundary that y is on.
double ssse3_shifted(int n, const double* x, const double* y, double s) {
  constexpr int accumulator_of_pair[16] = {0, 1, 2, 3, 0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2};
  const int w = (n - 2) / 4 * 4;
  if (n <= 5) {
    for (int i = 0; i < n; ++i) s = s + x[i] * y[i];
    return s;
  }
  Two sums[4]{};
  const auto add = [&](int accumulator, int i) {
    sums[accumulator] = sums[accumulator] + rounded(Two::load(x + i) * Two::load(y + i));
  };
  int i = 0;
  for (; i + 32 <= n - 2; i += 32) {
    for (int q = 0; q < 16; ++q) add(accumulator_of_pair[q], i + 2 * q);
  }
  for (; i < w; i += 4) {
    add(0, i);
    add(1, i + 2);
  }
  const Two total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  s = s + (total[0] + total[1]);
  for (; i < n; ++i) s = s + x[i] * y[i];
  return s;
}

double ssse3_unit(int n, const double* x, const double* y) {
  const auto address = [](const double* p) { return reinterpret_cast<std::uintptr_t>(p); };
  if (address(x) % 8 != 0 || address(y) % 8 != 0) return strided<false>(n, {n, x, 1}, {n, y, 1});
  const int t = address(y) % 16 == 8 ? 1 : 0;
  const double s0 = t ? x[0] * y[0] : 0.0;
  if (n == t) return s0;
  if ((address(x + t) - address(y + t)) % 16 == 0) return avx_unit(n - t, x + t, y + t, s0, true);
  return ssse3_shifted(n - t, x + t, y + t, s0);
}

// Blocks of 16, 8, 4 and 2 into four 2-lane accumulators in turn; the last element to lane 0.
double eight_sums(int n, const double* x, const double* y, double first = 0) {
  Two sums[4] = {Two{typename Two::Native{0.0 + first, 0.0}}, {}, {}, {}};
  int p = 0;
  const auto add = [&](int accumulator) {
    sums[accumulator] = sums[accumulator] + rounded(Two::load(x + p) * Two::load(y + p));
    p += 2;
  };
  while (n - p >= 16) {
    for (int pair = 0; pair < 8; ++pair) add(pair % 4);
  }
  if (n - p >= 8) {
    for (int pair = 0; pair < 4; ++pair) add(pair);
  }
  if (n - p >= 4) {
    add(0);
    add(1);
  }
  if (n - p >= 2) add(0);
  if (n - p == 1) sums[0] = sums[0] + Two{typename Two::Native{x[p] * y[p], 0.0}};
  const Two total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  return total[0] + total[1];
}

double sequential(int n, Walk x, Walk y) {
  double s = 0;
  for (int i = 0; i < n; ++i) s = s + x[i] * y[i];
  return s;
}

template <Variant variant>
double dot(int n, const double* x, std::ptrdiff_t incx, const double* y, std::ptrdiff_t incy) {
  const bool unit = incx == 1 && incy == 1;
  const Walk wx{n, x, incx}, wy{n, y, incy};
  if constexpr (variant == Variant::v1) {
    return unit ? avx512_unit<Pack<double>>(n, x, y) : avx512_strided(n, wx, wy);
  } else if constexpr (variant == Variant::v2) {
    return unit ? avx2_unit<Pack<double>>(n, x, y) : strided<true>(n, wx, wy);
  } else if constexpr (variant == Variant::v3 || variant == Variant::v4) {
    return unit ? avx_unit(n, x, y) : strided<false>(n, wx, wy);
  } else if constexpr (variant == Variant::v5) {
    return unit ? ssse3_unit(n, x, y) : strided<false>(n, wx, wy);
  } else {
    // Both increments 1, or both -1, walk the memory upward from the lowest address.
    if (incx * incy != 1) return sequential(n, wx, wy);
    if constexpr (variant == Variant::v6c) {
      return eight_sums(n, x, y);
    } else {
      const auto address = [](const double* p) { return reinterpret_cast<std::uintptr_t>(p); };
      if (address(x) % 16 == 0 && address(y) % 16 == 0) return eight_sums(n, x, y);
      if (address(x) % 16 == 8 && address(y) % 16 == 8) {
        return eight_sums(n - 1, x + 1, y + 1, x[0] * y[0]);
      }
      return sequential(n, wx, wy);
    }
  }
}

}  // namespace dot_orders

double zor_blas_ddot_kernel(const int* n, const double* x, const int* incx, const double* y,
                            const int* incy) {
  return *n <= 0 ? 0.0 : dot_orders::dot<this_variant>(*n, x, *incx, y, *incy);
}

}  // namespace zor::blas::ZOR_VARIANT
