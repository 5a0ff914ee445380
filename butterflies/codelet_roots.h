// The roots that the whole-transform codelets of double complex data store: the nearest doubles
// but for cos(2 pi / 5), one unit in the last place low, and cos(4 pi / 11) and sin(4 pi / 11),
// one unit low and one high.
#pragma once

#include "butterflies/roots.h"

namespace zor::butterflies {

template <class T, int P>
struct CodeletRoots : NearestRoots<T, P> {};

template <>
struct CodeletRoots<double, 5> {
  static constexpr double cosine[] = {1, 0.3090169943749474, -0.8090169943749475};
  static constexpr double sine[] = {0, 0.9510565162951535, 0.5877852522924731};
};

template <>
struct CodeletRoots<double, 11> {
  static constexpr double cosine[] = {1,
                                      0.8412535328311812,
                                      0.4154150130018864,
                                      -0.14231483827328514,
                                      -0.6548607339452851,
                                      -0.9594929736144974};
  static constexpr double sine[] = {0,
                                    0.5406408174555976,
                                    0.9096319953545184,
                                    0.9898214418809327,
                                    0.7557495743542583,
                                    0.28173255684142967};
};

}  // namespace zor::butterflies
