// Length 49 as 7 x 7 by decimation in time on parts: the 7-point transforms of the columns
// x_(a + 7 m), their cosine and sine parts turned together by w_49^(a k) for k = 1, 2 and 3, and
// 7-point transforms across the columns of each turned part.
#pragma once

#include "butterflies/coprime_crossed.h"

namespace zor::butterflies {

// cos and sin of 2 pi e / 49, the nearest doubles, e = 0 ... 24.
template <class T>
struct FortyNinthRoots;

template <>
struct FortyNinthRoots<double> {
  static constexpr double cosine[] = {1.0,
                                      0.9917900138232462,
                                      0.9672948630390295,
                                      0.9269167573460217,
                                      0.8713187041233893,
                                      0.8014136218679566,
                                      0.7183493500977276,
                                      0.6234898018587335,
                                      0.518392568310525,
                                      0.40478334312239383,
                                      0.28452758663103245,
                                      0.15959989503337924,
                                      0.03205157757165517,
                                      -0.09602302590768176,
                                      -0.2225209339563144,
                                      -0.3453650544213076,
                                      -0.46253829024083526,
                                      -0.5721166601221697,
                                      -0.6723008902613168,
                                      -0.7614459583691344,
                                      -0.8380881048918407,
                                      -0.9009688679024191,
                                      -0.9490557470106686,
                                      -0.9815591569910653,
                                      -0.9979453927503363};
  static constexpr double sine[] = {0.0,
                                    0.12787716168450602,
                                    0.2536545839095074,
                                    0.37526700487937414,
                                    0.4907175520039379,
                                    0.598110530491216,
                                    0.6956825506034864,
                                    0.7818314824680298,
                                    0.8551427630053462,
                                    0.9144126230158125,
                                    0.9586678530366606,
                                    0.9871817834144502,
                                    0.9994862162006879,
                                    0.9953791129491982,
                                    0.9749279121818236,
                                    0.9384684220497604,
                                    0.8865993063730001,
                                    0.8201722545969559,
                                    0.7402779970753155,
                                    0.6482283953077884,
                                    0.5455349012105487,
                                    0.4338837391175581,
                                    0.3151082180236207,
                                    0.1911586287013723,
                                    0.06407021998071293};
  static constexpr Angle<double> of(int e) {
    e %= 49;
    return e <= 24 ? Angle<double>{cosine[e], sine[e]}
                   : Angle<double>{cosine[49 - e], -sine[49 - e]};
  }
};

inline namespace ZOR_VARIANT {

template <class V>
ZOR_INLINE Parts<V, 49> seven_by_seven_parts(const Rows<V, 49>& x) {
  const auto seven = [](auto, const Rows<V, 7>& row) {
    return prime_parts<CrossedSevenSchedule>(row);
  };
  return cooley_tukey_parts<7, 7, FortyNinthRoots<typename V::Scalar>>(
      x, [&](const Rows<V, 7>& column) { return seven(0, column); }, seven);
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
