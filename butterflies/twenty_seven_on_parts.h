// 27 as 3 x 9 in time on parts: 3-point steps over the classes s_g, s_(g+9), s_(g+18) give their
// sums and the parts (R_g, I_g) of their frequency 1; the 9-point transform of the sums gives
// the frequencies 3 j, and the frequency-2 members R_g + i I_g, turned by w^(2 g), give through
// the 9-point transforms of their two part rows, crossed, the frequencies 2 + 3 j and 2 - 3 j.
// Frequency 1 of the classes is never turned: it mirrors frequency 2.
#pragma once

#include "butterflies/coprime_crossed.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

template <class Family, class V>
ZOR_INLINE Parts<V, 27> twenty_seven_by_classes_parts(const Rows<V, 27>& s) {
  constexpr double half = 0.5, root = Family::root(1, 3).sine;
  Rows<V, 9> sums, u, w;
  unrolled<9>([&](auto g) ZOR_INLINED {
    const V sigma = s[g + 9] + s[g + 18];
    sums[g] = s[g] + sigma;
    const V r = s[g] - half * sigma;
    const V i = rounded(root * (s[g + 9] - s[g + 18]));
    // The member of frequency 2 is (R, -I); turned by c - i s: c R + s I and s R - c I.
    if constexpr (g == 0) {
      u[0] = r;
      w[0] = -i;
    } else {
      constexpr Angle<double> turn = Family::root(2 * g, 27);
      u[g] = rounded(turn.cosine * r) + rounded(turn.sine * i);
      w[g] = rounded(turn.sine * r) - rounded(turn.cosine * i);
    }
  });
  const Parts<V, 9> threes = nine_parts_by_second_frequency<Family>(sums);
  const Parts<V, 9> pu = nine_parts_by_second_frequency<Family>(u);
  const Parts<V, 9> pw = nine_parts_by_second_frequency<Family>(w);
  Parts<V, 27> parts;
  parts[0] = threes[0];
  parts[2] = pu[0];
  parts[25] = pw[0];
  ZOR_UNROLL
  for (int j = 1; j <= 4; ++j) {
    parts[3 * j] = threes[j];
    parts[27 - 3 * j] = threes[9 - j];
    const V cu = pu[j], su = pu[9 - j], cw = pw[j], sw = pw[9 - j];
    // Frequency 2 + 3 j is (cu - sw) - i (cw + su); 2 - 3 j, mirrored to 3 j - 2, is
    // (cu + sw) - i (su - cw).
    const int up = 2 + 3 * j, down = 3 * j - 2;
    const V a = cu - sw, b = cw + su;
    if (up < 14) {
      parts[up] = a;
      parts[27 - up] = b;
    } else {
      parts[27 - up] = a;
      parts[up] = -b;
    }
    parts[down] = cu + sw;
    parts[27 - down] = su - cw;
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
