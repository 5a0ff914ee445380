// The compute members of Bluestein's convolution (bluestein.h). The buffer holds the convolution
// array b of L values, and after it the work of the length-L transforms.
#include <cstring>

#include "primitives/dft.h"
#include "primitives/variant_kernels.h"
#include "simd/pack.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using namespace simd;

// The forward transform of b, the product with the filter, the inverse transform.
template <class T>
VrxStatus convolve(const VrxDftSpec<T>& spec, std::int32_t n, T* b) {
  // b arrives with its first n complex values set. The other L - n are cleared here, because stale
  // values from an earlier call would enter the cyclic sum. The count cannot go negative, since L
  // >= 2n - 1.
  const std::int32_t L = spec.bluestein_length;
  std::memset(b + 2 * std::ptrdiff_t{n}, 0, 2 * sizeof(T) * std::size_t(L - n));
  void* work = b + 2 * std::ptrdiff_t{L};
  if (const VrxStatus status = vrx_dft_fwd_c2c<T>(b, b, spec.bluestein_spec, work);
      status != VrxStatus::ok) {
    return status;
  }
  // The filter is stored already transformed and scaled by 1/L, so this product and the unscaled
  // inverse after it give the convolution itself.
  multiply_inplace_kernel(spec.filter, b, L);
  return vrx_dft_inv_c2c<T>(b, b, spec.bluestein_spec, work);
}

// u x with the second product rounded first: (u.re x.re - u.im x.im, u.im x.re + u.re x.im).
template <class T>
void chirp_product(T ure, T uim, T xre, T xim, T& re, T& im) {
  using L = Lane<T>;
  re = (L{ure} * L{xre} - rounded(L{uim} * L{xim}))[0];
  im = (L{uim} * L{xre} + rounded(L{ure} * L{xim}))[0];
}

// X[k] and X[n - k] change places: the inverse from the forward transform.
template <class T>
void reverse(T* values, std::int32_t n, int width) {
  // Index 0 stays in place, and so does n/2 for even n: n = 6 swaps 1 with 5 and 2 with 4. A width
  // of 2 moves interleaved complex pairs, a width of 1 one split component.
  for (std::int32_t k = 1; k <= (n - 1) / 2; ++k) {
    for (int c = 0; c < width; ++c) std::swap(values[width * k + c], values[width * (n - k) + c]);
  }
}

}  // namespace

// n is a parameter and not spec.length, since a record of an even real length carries the chirp of
// half that length. src is used up before dst is written, so the two may be one array, but buffer
// has to lie apart from both. On an error dst is untouched.
template <class T>
VrxStatus bluestein_c2c(const VrxDftSpec<T>& spec, const T* src, T* dst, std::int32_t n,
                        std::int32_t direction, T* buffer) {
  multiply_kernel(spec.chirp, src, buffer, n);
  if (const VrxStatus status = convolve(spec, n, buffer); status != VrxStatus::ok) return status;
  multiply_kernel(spec.chirp, buffer, dst, n);
  if (direction < 0) reverse(dst, n, 2);
  return VrxStatus::ok;
}

// The two components are gathered into the interleaved buffer and parted again by the second chirp
// product, so that convolve serves this layout too.
template <class T>
VrxStatus bluestein_split(const VrxDftSpec<T>& spec, const T* src_re, const T* src_im, T* dst_re,
                          T* dst_im, std::int32_t direction, T* buffer) {
  const std::int32_t n = spec.length;
  const T* chirp = spec.chirp;
  for (std::int32_t k = 0; k < n; ++k) {
    chirp_product(chirp[2 * k], chirp[2 * k + 1], src_re[k], src_im[k], buffer[2 * k],
                  buffer[2 * k + 1]);
  }
  if (const VrxStatus status = convolve(spec, n, buffer); status != VrxStatus::ok) return status;
  for (std::int32_t k = 0; k < n; ++k) {
    chirp_product(chirp[2 * k], chirp[2 * k + 1], buffer[2 * k], buffer[2 * k + 1], dst_re[k],
                  dst_im[k]);
  }
  if (direction < 0) {
    reverse(dst_re, n, 1);
    reverse(dst_im, n, 1);
  }
  return VrxStatus::ok;
}

