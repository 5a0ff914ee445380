// A scalar model of AVX-512's single-precision real 16 and 8, bit for bit.
#pragma once

#include <cmath>
#include <vector>

namespace zor::test {

// AVX-512's real 16 and 8, forward by radix 2 in frequency and backward in time, as scalar models
// of their sums: which products round, which fuse, where the scale enters, the doublings fused
// into x_m and apart in x_(m + n/2).
struct HalvingModel {
  // h is cos(pi/4), r2 is 2h, and c and s are cos and sin of pi/8, all rounded to single precision
  // before a product uses them.
  static constexpr float h = 0.707106769f, r2 = 1.41421354f, c = 0.923879504f, s = 0.382683426f;
  float scale;
  bool scaled;
  // Without scaled the factor is ignored. The flag also picks the form of the doublings in
  // backward8.
  float times(float v) const { return scaled ? scale * v : v; }

  // Returns r0, r8, then re and im of bins 1 to 7. Even bins come from the sums a, odd ones from
  // the differences d, so scaling these sixteen values scales the whole result. Sixteen ones,
  // unscaled, make each a 2, p = q = e = f = 4 and the first bin 16.
  std::vector<float> forward16(const std::vector<float>& x) const {
    float a[8], d[8];
    for (int j = 0; j < 8; ++j) a[j] = times(x[j] + x[j + 8]), d[j] = times(x[j] - x[j + 8]);
    const float p = a[0] + a[4], q = a[2] + a[6], e = a[1] + a[5], f = a[3] + a[7];
    const float t = -h * (a[3] - a[7]);
    // t is already rounded when the product with a[1] - a[5] is fused into it; exchanging the two
    // could change the last bit.
    const float sum = std::fma(h, a[1] - a[5], t), difference = std::fma(-h, a[1] - a[5], t);
    const float g = h * (d[2] - d[6]), k = h * (d[2] + d[6]);
    const float plus = d[0] + g, minus = d[0] - g, up = -d[4] - k, down = -d[4] + k;
    const float q1 = std::fma(c, d[1], -s * d[5]), q2 = std::fma(s, d[3], -c * d[7]);
    const float q3 = std::fma(-s, d[1], -c * d[5]), q4 = std::fma(-c, d[3], -s * d[7]);
    return {(p + q) + (e + f),
            (p + q) - (e + f),
            plus + (q1 + q2),
            up + (q3 + q4),
            (a[0] - a[4]) + sum,
            difference - (a[2] - a[6]),
            minus - (q3 - q4),
            (q2 - q1) - down,
            p - q,
            f - e,
            minus + (q3 - q4),
            (q2 - q1) + down,
            (a[0] - a[4]) - sum,
            (a[2] - a[6]) + difference,
            plus - (q1 + q2),
            (q3 + q4) - up};
  }

  // (E_0 ... E_3) of the bins r0, r4, re2, im2, and x of length 8.
  std::vector<float> backward8(const std::vector<float>& x) const {
    const float p = times(x[0] + x[1]), m = times(x[0] - x[1]);
    const float re = times(x[4] + x[4]), im = times(x[5] + x[5]);
    // With doubled set, v already holds twice the scaled bin and must not be doubled again.
    const auto plus2 = [&](float w, float v, bool doubled) {
      return doubled ? w + v : std::fma(2.0f, v, w);
    };
    const auto minus2 = [&](float w, float v, bool doubled) {
      return doubled ? w - v : w - (v + v);
    };
    const float e[4] = {plus2(p, scaled ? re : x[4], scaled), minus2(m, scaled ? im : x[5], scaled),
                        minus2(p, scaled ? re : x[4], scaled),
                        plus2(m, scaled ? im : x[5], scaled)};
    const float a = times(x[2] + x[6]), b = times(x[2] - x[6]);
    const float pp = times(x[3] + x[7]), q = times(x[3] - x[7]);
    // r2 carries the factor 2 of the conjugate bins as well as the root, so u and v enter without
    // a doubling.
    const float u = (b - pp) * r2, v = (b + pp) * -r2;
    return {std::fma(2.0f, a, e[0]), e[1] + u, e[2] - (q + q),          e[3] + v,
            e[0] - (a + a),          e[1] - u, std::fma(2.0f, q, e[2]), e[3] - v};
  }

  // Undoes forward16 up to a factor of 16: r0 = 16 and zeros elsewhere give sixteen values of 16,
  // or of 1 with a scale of 0.0625. The even bins go through backward8, which scales them itself.
  std::vector<float> backward16(const std::vector<float>& x) const {
    const std::vector<float> e = backward8({x[0], x[1], x[4], x[5], x[8], x[9], x[12], x[13]});
    const auto re = [&](int k) { return x[2 * k]; };
    const auto im = [&](int k) { return x[2 * k + 1]; };
    const float g1 = times(re(1) + re(7)), g2 = times(re(3) + re(5)), g3 = times(re(1) - re(7));
    const float g4 = times(re(5) - re(3)), g5 = times(im(1) + im(7)), g6 = times(im(3) + im(5));
    const float g7 = times(im(1) - im(7)), g8 = times(im(5) - im(3));
    const float y1 = g3 - g6, y2 = g5 + g4, y3 = g6 + g3, y4 = g5 - g4, y5 = g1 - g2, y6 = g7 - g8;
    const float o[8] = {
        g1 + g2,    std::fma(c, y1, -(s * y2)), h * (y5 - y6),  std::fma(s, y3, -(c * y4)),
        -(g7 + g8), -std::fma(c, y2, s * y1),   -h * (y5 + y6), -std::fma(s, y4, c * y3)};
    std::vector<float> out(16);
    for (int m = 0; m < 8; ++m)
      out[m] = std::fma(2.0f, o[m], e[m]), out[m + 8] = e[m] - (o[m] + o[m]);
    return out;
  }
};

}  // namespace zor::test
