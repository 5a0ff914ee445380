// The direct O(n^2) transform of any length. Outputs k and n - k come together from one pass over
// the symmetric sums S(j) = x[j] + x[n - j] and differences D(j) = x[j] - x[n - j], j = 1 ... J:
//
//   X[k] = A + i B  (forward) or A - i B (inverse), X[n - k] = A - i B (or A + i B), with
//   A = s0 + sum S(j) cos(2 pi jk/n) and B = sum D(j) (-sin(2 pi jk/n)).
//
// The order of the sums fixes the last bits and is the same on every variant: double complex
// transforms add the terms one at a time; single complex ones and all real ones add the odd and the
// even terms apart and then the even sum to the odd one, the last odd term of an odd count after
// that. The products are rounded on every variant.
#include <cstdint>

#include "primitives/variant_kernels.h"
#include "simd/inline.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

// Records of C values, the first half multiplied by the real part of a root, the second by its
// imaginary part, for the B outputs k, k + 1, ... together; `sums` holds the start values on entry.
// j runs from 1, and output k takes the root of e = j k mod n. Taking outputs together shares the
// records and leaves each output's order of sums as it is.
template <int C, bool TwoSums, int B, class T>
void accumulate(const T* records, int pairs, int k, int n, const T* roots, T (&sums)[B][C]) {
  int e[B];
  for (int b = 0; b < B; ++b) e[b] = k + b;
  auto add = [&](T(&to)[B][C], int j) {
    const T* record = records + C * (j - 1);
    for (int b = 0; b < B; ++b) {
      const T wr = roots[2 * e[b]];
      const T wi = roots[2 * e[b] + 1];
      for (int c = 0; c < C; ++c) to[b][c] = to[b][c] + (c < C / 2 ? wr : wi) * record[c];
      e[b] += k + b;
      if (e[b] >= n) e[b] -= n;
    }
  };
  if constexpr (TwoSums) {
    T second[B][C] = {};
    const int steps = pairs / 2;
    for (int step = 0; step < steps; ++step) {
      add(sums, 2 * step + 1);
      add(second, 2 * step + 2);
    }
    if (steps > 0) {
      for (int b = 0; b < B; ++b) {
        for (int c = 0; c < C; ++c) sums[b][c] = sums[b][c] + second[b][c];
      }
    }
    if (pairs % 2) add(sums, pairs);
  } else {
    for (int j = 1; j <= pairs; ++j) add(sums, j);
  }
}

// Calls output(Constant<B>, k) over k = 1 ... pairs, four outputs at a time while four remain.
template <class Output>
void in_blocks(int pairs, Output output) {
  int k = 1;
  for (; k + 3 <= pairs; k += 4) output(Constant<4>{}, k);
  for (; k <= pairs; ++k) output(Constant<1>{}, k);
}

template <class T>
const T* roots_of(const void* table) {
  return static_cast<const T*>(table);
}

struct Interleaved {
  template <class T>
  struct Data {
    const T* src;
    T* dst;
    void load(int j, T& re, T& im) const {
      re = src[2 * j];
      im = src[2 * j + 1];
    }
    void store(int k, T re, T im) const {
      dst[2 * k] = re;
      dst[2 * k + 1] = im;
    }
  };
};

struct Split {
  template <class T>
  struct Data {
    const T* src_re;
    const T* src_im;
    T* dst_re;
    T* dst_im;
    void load(int j, T& re, T& im) const {
      re = src_re[j];
      im = src_im[j];
    }
    void store(int k, T re, T im) const {
      dst_re[k] = re;
      dst_im[k] = im;
    }
  };
};

// Records hold S.re, S.im, D.re, D.im.
template <class T, class Data>
void direct_complex(const Data& data, int n, int direction, const T* roots, T* work) {
  const int pairs = (n - 1) / 2;
  const bool even = n % 2 == 0;
  T x0re, x0im, hre = 0, him = 0;
  data.load(0, x0re, x0im);
  if (even) data.load(n / 2, hre, him);
  T total_re = even ? x0re + hre : x0re;
  T total_im = even ? x0im + him : x0im;
  T alt_re = x0re, alt_im = x0im;
  for (int j = 1; j <= pairs; ++j) {
    T are, aim, bre, bim;
    data.load(j, are, aim);
    data.load(n - j, bre, bim);
    T* record = work + 4 * (j - 1);
    record[0] = are + bre;
    record[1] = aim + bim;
    record[2] = are - bre;
    record[3] = aim - bim;
    total_re = total_re + record[0];
    total_im = total_im + record[1];
    if (even) {
      alt_re = record[0] - alt_re;
      alt_im = record[1] - alt_im;
    }
  }
  data.store(0, total_re, total_im);
  if (even) {
    alt_re = alt_re - hre;
    alt_im = alt_im - him;
    if ((n / 2) % 2 == 0) {
      alt_re = -alt_re;
      alt_im = -alt_im;
    }
    data.store(n / 2, alt_re, alt_im);
  }
  // The start values x[0] -+ h of even lengths alternate with k.
  const T odd_re = even ? x0re - hre : x0re, odd_im = even ? x0im - him : x0im;
  const T even_re = even ? x0re + hre : x0re, even_im = even ? x0im + him : x0im;
  in_blocks(pairs, [&]<int B>(Constant<B>, int k) {
    T sums[B][4];
    for (int b = 0; b < B; ++b) {
      const bool odd = (k + b) % 2;
      sums[b][0] = odd ? odd_re : even_re;
      sums[b][1] = odd ? odd_im : even_im;
      sums[b][2] = sums[b][3] = 0;
    }
    accumulate<4, sizeof(T) == 4>(work, pairs, k, n, roots, sums);
    for (int b = 0; b < B; ++b) {
      const T are = sums[b][0], aim = sums[b][1], bre = sums[b][2], bim = sums[b][3];
      if (direction >= 0) {
        data.store(k + b, are - bim, aim + bre);
        data.store(n - k - b, are + bim, aim - bre);
      } else {
        data.store(k + b, are + bim, aim - bre);
        data.store(n - k - b, are - bim, aim + bre);
      }
    }
  });
}

}  // namespace

