#include "tests/primitives/radix8_probe.h"

#include "primitives/pow2/radix8.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using simd::Pack;

template <class T>
constexpr bool runs = Pack<T>::lanes >= 4;

template <class T, bool Forward>
void transform(const T* src, T* dst, std::uint64_t n, const T* twiddles,
               const std::uint32_t* bitrev, T* work) {
  if constexpr (runs<T>) {
    primitives::ZOR_VARIANT::radix8::transform<Forward, Pack<T>>(src, dst, n, twiddles, bitrev,
                                                                 work);
  }
}

template <class T>
constexpr Radix8Probe<T> radix8_probe_of = {Pack<T>::lanes, runs<T> ? transform<T, true> : nullptr,
                                            runs<T> ? transform<T, false> : nullptr};

}  // namespace

template <>
constinit Radix8Probe<float> radix8_probe<float> = radix8_probe_of<float>;
template <>
constinit Radix8Probe<double> radix8_probe<double> = radix8_probe_of<double>;

}  // namespace zor::test::ZOR_VARIANT
