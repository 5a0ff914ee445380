#include "primitives/tables.h"

#include <cmath>
#include <cstring>

#include "primitives/memory.h"

namespace zor::primitives {

namespace {
// The double nearest to 2 pi; divided by n once and multiplied by k, as the values are defined.
constexpr double two_pi = 6.283185307179586;
}  // namespace

template <class T>
std::byte* vrx_dft_build_twiddles(std::int32_t n, std::byte* memory) {
  T* e = reinterpret_cast<T*>(align64(memory));
  const double step = two_pi / n;
  const std::int32_t computed = n % 2 ? n / 2 : n % 4 ? n / 4 : n / 8;
  for (std::int32_t k = 0; k <= computed; ++k) {
    const double angle = static_cast<double>(k) * step;
    e[2 * k] = static_cast<T>(std::cos(angle));
    e[2 * k + 1] = static_cast<T>(-std::sin(angle));
  }
  if (n % 4 == 0) {
    // The quarter turn: e[k] = -i conj(e[n/4 - k]).
    for (std::int32_t k = n / 8 + 1; k <= n / 4; ++k) {
      e[2 * k] = -e[2 * (n / 4 - k) + 1];
      e[2 * k + 1] = -e[2 * (n / 4 - k)];
    }
  }
  if (n % 2 == 0) {
    // The half turn: e[k] = -conj(e[n/2 - k]).
    for (std::int32_t k = n / 4 + 1; k <= n / 2; ++k) {
      e[2 * k] = -e[2 * (n / 2 - k)];
      e[2 * k + 1] = e[2 * (n / 2 - k) + 1];
    }
  }
  for (std::int32_t k = n / 2 + 1; k < n; ++k) {
    e[2 * k] = e[2 * (n - k)];
    e[2 * k + 1] = -e[2 * (n - k) + 1];
  }
  return reinterpret_cast<std::byte*>(e + 2 * std::ptrdiff_t{n});
}

template <class T>
std::byte* vrx_dft_build_radix_table(std::int32_t p, const T* master, std::int32_t N,
                                     std::byte* memory, bool matrix) {
  auto* start = align64(memory);
  T* roots = reinterpret_cast<T*>(start);
  const std::int32_t step = N / p;
  for (std::int32_t k = 0; k < p; ++k) {
    std::memcpy(roots + 2 * k, master + 2 * std::ptrdiff_t{k} * step, 2 * sizeof(T));
  }
  auto* runs = reinterpret_cast<std::int32_t*>(roots + 2 * p);
  for (std::int32_t k = 0; k < p; ++k) runs[k] = runs[p + k] = 2 * k;
  std::byte* end = reinterpret_cast<std::byte*>(runs + 2 * p);
  if (matrix) {
    T* entry = reinterpret_cast<T*>(end);
    for (std::int32_t i = 0; i < p; ++i) {
      for (std::int32_t j = 0; j < p; ++j, entry += 2) {
        // The angle of the unreduced exponent i j: in double precision its entries lie up to
        // about 2e-13 from the roots of i j mod p, which AVX-512's first stages inherit.
        const double angle = static_cast<double>(std::int64_t{i} * j) * two_pi / p;
        entry[0] = static_cast<T>(std::cos(angle));
        entry[1] = static_cast<T>(-std::sin(angle));
      }
    }
    end = reinterpret_cast<std::byte*>(entry);
  }
  return end;
}

namespace {

// Entries k = 1 ... R ceil(q / R), q = floor((n + 3) / 4), R to a block of 2R values.
template <class T, class Entry>
std::byte* build_real_table(std::int32_t n, const T* master, std::byte* memory, Entry entry) {
  constexpr int run = vrx_real_table_run<T>;
  T* table = reinterpret_cast<T*>(align64(memory));
  const std::int32_t q = (n + 3) / 4, blocks = (q + run - 1) / run;
  for (std::int32_t block = 0; n >= 1 && block < blocks; ++block) {
    for (int lane = 0; lane < run; ++lane) {
      const std::int32_t k = run * block + 1 + lane;
      // The last block of a short length may reach past the master table.
      const bool inside = k < n;
      entry(inside ? master[2 * k] : T{}, inside ? master[2 * k + 1] : T{},
            table[2 * run * block + lane], table[2 * run * block + run + lane]);
    }
  }
  return reinterpret_cast<std::byte*>(table + 2 * run * blocks);
}

}  // namespace

template <class T>
std::byte* vrx_dft_build_real_coefficients(std::int32_t n, const T* master, std::byte* memory) {
  return build_real_table(n, master, memory, [](T re, T im, T& a, T& b) {
    a = T(0.5) * re;
    b = static_cast<T>(std::fma(0.5, static_cast<double>(im), 0.5));
  });
}

template <class T>
std::byte* vrx_dft_build_real_twiddles(std::int32_t n, const T* master, std::byte* memory) {
  return build_real_table(n, master, memory, [](T re, T im, T& a, T& b) {
    a = re;
    b = im;
  });
}

template std::byte* vrx_dft_build_twiddles<float>(std::int32_t, std::byte*);
template std::byte* vrx_dft_build_twiddles<double>(std::int32_t, std::byte*);
template std::byte* vrx_dft_build_radix_table(std::int32_t, const float*, std::int32_t, std::byte*,
                                              bool);
template std::byte* vrx_dft_build_radix_table(std::int32_t, const double*, std::int32_t, std::byte*,
                                              bool);
template std::byte* vrx_dft_build_real_coefficients(std::int32_t, const float*, std::byte*);
template std::byte* vrx_dft_build_real_coefficients(std::int32_t, const double*, std::byte*);
template std::byte* vrx_dft_build_real_twiddles(std::int32_t, const float*, std::byte*);
template std::byte* vrx_dft_build_real_twiddles(std::int32_t, const double*, std::byte*);

}  // namespace zor::primitives