template <class T>
void direct_c2c(const T* src, T* dst, std::int32_t n, std::int32_t direction, const void* table,
                T* work) {
  direct_complex(Interleaved::Data<T>{src, dst}, n, direction, roots_of<T>(table), work);
}

template <class T>
void direct_split(const T* src_re, const T* src_im, T* dst_re, T* dst_im, std::int32_t n,
                  std::int32_t direction, const void* table, T* work) {
  direct_complex(Split::Data<T>{src_re, src_im, dst_re, dst_im}, n, direction, roots_of<T>(table),
                 work);
}

// Records hold S, D; the perm layout puts X[k] at 2k - 1 (odd n) or 2k (even n).
template <class T>
void direct_r2c(const T* src, T* dst, std::int32_t n, const void* table, T* work) {
  const int pairs = (n - 1) / 2;
  const bool even = n % 2 == 0;
  const T x0 = src[0];
  const T h = even ? src[n / 2] : T{0};
  T total = even ? x0 + h : x0;
  T alternating = x0;
  for (int j = 1; j <= pairs; ++j) {
    work[2 * (j - 1)] = src[j] + src[n - j];
    work[2 * (j - 1) + 1] = src[j] - src[n - j];
    total = total + work[2 * (j - 1)];
    if (even) alternating = work[2 * (j - 1)] - alternating;
  }
  dst[0] = total;
  if (even) {
    alternating = alternating - h;
    dst[1] = (n / 2) % 2 == 0 ? -alternating : alternating;
  }
  const int first = even ? 2 : 1;
  in_blocks(pairs, [&]<int B>(Constant<B>, int k) {
    T sums[B][2];
    for (int b = 0; b < B; ++b) {
      sums[b][0] = even ? ((k + b) % 2 ? x0 - h : x0 + h) : x0;
      sums[b][1] = 0;
    }
    accumulate<2, true>(work, pairs, k, n, roots_of<T>(table), sums);
    for (int b = 0; b < B; ++b) {
      dst[first + 2 * (k + b - 1)] = sums[b][0];
      dst[first + 2 * (k + b - 1) + 1] = sums[b][1];
    }
  });
}

// Records hold 2 Re X[j], 2 Im X[j]; x[t] = A + B and x[n - t] = A - B.
template <class T>
void direct_c2r(const T* src, T* dst, std::int32_t n, const void* table, T* work) {
  const int pairs = (n - 1) / 2;
  const bool even = n % 2 == 0;
  const T x0 = src[0];
  const T h = even ? src[1] : T{0};
  const int first = even ? 2 : 1;
  T total = even ? x0 + h : x0;
  T alternating = x0;
  for (int j = 1; j <= pairs; ++j) {
    work[2 * (j - 1)] = 2 * src[first + 2 * (j - 1)];
    work[2 * (j - 1) + 1] = 2 * src[first + 2 * (j - 1) + 1];
    total = total + work[2 * (j - 1)];
    if (even) alternating = work[2 * (j - 1)] - alternating;
  }
  dst[0] = total;
  if (even) {
    alternating = alternating - h;
    dst[n / 2] = (n / 2) % 2 == 0 ? -alternating : alternating;
  }
  in_blocks(pairs, [&]<int B>(Constant<B>, int t) {
    T sums[B][2];
    for (int b = 0; b < B; ++b) {
      sums[b][0] = even ? ((t + b) % 2 ? x0 - h : x0 + h) : x0;
      sums[b][1] = 0;
    }
    accumulate<2, true>(work, pairs, t, n, roots_of<T>(table), sums);
    for (int b = 0; b < B; ++b) {
      dst[t + b] = sums[b][0] + sums[b][1];
      dst[n - t - b] = sums[b][0] - sums[b][1];
    }
  });
}

template void direct_c2c(const float*, float*, std::int32_t, std::int32_t, const void*, float*);
template void direct_c2c(const double*, double*, std::int32_t, std::int32_t, const void*, double*);
template void direct_split(const float*, const float*, float*, float*, std::int32_t, std::int32_t,
                           const void*, float*);
template void direct_split(const double*, const double*, double*, double*, std::int32_t,
                           std::int32_t, const void*, double*);
template void direct_r2c(const float*, float*, std::int32_t, const void*, float*);
template void direct_r2c(const double*, double*, std::int32_t, const void*, double*);
template void direct_c2r(const float*, float*, std::int32_t, const void*, float*);
template void direct_c2r(const double*, double*, std::int32_t, const void*, double*);

}  // namespace zor::primitives::ZOR_VARIANT
