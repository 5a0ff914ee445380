// 59 by Rader's scheme with generator 2, its convolution of length 58 as 2 x 29: the quadratic
// residues 4^t and their negatives 59 - 4^t, each class through the 29-point transform of
// twenty_nine_by_sevens.h (the forward brackets in both directions); the sums and differences of
// the two classes give the 58 bins, each conjugate pair taken by one stored product beta_k = 2 B_k
// of the spectrum of the roots; then the cosine sums from the even bins and the sine sums from the
// odd ones, each by a 29-point synthesis. The synthesis is Rader's scheme over 2^(-s) with the
// plain spectrum g_k: its 28-point transform by two 7-point rows of the real-type parts (sums and
// differences of the pairs s, s + 7) and two rows of the imaginary-type parts turned by 2 pi s /
// 28, its inverse by 4 x 7 on real outputs. A few 7-point sums of each synthesis are bracketed
// otherwise, by half and direction.
#pragma once

#include "butterflies/twenty_nine_by_sevens.h"

namespace zor::butterflies {

// beta_k = 2 B_k (k = 1 ... 28) and g_k (k = 1 ... 13) of the forward transform as stored, most of
// them a unit or several off their formulas; 1/58 and sqrt(59)/58. Backward takes the conjugate
// beta_k and (-1)^k g_k.
struct FiftyNineFactors {
  static constexpr double beta_real[29] = {0,
                                           -0.014845190038075134,
                                           0.2611422483574161,
                                           0.25083970924567406,
                                           -0.015691052751184438,
                                           -0.023058796224324742,
                                           0.06754835352935297,
                                           0.25249265337152255,
                                           0.23859359538946387,
                                           -0.06383237638193792,
                                           0.11074515450157832,
                                           -0.2162916732246016,
                                           -0.24939428176067607,
                                           -0.11725683642615763,
                                           -0.13329431386769708,
                                           -0.26378234639543113,
                                           0.23880474209212849,
                                           0.21011756140704385,
                                           0.23429573625085454,
                                           0.23774237996884026,
                                           -0.154106297692529,
                                           0.12971483875829218,
                                           0.20555395406945343,
                                           -0.0487750221655463,
                                           -0.26473942475012313,
                                           0.2353325647994437,
                                           0.22141298009672883,
                                           -0.25925932295435394,
                                           0.2507047860557156};
  static constexpr double beta_imaginary[29] = {0,
                                                -0.2644507481861327,
                                                -0.04426402609688462,
                                                -0.08505303139228909,
                                                0.2644019076085336,
                                                0.2638614594823524,
                                                0.25610895692838537,
                                                -0.08001273571676068,
                                                0.11501162603233099,
                                                -0.25706031511866345,
                                                0.24060359232125686,
                                                0.15288063964143472,
                                                0.08920241088977592,
                                                0.23749823619303234,
                                                0.22888251085220943,
                                                -0.023946849763439422,
                                                -0.1145725666893432,
                                                0.16126124231144046,
                                                -0.12353172004850393,
                                                -0.11676103224202655,
                                                0.21542011720118795,
                                                0.2309299428168254,
                                                0.16703936616823298,
                                                -0.26033742546207683,
                                                -0.008222825940389228,
                                                0.12154489634858212,
                                                0.14536461098959944,
                                                -0.05421421718259891,
                                                0.08544991592874651};
  static constexpr double g_real[14] = {0,
                                        0.2768145884649086,
                                        0.21129297752958615,
                                        0.2930250444422039,
                                        0.32905927019721765,
                                        0.2686216218174917,
                                        0.13741940099767347,
                                        -0.07274108340629193,
                                        -0.32051157130472296,
                                        0.03522020665088202,
                                        0.37569917287106025,
                                        -0.25511870438911255,
                                        0.08704827659303983,
                                        -0.09993730310946128};
  static constexpr double g_imaginary[14] = {0,
                                             0.26708213584302615,
                                             -0.3214256699769812,
                                             -0.24918970083675968,
                                             -0.19919633623825486,
                                             0.27532091814028575,
                                             -0.3592702212860259,
                                             -0.3777140697119294,
                                             -0.21267702351981232,
                                             0.3830387979264483,
                                             0.08251857474211784,
                                             0.2878778045356918,
                                             -0.37467556794599116,
                                             -0.3714454456857386};
  static constexpr double fifty_eighth = 0.017241379310344827, root = 0.13243354737704496;
};

// The 7-point sums of a row of the synthesis's 28-point transform that are bracketed otherwise:
// the centre ((T2 + T3) + T1) + z0 as ((T1 + T2) + z0) + T3 (1) or (T1 + z0) + (T2 + T3) (2);
// R2 = ((z0 - C2 T1) - C3 T2) + c1 T3 as (z0 - (C2 T1 + C3 T2)) + c1 T3; R3 = ((z0 - C3 T1) + c1
// T2)
// - C2 T3 as (z0 - C3 T1) + (c1 T2 - C2 T3); I1 = (s1 U1 + s2 U2) + s3 U3 as s1 U1 + (s2 U2 + s3
// U3); I2 = s2 U1 - (s3 U2 + s1 U3) as (s2 U1 - s3 U2) - s1 U3; I3 = (s3 U1 - s1 U2) + s2 U3 as s3
// U1 + (s2 U3 - s1 U2).
struct SevenRowBrackets {
  int centre = 0;
  bool r2 = false, r3 = false, i1 = false, i2 = false, i3 = false;
};

// The sums of a synthesis row of the inverse 4 x 7 bracketed otherwise: Z = ((A3 + A1) + A2) + z as
// (A3 + A1) + (A2 + z); E2 = ((z - C3 A2) - C2 A1) + c1 A3 as (z - (C2 A1 + C3 A2)) + c1 A3;
// F2 = (s2 B1 - s3 B2) - s1 B3 and F3 = (s3 B1 + s2 B3) - s1 B2 as (s2 B1 - s1 B3) - s3 B2 and
// (s3 B1 - s1 B2) + s2 B3.
struct SynthesisRowBrackets {
  bool centre = false, e2 = false, f = false;
};

// The brackets of one synthesis: its 7-point rows a and b (real-type parts), r and i (turned
// imaginary-type parts), and its four synthesis rows.
struct FiftyNineBrackets {
  SevenRowBrackets a, b, r, i;
  SynthesisRowBrackets rows[4];
};

constexpr FiftyNineBrackets fifty_nine_brackets(bool sine_half, Sign s) {
  FiftyNineBrackets b;
  if (!sine_half) {
    b.i.centre = 1, b.i.r3 = true;
    b.rows[3].f = true;
  } else if (s == forward) {
    b.r.centre = 2, b.r.r2 = true;
    b.i.i1 = true, b.i.i2 = true;
    b.b.i2 = true, b.b.i3 = true;
    b.rows[0].f = true;
    b.rows[3].centre = true, b.rows[3].e2 = true;
  } else {
    b.a.i2 = true, b.i.i2 = true;
    b.rows[3].f = true;
  }
  return b;
}

inline namespace ZOR_VARIANT {

namespace fifty_nine {

// The 7-point multipliers cos(2 pi / 7), |cos(4 pi / 7)|, |cos(6 pi / 7)| and the sines.
template <class Family>
struct Sevens {
  static constexpr double c1 = Family::root(1, 7).cosine, C2 = -Family::root(2, 7).cosine,
                          C3 = -Family::root(3, 7).cosine;
  static constexpr double s1 = Family::root(1, 7).sine, s2 = Family::root(2, 7).sine,
                          s3 = Family::root(3, 7).sine;
};

template <class V>
ZOR_INLINE V times(double c, const V& v) {
  return rounded(c * v);
}

// The forward 7-point sums of z_0 ... z_6: R0, R_f = z0 + sum cos(2 pi f m / 7) T_m and
// I_f = sum sin(2 pi f m / 7) U_m, f = 1, 2, 3.
template <class V>
struct SevenSums {
  V r0, r[4], i[4];
};

template <class Family, SevenRowBrackets B, class V>
ZOR_INLINE SevenSums<V> seven_sums(const Rows<V, 7>& z) {
  using K = Sevens<Family>;
  const V t1 = z[1] + z[6], t2 = z[2] + z[5], t3 = z[3] + z[4];
  const V u1 = z[1] - z[6], u2 = z[2] - z[5], u3 = z[3] - z[4];
  SevenSums<V> y;
  if constexpr (B.centre == 1) {
    y.r0 = ((t1 + t2) + z[0]) + t3;
  } else if constexpr (B.centre == 2) {
    y.r0 = (t1 + z[0]) + (t2 + t3);
  } else {
    y.r0 = ((t2 + t3) + t1) + z[0];
  }
  y.r[1] = ((z[0] + times(K::c1, t1)) - times(K::C2, t2)) - times(K::C3, t3);
  if constexpr (B.r2) {
    y.r[2] = (z[0] - (times(K::C2, t1) + times(K::C3, t2))) + times(K::c1, t3);
  } else {
    y.r[2] = ((z[0] - times(K::C2, t1)) - times(K::C3, t2)) + times(K::c1, t3);
  }
  if constexpr (B.r3) {
    y.r[3] = (z[0] - times(K::C3, t1)) + (times(K::c1, t2) - times(K::C2, t3));
  } else {
    y.r[3] = ((z[0] - times(K::C3, t1)) + times(K::c1, t2)) - times(K::C2, t3);
  }
  if constexpr (B.i1) {
    y.i[1] = times(K::s1, u1) + (times(K::s2, u2) + times(K::s3, u3));
  } else {
    y.i[1] = (times(K::s1, u1) + times(K::s2, u2)) + times(K::s3, u3);
  }
  if constexpr (B.i2) {
    y.i[2] = (times(K::s2, u1) - times(K::s3, u2)) - times(K::s1, u3);
  } else {
    y.i[2] = times(K::s2, u1) - (times(K::s3, u2) + times(K::s1, u3));
  }
  if constexpr (B.i3) {
    y.i[3] = times(K::s3, u1) + (times(K::s2, u3) - times(K::s1, u2));
  } else {
    y.i[3] = (times(K::s3, u1) - times(K::s1, u2)) + times(K::s2, u3);
  }
  return y;
}

// x + y with each term negated where its sign is -1: one addition or subtraction.
template <class V>
ZOR_INLINE V signed_sum(int sx, const V& x, int sy, const V& y) {
  if (sx > 0) return sy > 0 ? x + y : x - y;
  return sy > 0 ? y - x : -(x + y);
}

// c_rho = w + 1/2 sum over kappa = 1 ... 28 of W_kappa w29^(-rho kappa), rho = 0 ... 28, from w and
// the half spectrum W_kappa = Wc_kappa + i Ws_kappa (kappa = 1 ... 14), W_(29 - kappa) its
// conjugate; (-1)^k g_k backward.
template <class Family, FiftyNineBrackets B, Sign S, class V>
ZOR_INLINE Rows<V, 29> synthesis(const V& w, const Rows<V, 15>& wc, const Rows<V, 15>& ws) {
  using K = Sevens<Family>;
  using F = FiftyNineFactors;
  using R = TwentyNineBySevensFactors;
  // The inputs by kappa = 2^(-s), s = 0 ... 13, its conjugate where kappa > 14.
  constexpr int kappa[14] = {1, 15, 22, 11, 20, 10, 5, 17, 23, 26, 13, 21, 25, 27};
  Rows<V, 14> zc, zs;
  ZOR_UNROLL
  for (int s = 0; s < 14; ++s) {
    if (kappa[s] <= 14) {
      zc[s] = wc[kappa[s]], zs[s] = ws[kappa[s]];
    } else {
      zc[s] = wc[29 - kappa[s]], zs[s] = -ws[29 - kappa[s]];
    }
  }
  // The half spectrum K_k = (Kc_k, Ks_k), k = 0 ... 14: the even k from zc, the odd ones from zs.
  Rows<V, 15> kc, ks;
  {
    Rows<V, 7> a, b;
    ZOR_UNROLL
    for (int q = 0; q < 7; ++q) a[q] = zc[q] + zc[q + 7], b[q] = zc[q] - zc[q + 7];
    const SevenSums<V> ea =
        seven_sums<Family, B.a>(Rows<V, 7>{a[0], a[2], a[4], a[6], a[1], a[3], a[5]});
    kc[0] = ea.r0;
    kc[12] = ea.r[1], ks[12] = ea.i[1];
    kc[4] = ea.r[2], ks[4] = -ea.i[2];
    kc[8] = ea.r[3], ks[8] = ea.i[3];
    const SevenSums<V> eb =
        seven_sums<Family, B.b>(Rows<V, 7>{b[0], b[2], b[4], b[6], -b[1], -b[3], -b[5]});
    kc[14] = eb.r0;
    kc[2] = eb.r[1], ks[2] = -eb.i[1];
    kc[10] = eb.r[2], ks[10] = eb.i[2];
    kc[6] = eb.r[3], ks[6] = -eb.i[3];
  }
  {
    // (cos, sin) of 2 pi q / 28, q = 1 ... 6.
    constexpr double cosine[7] = {1, K::s2, K::C3, K::s1, K::c1, K::s3, K::C2};
    constexpr double sine[7] = {0, K::C2, K::s3, K::c1, K::s1, K::C3, K::s2};
    Rows<V, 7> tr, ti;
    tr[0] = zs[0], ti[0] = -zs[7];
    ZOR_UNROLL
    for (int q = 1; q < 7; ++q) {
      tr[q] = times(cosine[q], zs[q]) - times(sine[q], zs[q + 7]);
      ti[q] = -(times(sine[q], zs[q]) + times(cosine[q], zs[q + 7]));
    }
    const SevenSums<V> r = seven_sums<Family, B.r>(tr);
    const SevenSums<V> i = seven_sums<Family, B.i>(ti);
    kc[1] = -i.r0, ks[1] = r.r0;
    ZOR_UNROLL
    for (int f = 1; f <= 3; ++f) {
      kc[4 * f + 1] = r.i[f] - i.r[f], ks[4 * f + 1] = r.r[f] + i.i[f];
      kc[4 * f - 1] = r.i[f] + i.r[f], ks[4 * f - 1] = r.r[f] - i.i[f];
    }
  }
  // The products by g_k; w enters the convolution at frequency 0.
  Rows<V, 29> c;
  c[0] = w + kc[0];
  const V q0 = w - times(R::twenty_eighth, kc[0]);
  const V q14 = times(R::root, kc[14]);
  const V q0p = q0 + q14, q0m = q0 - q14;
  Rows<V, 14> qc, qs;
  ZOR_UNROLL
  for (int k = 1; k < 14; ++k) {
    const double sign = S == backward && k % 2 == 1 ? -1.0 : 1.0;
    const double gr = sign * F::g_real[k], gi = sign * F::g_imaginary[k];
    qc[k] = times(gr, kc[k]) - times(gi, ks[k]);
    qs[k] = times(gi, kc[k]) + times(gr, ks[k]);
  }
  // The inverse 28-point transform as 4 x 7 on real outputs, row u1 = u mod 4: Q_n w_n with
  // w_n = (-i)^(u1 (n mod 4)) as a signed part (real and imaginary type).
  constexpr int at[4][7] = {{1, 25, 7, 16, 20, 23, 24},
                            {17, 19, 3, 11, 21, 14, 2},
                            {28, 4, 22, 13, 9, 6, 5},
                            {12, 10, 26, 18, 8, 15, 27}};
  unrolled<4>([&](auto row) ZOR_INLINED {
    constexpr int u1 = row;
    constexpr SynthesisRowBrackets b = B.rows[u1];
    const V z = u1 == 0 ? q0p + qc[7] : u1 == 1 ? q0m - qs[7] : u1 == 2 ? q0p - qc[7] : q0m + qs[7];
    // Q_n w_n: its real part as (sign, Qc or Qs), its imaginary part likewise.
    struct Signed {
      int sign;
      bool sine;
    };
    const auto real_of = [](int n) {
      switch (u1 * (n % 4) % 4) {
        case 0: return Signed{1, false};
        case 1: return Signed{1, true};
        case 2: return Signed{-1, false};
        default: return Signed{-1, true};
      }
    };
    const auto imaginary_of = [](int n) {
      switch (u1 * (n % 4) % 4) {
        case 0: return Signed{1, true};
        case 1: return Signed{-1, false};
        case 2: return Signed{-1, true};
        default: return Signed{1, false};
      }
    };
    const auto part = [&](Signed p, int n)
                          ZOR_INLINED -> const V& { return p.sine ? qs[n] : qc[n]; };
    // [Q_n w_n + conj(Q_m w_m)], real part or imaginary part.
    const auto bracket = [&](int n, int m, bool imaginary) ZOR_INLINED {
      const Signed x = imaginary ? imaginary_of(n) : real_of(n);
      Signed y = imaginary ? imaginary_of(m) : real_of(m);
      if (imaginary) y.sign = -y.sign;
      return signed_sum(x.sign, part(x, n), y.sign, part(y, m));
    };
    V a[4], bb[4];
    ZOR_UNROLL
    for (int j = 1; j <= 3; ++j) {
      const int k = 2 * j;
      a[j] = bracket(k, 14 - k, false) + bracket(k + 7, 7 - k, false);
      bb[j] = bracket(k, 14 - k, true) + bracket(k + 7, 7 - k, true);
    }
    const V centre = b.centre ? (a[3] + a[1]) + (a[2] + z) : ((a[3] + a[1]) + a[2]) + z;
    const V e1 = ((z - times(K::C2, a[2])) + times(K::c1, a[1])) - times(K::C3, a[3]);
    const V e2 = b.e2 ? (z - (times(K::C2, a[1]) + times(K::C3, a[2]))) + times(K::c1, a[3])
                      : ((z - times(K::C3, a[2])) - times(K::C2, a[1])) + times(K::c1, a[3]);
    const V e3 = ((z + times(K::c1, a[2])) - times(K::C3, a[1])) - times(K::C2, a[3]);
    const V f1 = (times(K::s2, bb[2]) + times(K::s1, bb[1])) + times(K::s3, bb[3]);
    const V f2 = b.f ? (times(K::s2, bb[1]) - times(K::s1, bb[3])) - times(K::s3, bb[2])
                     : (times(K::s2, bb[1]) - times(K::s3, bb[2])) - times(K::s1, bb[3]);
    const V f3 = b.f ? (times(K::s3, bb[1]) - times(K::s1, bb[2])) + times(K::s2, bb[3])
                     : (times(K::s3, bb[1]) + times(K::s2, bb[3])) - times(K::s1, bb[2]);
    c[at[u1][0]] = centre;
    c[at[u1][1]] = e1 - f1, c[at[u1][2]] = e1 + f1;
    c[at[u1][3]] = e2 - f2, c[at[u1][4]] = e2 + f2;
    c[at[u1][5]] = e3 - f3, c[at[u1][6]] = e3 + f3;
  });
  return c;
}

}  // namespace fifty_nine

template <class Family, Sign S, class V>
ZOR_INLINE Parts<V, 59> fifty_nine_by_classes(const Rows<V, 59>& x) {
  using F = FiftyNineFactors;
  using fifty_nine::times;
  // The classes y_t = x_(4^t) and v_t = x_(59 - 4^t).
  Rows<V, 29> y, v;
  int power = 1;
  ZOR_UNROLL
  for (int t = 0; t < 29; ++t) {
    y[t] = x[power], v[t] = x[59 - power];
    power = power * 4 % 59;
  }
  const Parts<V, 29> py = twenty_nine_by_sevens_parts<Family, forward>(y);
  const Parts<V, 29> pv = twenty_nine_by_sevens_parts<Family, forward>(v);
  const V d = py[0] + pv[0], e = py[0] - pv[0];
  // Position r holds the pair of m(r) = 2^(1 - r) mod 29, its transform C + i T.
  constexpr int outputs[14] = {2, 1, 15, 22, 11, 20, 10, 5, 17, 23, 26, 13, 21, 25};
  Rows<V, 14> cp, cm, tp, tm;
  ZOR_UNROLL
  for (int r = 0; r < 14; ++r) {
    const int m = outputs[r];
    const V cy = m < 15 ? py[m] : py[29 - m], cv = m < 15 ? pv[m] : pv[29 - m];
    const V ty = m < 15 ? -py[29 - m] : py[m], tv = m < 15 ? -pv[29 - m] : pv[m];
    cp[r] = cy + cv, cm[r] = cy - cv, tp[r] = ty + tv, tm[r] = ty - tv;
  }
  // Bin k of the 58 is Fc_k -+ i Fs_k: Fc_k = cp or cm and Fs_k = -+ tp or tm by the parity of k;
  // its products G_k + i H_k = beta_k A_k (beta_k conjugated backward).
  Rows<V, 29> g, h;
  ZOR_UNROLL
  for (int r = 0; r < 14; ++r) {
    for (const int k : {outputs[r], 29 - outputs[r]}) {
      const bool even = k % 2 == 0;
      const double sign = k == outputs[r] ? -1.0 : 1.0;
      const V& fc = even ? cp[r] : cm[r];
      const V& fs = even ? tp[r] : tm[r];
      const double a = F::beta_real[k], b = F::beta_imaginary[k];
      g[k] = times(a, fc) + times(sign * b, fs);
      if constexpr (S == forward) {
        h[k] = times(b, fc) - times(sign * a, fs);
      } else {
        h[k] = times(-b, fc) + times(sign * a, fs);
      }
    }
  }
  const V m0 = x[0] - times(F::fifty_eighth, d);
  const V w = times(S == forward ? -F::root : F::root, e);
  // The cosine sums from the even bins, the sine sums from the odd ones.
  Rows<V, 15> wc, ws, vc, vs;
  ZOR_UNROLL
  for (int kappa = 1; kappa <= 14; ++kappa) {
    wc[kappa] = g[2 * kappa], ws[kappa] = h[2 * kappa];
    vc[kappa] = h[29 - 2 * kappa], vs[kappa] = g[29 - 2 * kappa];
  }
  const Rows<V, 29> cu =
      fifty_nine::synthesis<Family, fifty_nine_brackets(false, S), S>(m0, wc, ws);
  const Rows<V, 29> cv = fifty_nine::synthesis<Family, fifty_nine_brackets(true, S), S>(w, vc, vs);
  // Output j = 2^(-rho) is cu_rho + (-1)^rho i cv_rho, the forward sine part S_j its negative.
  Parts<V, 59> parts;
  parts[0] = x[0] + d;
  int j = 1;
  ZOR_UNROLL
  for (int rho = 0; rho < 29; ++rho) {
    const bool plus = (rho % 2 == 0) == (S == backward);
    if (j < 30) {
      parts[j] = cu[rho], parts[59 - j] = plus ? cv[rho] : -cv[rho];
    } else {
      parts[59 - j] = cu[rho], parts[j] = plus ? -cv[rho] : cv[rho];
    }
    j = j * 30 % 59;
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
