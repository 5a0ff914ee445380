/*
 * Wraps the radix-8 transform templates in plain functions and gathers their addresses in one
 * constant table per precision, within the namespace of the variant being compiled. A caller picks
 * a level and a direction from the table and calls through the pointer, and the wrapper forwards
 * to the template at the full width of the pack. The wrappers keep no state: tables and work space
 * come from the caller.
 */
#include "tests/primitives/radix8_probe.h"

#include "primitives/pow2/radix8.h"
#include "primitives/pow2/upper.h"

namespace zor::test::ZOR_VARIANT {
namespace {

using simd::Pack;
namespace radix8 = primitives::ZOR_VARIANT::radix8;

template <class T>
constexpr bool runs = Pack<T>::lanes >= 4;

template <class T, bool Upper, bool Forward>
void interleaved(const T* src, T* dst, int order, const T* twiddles, const std::uint32_t* bitrev,
                 T* work) {
  // The empty branch keeps the radix-8 templates from being instantiated for narrow packs, yet the
  // function still compiles, as level_of names it either way.
  if constexpr (!runs<T>) {
  } else if constexpr (Upper) {
    radix8::upper_transform<Forward, Pack<T>>(src, dst, order, twiddles, bitrev, work);
  } else {
    // The lower level takes the length, not its logarithm: order 7 passes 128.
    radix8::transform<Forward, Pack<T>>(src, dst, std::uint64_t{1} << order, twiddles, bitrev,
                                        work);
  }
}

template <class T, bool Upper, bool Forward>
void split(const T* src_re, const T* src_im, T* dst_re, T* dst_im, int order, const T* twiddles,
           const std::uint32_t* bitrev, T* work) {
  if constexpr (!runs<T>) {
  } else if constexpr (Upper) {
    radix8::upper_transform<Forward, Pack<T>>(src_re, src_im, dst_re, dst_im, order, twiddles,
                                              bitrev, work);
  } else {
    radix8::transform<Forward, Pack<T>>(src_re, src_im, dst_re, dst_im, std::uint64_t{1} << order,
                                        twiddles, bitrev, work);
  }
}

template <class T, bool Forward>
void rows(const T* src, T* dst, int order, const T* twiddles, const std::uint32_t* /*bitrev*/,
          T* work) {
  if constexpr (runs<T>) {
    using V = Pack<T>;
    // The passes run in dst only if it starts on a 64-byte boundary; a destination 16 bytes past
    // one goes through work.
    T* w = reinterpret_cast<std::uintptr_t>(dst) % 64 == 0 ? dst : work;
    radix8::upper_passes<Forward, V, true>(radix8::PairsData<V, const T>{src},
                                           radix8::PairsData<V>{dst}, order, twiddles, nullptr, w,
                                           false);
  }
}

template <class T, bool Forward>
void upper_eight(const T* y, T* x) {
  using W = simd::Lane<T>;
  radix8::Cx<W> in[8], out[8];
  // All eight positions are read before the first store, so x may be y.
  for (int t = 0; t < 8; ++t) in[t] = {W::load(y + 2 * t), W::load(y + 2 * t + 1)};
  radix8::butterfly8<Forward, W, radix8::UpperRule::Eighths>(in, out);
  for (int t = 0; t < 8; ++t) x[2 * t] = out[t].re[0], x[2 * t + 1] = out[t].im[0];
}

// Index 0 is backward and 1 forward, so a bool selects the direction; the empty Level leaves null
// pointers that callers can test.
template <class T, bool Upper>
constexpr typename Radix8Probe<T>::Level level_of =
    runs<T> ? typename Radix8Probe<T>::Level{{interleaved<T, Upper, false>,
                                              interleaved<T, Upper, true>},
                                             {split<T, Upper, false>, split<T, Upper, true>}}
            : typename Radix8Probe<T>::Level{};

// The single-lane butterfly depends on fusing alone, not on the lane count.
template <class T>
constexpr Radix8Probe<T> radix8_probe_of = {
    Pack<T>::lanes,
    level_of<T, false>,
    level_of<T, true>,
    {runs<T> ? rows<T, false> : nullptr, runs<T> ? rows<T, true> : nullptr},
    {simd::fuses ? upper_eight<T, false> : nullptr, simd::fuses ? upper_eight<T, true> : nullptr}};

}  // namespace

// constinit has the table built at compile time, so static initialisers elsewhere can read it.
template <>
constinit const Radix8Probe<float> radix8_probe_by_precision<float>::value = radix8_probe_of<float>;
template <>
constinit const Radix8Probe<double> radix8_probe_by_precision<double>::value =
    radix8_probe_of<double>;

}  // namespace zor::test::ZOR_VARIANT
