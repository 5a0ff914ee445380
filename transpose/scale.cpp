/*
 * Multiplies real or interleaved complex vectors by a real factor in place, compiled into the
 * namespace of one variant. Contiguous data goes to the SIMD routine and strided data through a
 * scalar loop; the two functions reach callers through a per-precision table.
 */
#include "transpose/scale.h"

#include "simd/memory.h"
#include "simd/scale.h"

namespace zor::transpose::ZOR_VARIANT {
namespace {

template <class T>
void scale_parts(std::ptrdiff_t count, T factor, T* x, std::ptrdiff_t step) {
  if (step == 1) {
    simd::scale_in_place(x, count, factor);
    return;
  }
  for (std::ptrdiff_t i = 0; i < count; ++i) x[i * step] *= factor;
}

template <class T>
void scale_complex(std::ptrdiff_t count, T factor, T* x, std::ptrdiff_t step) {
  // Contiguous complex values are just twice as many reals: 3 elements become 6 parts.
  if (step == 1) {
    scale_parts(2 * count, factor, x, 1);
    return;
  }
  // The step counts complex elements, hence the doubling: with step 3, element 2 is x[12] and
  // x[13].
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    x[2 * i * step] *= factor;
    x[2 * i * step + 1] *= factor;
  }
}

// Initialised by position, so the order must match the fields of Scaling; both have the same type
// and a swap would still compile.
template <class T>
constexpr Scaling<T> scaling_of = {scale_complex<T>, scale_parts<T>};

}  // namespace

template <>
constinit const Scaling<float> scaling_by_precision<float>::value = scaling_of<float>;
template <>
constinit const Scaling<double> scaling_by_precision<double>::value = scaling_of<double>;

}  // namespace zor::transpose::ZOR_VARIANT
