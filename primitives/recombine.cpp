// The recombination of an even real length n = 2m with the complex transform of half its length.
//
// Forward: with Z the transform of z[j] = x[2j] + i x[2j + 1], X[k] = E + w^k O, where
// E = (Z[k] + conj Z[m - k]) / 2 and O = (Z[k] - conj Z[m - k]) / 2i, for k and m - k together.
// Inverse: the reverse step without the halves, so that the inverse transform of length m gives
// n x. Tables hold entries k = 1, 2, ... in blocks of two: (A, A', B, B') of k and k + 1.
#include <cstdint>

#include "primitives/variant_kernels.h"
#include "simd/pack.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using namespace simd;

// The two values of entry k of a recombination table.
template <class T>
void table_entry(const T* table, int k, T& first, T& second) {
  const int block = (k - 1) / 2;
  const int lane = (k - 1) % 2;
  first = table[4 * block + lane];
  second = table[4 * block + 2 + lane];
}

}  // namespace

// Coefficients A = cos(2 pi k / n) / 2, B = 1/2 - sin(2 pi k / n) / 2.
template <class T>
void real_post(T* data, std::int32_t m, const T* coefficients) {
  using L = Lane<T>;
  const T z0re = data[0], z0im = data[1];
  data[0] = z0re + z0im;
  data[1] = z0re - z0im;
  for (int k = 1; k <= (m - 1) / 2; ++k) {
    const int j = m - k;
    const L a{data[2 * k]}, b{data[2 * k + 1]}, g{data[2 * j]}, h{data[2 * j + 1]};
    T ca, cb;
    table_entry(coefficients, k, ca, cb);
    const L A{ca}, B{cb};
    const L s = b + h;
    const L t = a - g;
    const L t1 = s * A + rounded(B * t);
    const L t2 = s * B - rounded(A * t);
    data[2 * k] = (g + t1)[0];
    data[2 * k + 1] = (t2 - h)[0];
    data[2 * j] = (a - t1)[0];
    data[2 * j + 1] = (t2 - b)[0];
  }
  if (m % 2 == 0) data[m + 1] = -data[m + 1];
}

// Twiddles w^k = (cos(2 pi k / n), -sin(2 pi k / n)); src may be dst.
template <class T>
void real_pre(const T* src, T* dst, std::int32_t m, const T* twiddles) {
  using L = Lane<T>;
  const T x0 = src[0], xm = src[1];
  if (m % 2 == 0) {
    const T re = src[m], im = src[m + 1];
    dst[m] = 2 * re;
    dst[m + 1] = -2 * im;
  }
  dst[0] = x0 + xm;
  dst[1] = x0 - xm;
  for (int k = 1; k <= (m - 1) / 2; ++k) {
    const int j = m - k;
    const L a{src[2 * k]}, b{src[2 * k + 1]}, g{src[2 * j]}, h{src[2 * j + 1]};
    T wre, wim;
    table_entry(twiddles, k, wre, wim);
    const L wr{wre}, wi{wim};
    const L s = b + h;
    const L t = a - g;
    const L u = t * wi - rounded(wr * s);
    // The AVX-512 copy rounds the other product first.
    L v;
    if constexpr (vector_bytes == 64) {
      v = wi * s + rounded(wr * t);
    } else {
      v = t * wr + rounded(wi * s);
    }
    const L sum = a + g;
    const L difference = b - h;
    dst[2 * k] = (sum + u)[0];
    dst[2 * k + 1] = (difference + v)[0];
    dst[2 * j] = (sum - u)[0];
    dst[2 * j + 1] = (v - difference)[0];
  }
}

template void real_post(float*, std::int32_t, const float*);
template void real_post(double*, std::int32_t, const double*);
template void real_pre(const float*, float*, std::int32_t, const float*);
template void real_pre(const double*, double*, std::int32_t, const double*);

}  // namespace zor::primitives::ZOR_VARIANT