template <class T>
VrxStatus bluestein_r2c(const VrxDftSpec<T>& spec, const T* src, T* dst, T* buffer) {
  const std::int32_t n = spec.length;
  const T* chirp = spec.chirp;
  for (std::int32_t k = 0; k < n; ++k) {
    buffer[2 * k] = src[k] * chirp[2 * k];
    buffer[2 * k + 1] = src[k] * chirp[2 * k + 1];
  }
  if (const VrxStatus status = convolve(spec, n, buffer); status != VrxStatus::ok) return status;
  multiply_inplace_kernel(chirp, buffer, n);
  dst[0] = buffer[0];
  // The spectrum is packed into n reals. For n = 6, dst[1] takes buffer[6], the real part of X[3],
  // and X[1] and X[2] fill dst[2] to dst[5]; for n = 5 the pairs start at dst[1].
  const std::int32_t first = n % 2 ? 1 : 2;
  if (n % 2 == 0) dst[1] = buffer[n];
  for (std::int32_t j = 1; j <= (n - 1) / 2; ++j) {
    dst[first + 2 * (j - 1)] = buffer[2 * j];
    dst[first + 2 * (j - 1) + 1] = buffer[2 * j + 1];
  }
  return VrxStatus::ok;
}

// The conjugate of the whole spectrum, transformed forward: the real part is the inverse.
template <class T>
VrxStatus bluestein_c2r(const VrxDftSpec<T>& spec, const T* src, T* dst, T* buffer) {
  const std::int32_t n = spec.length;
  const T* chirp = spec.chirp;
  const std::int32_t first = n % 2 ? 1 : 2;
  buffer[0] = src[0];
  buffer[1] = T(0);
  for (std::int32_t j = 1; j <= (n - 1) / 2; ++j) {
    const T re = src[first + 2 * (j - 1)], im = src[first + 2 * (j - 1) + 1];
    buffer[2 * j] = re;
    buffer[2 * j + 1] = -im;
    // src holds just the lower half. X[n - j] is the conjugate of X[j], so its own conjugate is
    // X[j] as read, with im not negated.
    buffer[2 * (n - j)] = re;
    buffer[2 * (n - j) + 1] = im;
  }
  // The value at n/2 is its own mirror image, which the loop leaves out; it is real for a real
  // signal.
  if (n % 2 == 0) {
    buffer[n] = src[1];
    buffer[n + 1] = T(0);
  }
  multiply_inplace_kernel(chirp, buffer, n);
  if (const VrxStatus status = convolve(spec, n, buffer); status != VrxStatus::ok) return status;
  using L = Lane<T>;
  // The result is real in exact arithmetic, so the imaginary half of the chirp product is not
  // formed.
  for (std::int32_t k = 0; k < n; ++k) {
    dst[k] = (L{chirp[2 * k]} * L{buffer[2 * k]} -
              rounded(L{chirp[2 * k + 1]} * L{buffer[2 * k + 1]}))[0];
  }
  return VrxStatus::ok;
}

// The definitions are in this source file, so other files link against these instantiations.
template VrxStatus bluestein_c2c(const VrxDftSpec<float>&, const float*, float*, std::int32_t,
                                 std::int32_t, float*);
template VrxStatus bluestein_c2c(const VrxDftSpec<double>&, const double*, double*, std::int32_t,
                                 std::int32_t, double*);
template VrxStatus bluestein_split(const VrxDftSpec<float>&, const float*, const float*, float*,
                                   float*, std::int32_t, float*);
template VrxStatus bluestein_split(const VrxDftSpec<double>&, const double*, const double*, double*,
                                   double*, std::int32_t, double*);
template VrxStatus bluestein_r2c(const VrxDftSpec<float>&, const float*, float*, float*);
template VrxStatus bluestein_r2c(const VrxDftSpec<double>&, const double*, double*, double*);
template VrxStatus bluestein_c2r(const VrxDftSpec<float>&, const float*, float*, float*);
template VrxStatus bluestein_c2r(const VrxDftSpec<double>&, const double*, double*, double*);

}  // namespace zor::primitives::ZOR_VARIANT
