/*
 * Chooses the convolution length for a chirp transform, counts the bytes of its tables and builds
 * them. The size query and the init walk the same layout, chirp, filter, then the nested length-L
 * record, each from a 64-byte boundary, so a change to one has to be made in the other. The nested
 * record comes from the general complex entries, and the init already runs it once to transform
 * the filter.
 */
#include "primitives/bluestein.h"

#include <algorithm>
#include <iterator>

#include "primitives/dft.h"
#include "primitives/memory.h"
#include "primitives/tables.h"
#include "primitives/vector.h"

namespace zor::primitives {

namespace {

// 2^k, 9 2^(k-3), 5 2^(k-2), 3 2^(k-1) and 25 2^(k-4) for k = 7 ... 12, then 8192.
constexpr std::int32_t good_lengths[] = {
    128,  144,  160,  192,  200,  256,  288,  320,  384,  400,  512,  576,  640,  768,  800, 1024,
    1152, 1280, 1536, 1600, 2048, 2304, 2560, 3072, 3200, 4096, 4608, 5120, 6144, 6400, 8192};

}  // namespace

std::int32_t vrx_bluestein_length(std::int32_t n) {
  const std::int32_t least = 2 * n - 1;
  // The table ends at 8192, so lower_bound finds an entry for every length that gets there: n =
  // 100 needs 199 and takes 200, n = 101 needs 201 and takes 256. n = 5000 needs 9999 and doubles
  // up to 16384.
  if (least > 8192) {
    std::int32_t length = 1;
    while (length < least) length *= 2;
    return length;
  }
  return *std::lower_bound(std::begin(good_lengths), std::end(good_lengths), least);
}

template <class T>
VrxStatus vrx_bluestein_get_size(VrxDftSpec<T>* spec, std::int32_t n, std::int32_t table_length,
                                 std::int64_t* spec_bytes, std::int64_t* init_bytes,
                                 std::int64_t* buffer_bytes) {
  constexpr std::int64_t element = 2 * sizeof(T);
  const std::int32_t L = vrx_bluestein_length(n);
  *spec_bytes = a64(element * n) + a64(element * L);
  *init_bytes = n == table_length ? a64(2 * element * n) : 0;
  *buffer_bytes = 0;
  std::int32_t spec_L, init_L, buffer_L;
  const VrxStatus status = vrx_dft_get_size_c2c<T>(L, scale_none, 0, &spec_L, &init_L, &buffer_L);
  // All three counts are already set at this return, because lay_out adds them before it passes
  // the status on.
  if (status != VrxStatus::ok) return status;
  *spec_bytes += a64(spec_L);
  *init_bytes += a64(init_L);
  const std::int64_t work = element * L + a64(buffer_L) + 64;
  if (work > INT32_MAX) return VrxStatus::size_error;
  spec->work_bytes = static_cast<std::int32_t>(work);
  *buffer_bytes = a64(buffer_L) + a64(work);
  *init_bytes += a64(work);
  return VrxStatus::ok;
}

template <class T>
VrxStatus vrx_bluestein_init(VrxDftSpec<T>* spec, std::int32_t n, const T* twiddles,
                             std::int32_t table_length, std::byte* memory, std::byte* init_memory) {
  const std::int32_t L = vrx_bluestein_length(n);
  spec->bluestein_length = L;
  T* chirp = reinterpret_cast<T*>(align64(memory));
  T* filter = reinterpret_cast<T*>(align64(chirp + 2 * std::ptrdiff_t{n}));
  auto* sub = reinterpret_cast<VrxDftSpec<T>*>(align64(filter + 2 * std::ptrdiff_t{L}));
  spec->chirp = chirp;
  spec->filter = filter;
  spec->bluestein_spec = sub;
  // The chirp steps through the 2n-th roots of unity, which a table of n roots lacks; a table of
  // length 2n is used as it is.
  if (n == table_length) {
    twiddles = reinterpret_cast<const T*>(align64(init_memory));
    init_memory = vrx_dft_build_twiddles<T>(2 * n, init_memory);
  }
  // chirp[k] = master[k^2 mod 2n], the squares walked by their odd differences.
  for (std::int64_t k = 0, square = 0; k < n; ++k) {
    chirp[2 * k] = twiddles[2 * square];
    chirp[2 * k + 1] = twiddles[2 * square + 1];
    square += 2 * k + 1;
    // One subtraction is enough, as square < 2n and the step is at most 2n - 1. For n = 5 the
    // squares run 0, 1, 4, 9, 6.
    if (square >= 2 * n) square -= 2 * n;
  }
  vrx_conj_copy(chirp, filter, n);
  vrx_zero_complex(filter + 2 * std::ptrdiff_t{n}, L - n);
  // Negative lags wrap to the end of the array. They miss the first n entries because L - k >= n.
  for (std::int32_t k = 1; k < n; ++k) {
    filter[2 * (L - k)] = filter[2 * k];
    filter[2 * (L - k) + 1] = filter[2 * k + 1];
  }
  if (const VrxStatus status = vrx_dft_init_c2c<T>(L, scale_none, 0, sub, init_memory);
      status != VrxStatus::ok) {
    return status;
  }
  // The init scratch now serves as the transform's work area, which is why the size query adds the
  // work bytes to the init bytes.
  if (const VrxStatus status = vrx_dft_fwd_c2c<T>(filter, filter, sub, init_memory);
      status != VrxStatus::ok) {
    return status;
  }
  vrx_scale_inplace(T(1) / static_cast<T>(L), filter, 2 * L);
  spec->work_bytes = static_cast<std::int32_t>(2 * sizeof(T) * L + sub->work_bytes + 64);
  return VrxStatus::ok;
}

template VrxStatus vrx_bluestein_get_size(VrxDftSpec<float>*, std::int32_t, std::int32_t,
                                          std::int64_t*, std::int64_t*, std::int64_t*);
template VrxStatus vrx_bluestein_get_size(VrxDftSpec<double>*, std::int32_t, std::int32_t,
                                          std::int64_t*, std::int64_t*, std::int64_t*);
template VrxStatus vrx_bluestein_init(VrxDftSpec<float>*, std::int32_t, const float*, std::int32_t,
                                      std::byte*, std::byte*);
template VrxStatus vrx_bluestein_init(VrxDftSpec<double>*, std::int32_t, const double*,
                                      std::int32_t, std::byte*, std::byte*);

}  // namespace zor::primitives
