// Scalar models of the networks of the batched kernels that do not fuse, step by step as their
// texts give them: every product rounded on its own, i z as (-z.im, z.re), and the sums in the
// order written. Each model takes its direction and gives the outputs in natural order; the
// factors are those of the texts, rounded to the precision T.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "tests/dft/batched_models.h"

namespace zor::dft::test::unfused {

template <class Real>
struct Models {
  using C = Cx<Real>;
  using Col = Column<Real>;

  // k v with the factor of the precision, the nearest value of k.
  static C mul(double k, C v) {
    // The factor is narrowed before the product so that the multiplication itself runs in Real.
    // With a double factor a float product would be formed in double and rounded later, which can
    // give a different last bit.
    const Real f = static_cast<Real>(k);
    return {f * v.re, f * v.im};
  }
  // A swap and a sign change, so no rounding happens here. Adding turn(z) therefore rounds exactly
  // like the component-wise subtraction and addition it stands for.
  static C turn(C z) { return {-z.im, z.re}; }  // i z
  static C neg(C z) { return {-z.re, -z.im}; }

  // The twiddle of the unfused family: both products rounded, then one sum or difference per part.
  static C twiddle(C x, C w, bool backward) {
    // Forward gives x w and backward x conj(w), so the same w serves both directions. For x = 1
    // and w = -i the products are a = (0, 0) and b = (0, -1): forward yields -i, backward yields
    // +i.
    const Real a_re = x.re * w.re, a_im = x.im * w.re;
    const Real b_re = x.im * w.im, b_im = x.re * w.im;
    return backward ? C{a_re + b_re, a_im - b_im} : C{a_re - b_re, a_im + b_im};
  }

  // sin 60 degrees, sqrt(3) / 2, the sine of every 3-point step below. Some functions declare a
  // local h with another value, which hides this one inside them.
  static constexpr double h = 0.8660254037844386;

  // 4: two radix-2 stages, e = i (x1 - x3).
  static Col four(const Col& x, bool bwd) {
    // s0 and d0 are the 2-point transform of x0, x2 and s1 that of x1, x3 in its sum. Output 1 is
    // d0 - i (x1 - x3) forward and d0 + i (x1 - x3) backward, so the direction only exchanges
    // outputs 1 and 3. Swapping the two operands of one addition leaves a finite result unchanged;
    // regrouping does not.
    const C s0 = x[0] + x[2], d0 = x[0] - x[2], s1 = x[1] + x[3], e = turn(x[1] - x[3]);
    return {s0 + s1, bwd ? e + d0 : d0 - e, s0 - s1, bwd ? d0 - e : e + d0};
  }

  // 5 as the twiddled pass's text gives it.
  static Col five(const Col& x, bool bwd) {
    // Inputs j and 5 - j share a cosine and have opposite sines, so the sums s feed the cosine
    // part and the differences d the sine part.
    const C s1 = x[1] + x[4], d1 = x[1] - x[4], s2 = x[2] + x[3], d2 = x[2] - x[3];
    const C a = s1 + s2;
    // The cosines of 72 and 144 degrees are -1/4 + 0.559... and -1/4 - 0.559..., where 0.559... is
    // sqrt(5) / 4. The two cosine sums therefore need only the products m and b: p = m + b belongs
    // to outputs 1 and 4, q = m - b to outputs 2 and 3.
    const C m = x[0] - mul(0.25, a), b = mul(0.5590169943749475, s1 - s2);
    const C p = b + m, q = m - b;
    const double s36 = 0.5877852522924731, s72 = 0.9510565162951535;
    const C u = mul(s36, d2) + mul(s72, d1);
    // Here the difference itself changes sign with the direction, so outputs 2 and 3 are q + vi
    // and q - vi both ways. The other sine sum u keeps its sign, and the return statements
    // exchange outputs 1 and 4 instead.
    const C v = bwd ? mul(s36, d1) - mul(s72, d2) : mul(s72, d2) - mul(s36, d1);
    const C ui = turn(u), vi = turn(v);
    if (bwd) return {x[0] + a, ui + p, vi + q, q - vi, p - ui};
    return {x[0] + a, p - ui, vi + q, q - vi, ui + p};
  }

  // The 3-point transform of 6, 9 and 12: Y0, M + T, M - T with T = i (h D).
  static Col three(C u0, C u1, C u2, bool bwd) {
    // The cosine of 120 degrees is -1/2, hence the middle m = u0 - s / 2. The difference is taken
    // as u2 - u1 forward and u1 - u2 backward, which puts the direction into t and leaves the
    // order of the outputs fixed.
    const C s = u1 + u2, m = u0 - mul(0.5, s);
    const C t = turn(mul(h, bwd ? u1 - u2 : u2 - u1));
    return {u0 + s, m + t, m - t};
  }

  static Col six(const Col& x, bool bwd) {
    // The pairs are (2 m, 2 m + 3) mod 6, so the last one is x4 with x1. With this index map no
    // twiddles arise between the 2-point and the 3-point steps.
    const Col a = three(x[0] + x[3], x[2] + x[5], x[4] + x[1], bwd);
    const Col b = three(x[0] - x[3], x[2] - x[5], x[4] - x[1], bwd);
    // Output k comes from the sums for even k and from the differences for odd k, at position k
    // mod 3. Output 4 is a[1], output 5 is b[2] and output 3 is b[0].
    return {a[0], b[1], a[2], b[0], a[1], b[2]};
  }

  // The direct symmetric form of 7 and 11: R_k from x_0, the negative cosine products subtracted in
  // ascending j, the positive ones added in descending j; I_k from the positive sine product of the
  // highest j, then likewise. `turned` marks the pairs whose difference is formed the other way,
  // whose coefficient counts with the opposite sign; `sine_order` replaces the order of some I_k.
  struct Prime {
    // An odd prime length with two tables that the struct only points to. Both tables have an
    // unused entry 0, so that an index is the multiple of the angle 2 pi / p itself.
    int p;
    const double* cosines;  // magnitudes, index m' = 1 ... h
    const double* sines;
  };

  // The signs are left out here and restored in `symmetric`: the cosine of 2 pi m / p is positive
  // exactly while 4 m < p. For 7 that makes entry 1 positive and entries 2 and 3 negative, for 11
  // entries 1 and 2 positive and 3 to 5 negative.
  static constexpr double seven_cos[] = {0, 0.6234898018587335, 0.2225209339563144,
                                         0.9009688679024191};
  static constexpr double seven_sin[] = {0, 0.7818314824680298, 0.9749279121818236,
                                         0.4338837391175581};
  static constexpr double eleven_cos[] = {0,
                                          0.8412535328311812,
                                          0.41541501300188644,
                                          0.14231483827328514,
                                          0.6548607339452851,
                                          0.9594929736144974};
  static constexpr double eleven_sin[] = {0,
                                          0.5406408174555976,
                                          0.9096319953545183,
                                          0.9898214418809327,
                                          0.7557495743542583,
                                          0.28173255684142967};

  // The differences d_j = u[p - j] - u[j] forward, u[j] - u[p - j] backward, turned where marked;
  // U[k] = R_k + i I_k, U[p - k] = R_k - i I_k.
  static Col symmetric(const Prime& q, const Col& u, bool bwd, unsigned turned = 0) {
    // Computes a transform of odd prime length p directly from the pairs (j, p - j). The input
    // must hold p values, and bit j of `turned`, for j from 1 to m, reverses the difference of
    // pair j; bit 0 has no effect.
    const int p = q.p, m = (p - 1) / 2;
    std::vector<C> s(m + 1), d(m + 1);
    for (int j = 1; j <= m; ++j) {
      s[j] = u[j] + u[p - j];
      // Backward and turned each reverse the difference, so together they cancel. With turned =
      // 0b1100 the pairs 2 and 3 are formed as u[j] - u[p - j] forward and as u[p - j] - u[j]
      // backward.
      const bool other_way = bwd != ((turned >> j & 1u) != 0);
      d[j] = other_way ? u[j] - u[p - j] : u[p - j] - u[j];
    }
    Col y(p);
    // The pair sums are accumulated from the highest j down and u[0] comes last, so for p = 7
    // output 0 is u0 + (s1 + (s2 + s3)).
    C centre = s[m];
    for (int j = m - 1; j >= 1; --j) centre = s[j] + centre;
    y[0] = u[0] + centre;
    for (int k = 1; k <= m; ++k) {
      // Signed coefficients of the differences as formed.
      std::vector<double> cs(m + 1), sn(m + 1);
      // The angle j k is folded into the first half circle: the cosine is the same for r and p -
      // r, the sine changes sign. For p = 7 and j = k = 2, r is 4 and mm is 3, which gives the
      // cosine -0.9009... and the sine -0.4338...
      for (int j = 1; j <= m; ++j) {
        const int r = j * k % p, mm = r <= m ? r : p - r;
        cs[j] = 4 * mm < p ? q.cosines[mm] : -q.cosines[mm];
        // A turned pair has its difference negated, so its coefficient is negated as well and the
        // product keeps its value. What changes is the sign class of the term, and with it the
        // place the term takes in the sum below.
        sn[j] = (r <= m ? 1 : -1) * ((turned >> j & 1u) ? -1 : 1) * q.sines[mm];
      }
      // Since p is prime, r is never 0 for these j and k, and 4 mm never equals p. Every
      // coefficient from j = 1 on is thus nonzero, and each product is taken by exactly one of the
      // two loops.
      C r = u[0];
      for (int j = 1; j <= m; ++j)
        if (cs[j] < 0) r = r - mul(-cs[j], s[j]);
      for (int j = m; j >= 1; --j)
        if (cs[j] > 0) r = r + mul(cs[j], s[j]);
      // The sum starts from a positive product so that it needs no leading negation. The scan
      // cannot run below index 0, because sn[0] stays 0 and is not negative. The chosen term must
      // then be left out of the last loop, which the test j != first does.
      int first = m;
      while (sn[first] < 0) --first;
      C i = mul(sn[first], d[first]);
      for (int j = 1; j <= m; ++j)
        if (sn[j] < 0) i = i - mul(-sn[j], d[j]);
      for (int j = m; j >= 1; --j)
        if (sn[j] > 0 && j != first) i = i + mul(sn[j], d[j]);
      y[k] = r + turn(i);
      y[p - k] = r - turn(i);
    }
    return y;
  }

  static Col seven(const Col& x, bool bwd) { return symmetric({7, seven_cos, seven_sin}, x, bwd); }
  static Col eleven(const Col& x, bool bwd) {
    return symmetric({11, eleven_cos, eleven_sin}, x, bwd);
  }

  // 8: one radix-2 stage, b3 = x7 - x3, then the 4-point transforms.
  static Col eight(const Col& x, bool bwd) {
    // The sums a feed the even outputs through a 4-point transform, the differences b the odd
    // ones.
    C a[4], b[4];
    for (int j = 0; j < 3; ++j) a[j] = x[j] + x[j + 4], b[j] = x[j] - x[j + 4];
    // The fourth pair stands outside the loop because its difference is taken the other way round,
    // x7 - x3. That is why f, the part with the cosine of 45 degrees, is a sum of b[1] and b[3]
    // and g a difference.
    a[3] = x[3] + x[7];
    b[3] = x[7] - x[3];
    const double r = 0.7071067811865476;
    // Forward, output 1 is b0 + r (b1 + b3) + i (r (b3 - b1) - b2), which is q + u. Output 7 is
    // the same with the second part negated, and outputs 3 and 5 use p and v in the same manner.
    const C f = mul(r, b[1] + b[3]), g = mul(r, bwd ? b[1] - b[3] : b[3] - b[1]);
    const C p = b[0] - f, q = b[0] + f;
    const C u = turn(bwd ? b[2] + g : g - b[2]), v = turn(bwd ? g - b[2] : b[2] + g);
    const C c0 = a[0] + a[2], c1 = a[0] - a[2], hh = a[1] + a[3];
    const C w = turn(bwd ? a[1] - a[3] : a[3] - a[1]);
    return {c0 + hh, q + u, c1 + w, p + v, c0 - hh, p - v, c1 - w, q - u};
  }

  // Output 2 of the 9, R2 + i I2, from its columns' middles and differences; hd0 = h D0.
  static void nine_two(const C* M, const C* D, C hd0, bool bwd, C& R2, C& I2) {
    // The digits in the names are angles in degrees and a leading h marks a product with sqrt(3) /
    // 2, for example hc20 = h cos 20. Such a product is one stored factor and rounds once, where
    // multiplying by h and then by the cosine would round twice.
    const double c20 = 0.9396926207859084, s20 = 0.3420201433256687, c80 = 0.17364817766693036;
    const double s80 = 0.984807753012208, hc20 = 0.8137976813493737, hs20 = 0.29619813272602386;
    const double hc80 = 0.1503837331804353, hs80 = 0.8528685319524432;
    // Column r is rotated by 80 r degrees, so column 2 turns by 160 degrees, whose cosine is -cos
    // 20 and whose sine is sin 20. The term hd0 is subtracted because 2 mod 3 = 2 selects the
    // column output M - i h D.
    if (!bwd) {
      R2 = (((M[0] - mul(hs80, D[1])) - mul(c20, M[2])) - mul(hs20, D[2])) + mul(c80, M[1]);
      I2 = (((mul(hc20, D[2]) - mul(s80, M[1])) - mul(hc80, D[1])) - mul(s20, M[2])) - hd0;
    } else {
      // The terms are those of the forward branch, with D and hence the signs of its products
      // reversed, but they are added in another order. The branches cannot be merged by a sign
      // factor without changing the rounding.
      R2 = (((M[0] - mul(c20, M[2])) + mul(hs20, D[2])) + mul(c80, M[1])) + mul(hs80, D[1]);
      I2 = (((mul(s20, M[2]) - mul(hc80, D[1])) + mul(hc20, D[2])) + mul(s80, M[1])) - hd0;
    }
  }

  // 9: 3 x 3 in time with the twiddles folded into the columns' middles and differences.
  static Col nine(const Col& x, bool bwd) {
    const double c40 = 0.766044443118978, s40 = 0.6427876096865394;
    const double c80 = 0.17364817766693036, s80 = 0.984807753012208;
    const double hc40 = 0.6634139481689384, hs40 = 0.5566703992264194;
    const double hc80 = 0.1503837331804353, hs80 = 0.8528685319524432;
    C Y[3], M[3], D[3];
    // Column r holds the inputs r, r + 3 and r + 6. The difference D is oriented by the direction,
    // so the column outputs are M + i h D and M - i h D in both cases.
    for (int r = 0; r < 3; ++r) {
      Y[r] = x[r] + (x[r + 3] + x[r + 6]);
      M[r] = x[r] - mul(0.5, x[r + 3] + x[r + 6]);
      D[r] = bwd ? x[r + 3] - x[r + 6] : x[r + 6] - x[r + 3];
    }
    C P1, Q1, P2, Q2;
    // P + i Q is the column output M + i h D after its twiddle of 40 degrees for column 1 and 80
    // degrees for column 2. Forward, (cos - i sin)(M + i h D) has P = cos M + h sin D and Q = h
    // cos D - sin M. P and Q are complex themselves and stay apart until the outputs.
    if (!bwd) {
      P1 = mul(c40, M[1]) + mul(hs40, D[1]);
      Q1 = mul(hc40, D[1]) - mul(s40, M[1]);
      P2 = mul(c80, M[2]) + mul(hs80, D[2]);
      Q2 = mul(hc80, D[2]) - mul(s80, M[2]);
    } else {
      P1 = mul(c40, M[1]) - mul(hs40, D[1]);
      Q1 = mul(s40, M[1]) + mul(hc40, D[1]);
      P2 = mul(c80, M[2]) - mul(hs80, D[2]);
      Q2 = mul(s80, M[2]) + mul(hc80, D[2]);
    }
    // Outputs 2 and 7 are not taken from P and Q but from M and D directly, with five-term sums of
    // their own.
    C R2, I2;
    nine_two(M, D, mul(h, D[0]), bwd, R2, I2);
    Col y(9);
    // The column sums Y need no twiddle; their 3-point transform gives the outputs 0, 3 and 6.
    y[0] = Y[0] + (Y[1] + Y[2]);
    const C m = Y[0] - mul(0.5, Y[1] + Y[2]);
    const C t = turn(mul(h, bwd ? Y[1] - Y[2] : Y[2] - Y[1]));
    y[3] = m + t;
    y[6] = m - t;
    // This is a 3-point transform of the split values (M0, h D0), (P1, Q1) and (P2, Q2).
    // Multiplying by i exchanges the halves, so the sine term of R4 comes from Q and that of I4
    // from P.
    const C R1 = M[0] + (P1 + P2), I1 = mul(h, D[0]) + (Q1 + Q2);
    const C R4 = (M[0] - mul(0.5, P1 + P2)) + mul(h, bwd ? Q2 - Q1 : Q1 - Q2);
    const C I4 = mul(h, D[0]) + (mul(h, bwd ? P1 - P2 : P2 - P1) - mul(0.5, Q1 + Q2));
    y[1] = R1 + turn(I1), y[8] = R1 - turn(I1);
    y[4] = R4 + turn(I4), y[5] = R4 - turn(I4);
    y[2] = R2 + turn(I2), y[7] = R2 - turn(I2);
    return y;
  }

  // 10: prime factor 2 x 5 over the 5 of its text, U1 = R1 -+ i J1.
  static Col five_of_ten(const Col& u, bool bwd) {
    // Algebraically the same as `five`, but both sine sums keep one sign for both directions, and
    // only the return statement exchanges R + t and R - t. The rounding steps are those written
    // here, so the two functions are not interchangeable by definition.
    const C p1 = u[1] + u[4], m1 = u[1] - u[4], p2 = u[2] + u[3], m2 = u[2] - u[3];
    const C P = p1 + p2, q = mul(0.5590169943749475, p1 - p2);
    const C m = u[0] - mul(0.25, P), R1 = m + q, R2 = m - q;
    const C J1 = mul(0.9510565162951535, m1) + mul(0.5877852522924731, m2);
    const C J2 = mul(0.5877852522924731, m1) - mul(0.9510565162951535, m2);
    const C t1 = turn(J1), t2 = turn(J2);
    if (bwd) return {u[0] + P, R1 + t1, R2 + t2, R2 - t2, R1 - t1};
    return {u[0] + P, R1 - t1, R2 - t2, R2 + t2, R1 + t1};
  }

  // 2 x M by prime factors: the pairs (2 m, 2 m + M), branch outputs at (M + 1) k and M + (M + 1)
  // k.
  template <class Sums, class Differences>
  static Col two_by(int M, const Col& x, Sums sums, Differences differences) {
    // M must be odd and x must hold 2 M values: for an even M, 2 m + M would be even too and the
    // pairs would repeat the even inputs. The two callables are passed apart because some lengths
    // group the sum half and the difference half differently.
    Col a(M), b(M);
    for (int m = 0; m < M; ++m) {
      // For M = 5 and m = 3 the indices are 6 and 11 mod 10 = 1, so x6 is paired with x1.
      a[m] = x[2 * m % (2 * M)] + x[(2 * m + M) % (2 * M)];
      b[m] = x[2 * m % (2 * M)] - x[(2 * m + M) % (2 * M)];
    }
    const Col A = sums(a), B = differences(b);
    Col y(2 * M);
    // M + 1 is even and leaves the remainder 1 on division by M, so A[k] lands on the even output
    // congruent to k mod M and B[k] on the odd one. For M = 5 and k = 1 these are the outputs 6
    // and 1.
    for (int k = 0; k < M; ++k) {
      y[(M + 1) * k % (2 * M)] = A[k];
      y[(M + (M + 1) * k) % (2 * M)] = B[k];
    }
    return y;
  }

  static Col ten(const Col& x, bool bwd) {
    // Both halves of 10 use the same 5-point grouping, so one callable is passed twice.
    const auto f = [&](const Col& z) { return five_of_ten(z, bwd); };
    return two_by(5, x, f, f);
  }

  // 12: prime factor 3 x 4, the 4-point transforms over Y, M and D combined last.
  static Col twelve(const Col& x, bool bwd) {
    // The input index is 3 g + 4 j mod 12, so for g = 2 the three values are x6, x10 and x2. An
    // output k then depends on k mod 3, which selects Y, M + i h D or M - i h D, and on k mod 4,
    // which selects the output of the 4-point transform over g.
    C Y[4], M[4], D[4];
    for (int g = 0; g < 4; ++g) {
      const C u0 = x[3 * g], u1 = x[(3 * g + 4) % 12], u2 = x[(3 * g + 8) % 12];
      const C S = u1 + u2;
      Y[g] = u0 + S;
      M[g] = u0 - mul(0.5, S);
      D[g] = bwd ? u1 - u2 : u2 - u1;
    }
    // The factor h is applied after the additions over D, so each of these sums costs one rounded
    // product. e2 is already multiplied by i, while e0 is turned only where the outputs are
    // formed.
    const C e1a = mul(h, D[0] - D[2]), e1b = mul(h, D[1] - D[3]);
    const C e0 = mul(h, (D[0] + D[2]) + (D[1] + D[3]));
    const C e2 = turn(mul(h, (D[1] + D[3]) - (D[0] + D[2])));
    Col y(12);
    // The outputs 0, 3, 6 and 9 are multiples of 3 and use only the column sums Y.
    y[0] = (Y[0] + Y[2]) + (Y[1] + Y[3]);
    y[6] = (Y[0] + Y[2]) - (Y[1] + Y[3]);
    const C E = turn(Y[1] - Y[3]);
    const C P = M[0] - M[2], Q = M[1] - M[3];
    // For output 1 forward the 4-point step gives P + i e1a - i (Q + i e1b), which collects to (P
    // + e1b) + i (e1a - Q). Outputs k and 12 - k share both parts, hence the pairs 1 with 11 and 5
    // with 7.
    if (!bwd) {
      y[3] = E + (Y[0] - Y[2]), y[9] = (Y[0] - Y[2]) - E;
      y[1] = (e1b + P) + turn(e1a - Q), y[11] = (e1b + P) - turn(e1a - Q);
      y[7] = (P - e1b) + turn(e1a + Q), y[5] = (P - e1b) - turn(e1a + Q);
    } else {
      y[3] = (Y[0] - Y[2]) - E, y[9] = E + (Y[0] - Y[2]);
      y[1] = (P - e1b) + turn(e1a + Q), y[11] = (P - e1b) - turn(e1a + Q);
      y[5] = (e1b + P) + turn(Q - e1a), y[7] = (e1b + P) - turn(Q - e1a);
    }
    // Output 4 has k mod 4 = 0 and adds all four columns, output 2 has k mod 4 = 2 and alternates
    // their signs. Outputs 8 and 10 are their partners with the turned part subtracted.
    const C F1 = (M[0] + M[2]) + (M[1] + M[3]), F3 = (M[0] + M[2]) - (M[1] + M[3]);
    y[4] = F1 + turn(e0), y[8] = F1 - turn(e0), y[2] = F3 + e2, y[10] = F3 - e2;
    return y;
  }

  // 13 by Rader's algorithm, steps 1 to 10 of its text.
  static Col thirteen(const Col& x, bool bwd) {
    // Several factors are tied: b2 and b4 are 3/2 of a2 and a4, dl2 and dl4 are half of g2 and g4.
    // The factor a0 is 1/12 and a6 is sqrt(13) / 12. They are written out so that each one rounds
    // to Real on its own.
    const double c3 = h, r3 = 1.7320508075688772, a0 = 0.08333333333333333, a6 = 0.3004626062886658;
    const double a2 = 0.25826039031174486, b2 = 0.3873905854676173, g2 = 0.2659662492148373;
    const double dl2 = 0.13298312460741865, a4 = 0.07590298603719386, b4 = 0.1138544790557908;
    const double g4 = 0.5035370328637666, dl4 = 0.2517685164318833, s1 = 0.15689139105158462;
    const double t1 = 0.2562476715829366, s3 = 0.1741386011521359, t3 = 0.5751407294740031;
    const double s5 = 0.01159910560576829, t5 = 0.30023863596633266;
    // The inputs are grouped by the powers of 3 mod 13: 1, 3, 9 form one triple, 12, 10, 4 their
    // negatives, and the other six follow as the pairs (8, 5), (11, 6) and (7, 2). Each triple
    // enters as a sum, a middle value and a difference, as in a 3-point step.
    const C a = x[1] + (x[3] + x[9]), m = x[1] - mul(0.5, x[3] + x[9]), d = x[3] - x[9];
    const C a_ = x[12] + (x[10] + x[4]), m_ = x[12] - mul(0.5, x[10] + x[4]), d_ = x[10] - x[4];
    const C u = x[8] - x[5], U = x[8] + x[5], v = x[11] - x[6], V = x[11] + x[6];
    const C w = x[7] - x[2], W = x[7] + x[2];
    const C e = v + w, f = v - w, E = V + W, F = V - W;
    const C bS = u + e, bM = u - mul(0.5, e), BS = U + E, BM = U - mul(0.5, E);
    // T is the sum of the twelve inputs other than x0. It gives output 0 directly, and base = x0 -
    // T / 12 is the mean part shared by the cosine sums of all other outputs.
    const C T = (a_ + a) + BS;
    Col y(13);
    y[0] = x[0] + T;
    const C base = x[0] - mul(a0, T), G = mul(a6, (a_ + a) - BS);
    // From here to R6 only sums of opposite inputs are used, so R1 to R6 do not depend on the
    // direction. The values sA to N2 hold the differences of opposite inputs, which feed the sine
    // sums.
    const C MMm = (m_ + m) - BM, MMp = (m_ + m) + BM, DDm = (d_ + d) - f, DDp = f + (d_ + d);
    const C e1 = mul(a2, MMm) - mul(dl2, DDm), e2 = mul(g2, MMm) + mul(b2, DDm);
    const C e3 = mul(b4, DDp) - mul(g4, MMp), e4 = mul(a4, MMp) + mul(dl4, DDp);
    const C f1 = e2 + e3, f2 = e2 - e3;
    const C g1 = G - e1, gg2 = G + mul(2.0, e1), h1 = base - e4, h2 = base + mul(2.0, e4);
    const C R1 = gg2 + h2, R5 = h2 - gg2, R4 = f1 + (g1 + h1), R3 = (g1 + h1) - f1;
    const C R2 = f2 + (h1 - g1), R6 = (h1 - g1) - f2;
    const C sA = a - a_, Ms1 = mul(c3, F) + (m - m_), Ms2 = (m - m_) - mul(c3, F);
    const C N1 = mul(c3, d - d_) - bM, N2 = bM + mul(c3, d - d_);
    // Writes outputs k and 13 - k together. Each pair is written once by either branch, so the six
    // calls together with y[0] fill all thirteen places.
    const auto out = [&](int k, C r, C i) { y[k] = r + turn(i), y[13 - k] = r - turn(i); };
    if (!bwd) {
      const C w1 = mul(s3, bS) + mul(t3, sA), w2 = mul(t3, bS) - mul(s3, sA);
      const C w3 = mul(t1, Ms2) - mul(s1, N2), w4 = mul(s1, Ms2) + mul(t1, N2);
      const C w5 = mul(t5, Ms1) + mul(s5, N1), w6 = mul(s5, Ms1) - mul(t5, N1);
      const C q1 = w3 - w5, q2 = w3 + w5, q3 = w6 - w4, q4 = w4 + w6;
      const C I1 = w2 + mul(2.0, q3), I5 = mul(2.0, q1) - w1, J = w2 - q3, K = w1 + q1;
      out(1, R1, I1), out(5, R5, I5), out(3, R3, J - mul(r3, q2)), out(9, R4, mul(r3, q2) + J);
      // Forward the second pair is addressed as 11, backward as 2. It is the same pair, with the
      // sign of its sine part taken over by the index.
      out(6, R6, mul(r3, q4) - K), out(11, R2, K + mul(r3, q4));
    } else {
      // The input differences are the same as forward, so the direction has to come from these
      // values: w1 is the negative of the forward w2, w2 is the forward w1, w3 is negated, w5 is
      // the negative of the forward w6 and w6 the forward w5. The sine sum I1 therefore comes out
      // as the negative of the forward one.
      const C w1 = mul(s3, sA) - mul(t3, bS), w2 = mul(s3, bS) + mul(t3, sA);
      const C w3 = mul(s1, N2) - mul(t1, Ms2), w4 = mul(s1, Ms2) + mul(t1, N2);
      const C w5 = mul(t5, N1) - mul(s5, Ms1), w6 = mul(t5, Ms1) + mul(s5, N1);
      const C q1 = w3 + w6, q2 = w3 - w6, q3 = w4 + w5, q4 = w5 - w4;
      const C I1 = w1 + mul(2.0, q3), I5 = w2 + mul(2.0, q1), J = w1 - q3, K = w2 - q1;
      out(1, R1, I1), out(5, R5, I5), out(3, R3, J - mul(r3, q2)), out(9, R4, mul(r3, q2) + J);
      out(6, R6, K + mul(r3, q4)), out(2, R2, K - mul(r3, q4));
    }
    return y;
  }

  // Single precision's twiddled 13 by Rader's scheme with generator 2 in halves: the cosine parts
  // a cyclic and the sine parts a negacyclic convolution of length 6, each a 6-point transform of
  // 2- and 3-point steps, its products and its inverse. The factors follow from their definitions.
  struct HalvesFactors {
    // Entry 0 of both arrays is an unused zero, so k[1] to k[8] and l[1] to l[6] carry the indices
    // that the formulas below use.
    double k[9], l[7];
  };
  static HalvesFactors halves_factors() {
    // The sums run in long double and are rounded to double only at the end, after which `mul`
    // rounds each factor to Real.
    const long double pi = 3.141592653589793238462643383279502884L;
    long double c[6], s[6];
    // g runs through 1, 2, 4, 8, 3, 6, the powers of 2 mod 13. The next power is 12, that is -1:
    // the cosine sequence repeats from there and the sine sequence repeats with the opposite sign,
    // which makes one convolution cyclic and the other negacyclic.
    for (int n = 0, g = 1; n < 6; ++n, g = 2 * g % 13) {
      c[n] = std::cos(2 * pi * g / 13), s[n] = std::sin(2 * pi * g / 13);
    }
    // The transform of the six cosines at r times 60 degrees, its cosine part or, with `prime`,
    // its sine part. Only r = 1 and r = 2 are evaluated; the values for r = 0 and r = 3 enter
    // later as the constants 1/12 and g13.
    const auto gamma = [&](int r, bool prime) {
      long double sum = 0;
      for (int n = 0; n < 6; ++n)
        sum += c[n] * (prime ? std::sin(pi * r * n / 3) : std::cos(pi * r * n / 3));
      return sum;
    };
    // The sine sequence changes sign after six steps, so it is evaluated at odd multiples of 30
    // degrees: 30, 90 and 150.
    const auto psi = [&](long double theta, bool prime) {
      long double sum = 0;
      for (int n = 0; n < 6; ++n) sum += s[n] * (prime ? std::sin(n * theta) : std::cos(n * theta));
      return sum;
    };
    const long double r3 = std::sqrt(3.0L);
    const long double g1 = gamma(1, false), g1p = gamma(1, true), g2 = gamma(2, false);
    const long double g2p = gamma(2, true);
    // The factors come in tied pairs: k[3] is 3/2 of k[1] and k[4] twice k[2], and the same holds
    // for k[7] with k[5] and k[8] with k[6]. This is the rotation of a 3-point step already
    // multiplied into the convolution factors.
    const long double k[9] = {0,      g1 / 6,        r3 * g1p / 12, g1 / 4,      r3 * g1p / 6,
                              g2 / 6, r3 * g2p / 12, g2 / 4,        r3 * g2p / 6};
    const long double l[7] = {0,
                              psi(pi / 2, false) / 3,
                              psi(pi / 2, true) / 3,
                              psi(pi / 6, false) / 6,
                              psi(pi / 6, true) / 6,
                              -psi(5 * pi / 6, false) / 6,
                              -psi(5 * pi / 6, true) / 6};
    HalvesFactors f{};
    for (int j = 0; j < 9; ++j) f.k[j] = static_cast<double>(k[j]);
    for (int j = 0; j < 7; ++j) f.l[j] = static_cast<double>(l[j]);
    return f;
  }

  static Col thirteen_by_halves(const Col& a, bool bwd) {
    // The table is computed on the first call and then kept, once for each precision the class is
    // instantiated with.
    static const HalvesFactors fs = halves_factors();
    const double* k = fs.k;
    const double* l = fs.l;
    // g13 is sqrt(13) / 12. The sum of the six cosines with alternating signs is sqrt(13) / 2, and
    // the inverse transform of length 6 divides it by 6.
    const double r3h = h, r3 = 1.7320508075688772, g13 = std::sqrt(13.0L) / 12;
    // Step 2.
    const C P1 = a[8] + a[5], M1 = a[8] - a[5], P2 = a[7] + a[2], M2 = a[7] - a[2];
    const C P3 = a[11] + a[6], M3 = a[11] - a[6], P4 = a[3] + a[9], M4 = a[3] - a[9];
    const C P5 = a[10] + a[4], M5 = a[10] - a[4];
    // Step 3.
    const C R1 = a[1] + P4, H1 = a[1] - mul(0.5, P4), R2 = a[12] + P5, H2 = a[12] - mul(0.5, P5);
    // U0 sums the inputs 8, 5, 7, 2, 11 and 6; V0 is the matching signed sum. The h-values are the
    // middles, with -1/2 on the pair sum, and the d-values the differences of a 3-point step.
    const C U = P2 + P3, U0 = P1 + U, Uh = P1 - mul(0.5, U), Ud = P3 - P2;
    const C V = M2 + M3, V0 = M1 + V, Vh = M1 - mul(0.5, V), Vd = M3 - M2;
    const C W = M5 + M4, Wd = M4 - M5;
    // Step 4.
    const C T = R1 + R2, C0 = U0 + T, C3 = T - U0, G = H1 + H2, C1 = G - Uh, C2 = Uh + G;
    const C S1 = W - Vd, S2 = Vd + W;
    const C DA = R1 - R2, F = H1 - H2, J = mul(r3h, Ud), DB = F - J, DC = J + F;
    const C L = mul(r3h, Wd), EB = L + Vh, EC = L - Vh;
    Col y(13);
    y[0] = a[0] + C0;  // step 5
    // Step 6.
    const C K0 = a[0] - mul(1.0 / 12, C0), K3 = mul(g13, C3);
    const C K1 = mul(k[1], C1) - mul(k[2], S1), X1 = mul(k[3], S1) + mul(k[4], C1);
    const C K2 = mul(k[6], S2) + mul(k[5], C2), X2 = mul(k[7], S2) - mul(k[8], C2);
    const C QA = mul(l[1], V0) + mul(l[2], DA), QB = mul(l[3], DB) + mul(l[4], EB);
    const C QC = mul(l[6], DC) + mul(l[5], EC);
    // ZA, ZB and ZC change sign with the direction, while QA, QB and QC do not. Step 8 therefore
    // has to combine them differently in its two branches.
    const C ZA = bwd ? mul(l[1], DA) - mul(l[2], V0) : mul(l[2], V0) - mul(l[1], DA);
    const C ZB = bwd ? mul(l[3], EB) - mul(l[4], DB) : mul(l[4], DB) - mul(l[3], EB);
    const C ZC = bwd ? mul(l[6], EC) - mul(l[5], DC) : mul(l[5], DC) - mul(l[6], EC);
    // Step 7.
    const C O1 = X1 - X2, O2 = X1 + X2, O3 = K3 - K1, O4 = K3 + mul(2.0, K1);
    const C O5 = K0 + mul(2.0, K2), O6 = K0 - K2, O7 = O6 - O3, O8 = O3 + O6;
    const C A1 = O4 + O5, A5 = O5 - O4, A4 = O2 + O8, A3 = O8 - O2, A6 = O7 - O1, A2 = O1 + O7;
    // Step 8.
    C B1, B2, B3, B4, B5, B6;
    // The branches give the sine sums B1 to B6 with groupings of their own, so they must not be
    // folded into one expression.
    if (!bwd) {
      const C N1 = ZB - QC, N2 = ZB + QC, N3 = QA + N1, N4 = QB + ZC, N5 = ZC - QB, N6 = ZA - N5;
      const C N7 = mul(r3, N2), N8 = mul(r3, N4);
      B5 = mul(2.0, N1) - QA, B1 = ZA + mul(2.0, N5), B3 = N6 - N7, B4 = N7 + N6;
      B6 = N8 - N3, B2 = N3 + N8;
    } else {
      const C N1 = ZB - QC, N2 = ZB + QC, N3 = QA - N2, N4 = ZC - QB, N5 = QB + ZC, N6 = ZA - N5;
      const C N7 = mul(r3, N1), N8 = mul(r3, N4);
      B5 = QA + mul(2.0, N2), B1 = ZA + mul(2.0, N5), B3 = N6 - N7, B4 = N7 + N6;
      B6 = N3 + N8, B2 = N3 - N8;
    }
    // Step 9: A + i B is (A.re - B.im, A.im + B.re), A - i B is (A.re + B.im, A.im - B.re).
    const auto plus = [](C A, C B) { return C{A.re - B.im, A.im + B.re}; };
    const auto minus = [](C A, C B) { return C{A.re + B.im, A.im - B.re}; };
    y[1] = plus(A1, B1), y[12] = minus(A1, B1);
    // The pair (2, 11) is the only one whose places depend on the direction, because its B2 is not
    // formed with the sign convention of the others.
    y[bwd ? 2 : 11] = plus(A2, B2), y[bwd ? 11 : 2] = minus(A2, B2);
    y[3] = plus(A3, B3), y[10] = minus(A3, B3);
    y[9] = plus(A4, B4), y[4] = minus(A4, B4);
    y[5] = plus(A5, B5), y[8] = minus(A5, B5);
    y[6] = plus(A6, B6), y[7] = minus(A6, B6);
    return y;
  }

  // The 7 of 14: b_j = w[j] - w[7 - j] and W[k] = R_k - i T_k forward; the sum half sums T1 and T2
  // in orders of their own.
  static Col seven_of_fourteen(const Col& w, bool bwd, bool sums) {
    // The names count the multiples of 360 / 7 degrees, and the cosine factors C2 and C3 are
    // magnitudes of negative cosines, so their products are subtracted. `bwd` only decides which
    // of the outputs k and 7 - k gets R - i T.
    const double C1 = 0.6234898018587335, C2 = 0.2225209339563144, C3 = 0.9009688679024191;
    const double S1 = 0.7818314824680298, S2 = 0.9749279121818236, S3 = 0.4338837391175581;
    const C a1 = w[1] + w[6], a2 = w[2] + w[5], a3 = w[3] + w[4];
    const C b1 = w[1] - w[6], b2 = w[2] - w[5], b3 = w[3] - w[4];
    Col y(7);
    y[0] = w[0] + (a1 + (a2 + a3));
    const C R1 = ((w[0] - mul(C2, a2)) - mul(C3, a3)) + mul(C1, a1);
    const C R2 = ((w[0] - mul(C2, a1)) - mul(C3, a2)) + mul(C1, a3);
    const C R3 = ((w[0] - mul(C3, a1)) - mul(C2, a3)) + mul(C1, a2);
    // Both orders add the same three products but can differ in the last bit. T2 subtracts either
    // one rounded sum or the two products one after the other; T3 has one order for both halves.
    const C T1 = sums ? (mul(S1, b1) + mul(S2, b2)) + mul(S3, b3)
                      : (mul(S3, b3) + mul(S2, b2)) + mul(S1, b1);
    const C T2 = sums ? mul(S2, b1) - (mul(S3, b2) + mul(S1, b3))
                      : (mul(S2, b1) - mul(S3, b2)) - mul(S1, b3);
    const C T3 = (mul(S2, b3) - mul(S1, b2)) + mul(S3, b1);
    // Entry 0 is a dummy so that the index is the output number k.
    const C R[] = {{}, R1, R2, R3}, Tt[] = {{}, T1, T2, T3};
    for (int k = 1; k <= 3; ++k) {
      y[bwd ? 7 - k : k] = R[k] - turn(Tt[k]);
      y[bwd ? k : 7 - k] = R[k] + turn(Tt[k]);
    }
    return y;
  }

  // Single precision's 7s are those of 7, Q_1 = u_6 - u_1 forward, with the sums' Q_2 = u_2 - u_5
  // and Q_3 = u_3 - u_4 the other way round, which the sign rule of the 7 orders.
  static Col fourteen(const Col& x, bool bwd) {
    // The size of Real tells the precisions apart. In single precision both halves go through
    // `symmetric`, and the mask 0b1100 turns the pairs 2 and 3 in the sum half only; otherwise the
    // 7-point function with explicit orders is used.
    const Prime q{7, seven_cos, seven_sin};
    if (sizeof(Real) == 4) {
      return two_by(
          7, x, [&](const Col& z) { return symmetric(q, z, bwd, 0b1100); },
          [&](const Col& z) { return symmetric(q, z, bwd); });
    }
    return two_by(
        7, x, [&](const Col& z) { return seven_of_fourteen(z, bwd, true); },
        [&](const Col& z) { return seven_of_fourteen(z, bwd, false); });
  }

  // 15: nested prime factor 3 x 5 (F1 to F23), the 5-point transforms of the rows A, M and D; the
  // backward kernel takes the differences and the second sines the other way round.
  static Col fifteen(const Col& x, bool bwd) {
    // The factors with H3 are products with sqrt(3) / 2: H3Q is a quarter of it, H3F, H3G72 and
    // H3G36 are F, G72 and G36 times it. They let the row D take its factor and h in a single
    // rounded product.
    const double F = 0.5590169943749475, G72 = 0.9510565162951535, G36 = 0.5877852522924731;
    const double H3Q = 0.21650635094610965, H3F = 0.4841229182759271, H3G72 = 0.823639103546332;
    const double H3G36 = 0.5090369604551271;
    C A[5], M[5], D[5];
    // The input index is 3 g + 5 j mod 15, so g = 4 takes x12, x2 and x7. Rows A, M and D then
    // each go through the same 5-point step over g.
    for (int g = 0; g < 5; ++g) {
      const C q = x[(3 * g + 5) % 15], r = x[(3 * g + 10) % 15], s = q + r;
      A[g] = x[3 * g] + s;
      M[g] = x[3 * g] - mul(0.5, s);
      D[g] = bwd ? q - r : r - q;
    }
    struct Pre {
      // The sums and differences of a row's 5-point step before any factor is applied: the pair
      // sums added and subtracted, and the two pair differences.
      C sum, e, q1, q2;
    };
    const auto pre = [](const C* z) {
      const C p1 = z[1] + z[4], p2 = z[2] + z[3];
      return Pre{p1 + p2, p1 - p2, z[1] - z[4], z[2] - z[3]};
    };
    // V = sin 36 H + sin 72 G, and U = sin 72 H - sin 36 G forward, the other way backward.
    const auto v = [&](double k72, double k36, const Pre& z) {
      return mul(k72, z.q1) + mul(k36, z.q2);
    };
    const auto u = [&](double k72, double k36, const Pre& z) {
      return bwd ? mul(k36, z.q1) - mul(k72, z.q2) : mul(k72, z.q2) - mul(k36, z.q1);
    };
    const Pre a = pre(A), mm = pre(M), dd = pre(D);
    // The usual 5-point cosine sums, with -1/4 on the sum and plus or minus F on the difference.
    // For row D the factor h is folded into the coefficients, except in e, where h is applied once
    // to the finished sum.
    const C cA1 = (A[0] - mul(0.25, a.sum)) + mul(F, a.e);
    const C cA2 = (A[0] - mul(0.25, a.sum)) - mul(F, a.e);
    const C cM1 = (M[0] - mul(0.25, mm.sum)) + mul(F, mm.e);
    const C cM2 = (M[0] - mul(0.25, mm.sum)) - mul(F, mm.e);
    const C e = mul(h, D[0] + dd.sum);
    const C cD1 = (mul(h, D[0]) - mul(H3Q, dd.sum)) + mul(H3F, dd.e);
    const C cD2 = (mul(h, D[0]) - mul(H3Q, dd.sum)) - mul(H3F, dd.e);
    const C sA1 = v(G72, G36, a), sA2 = u(G72, G36, a), sM1 = v(G72, G36, mm);
    const C sM2 = u(G72, G36, mm), sD1 = v(H3G72, H3G36, dd), sD2 = u(H3G72, H3G36, dd);
    Col y(15);
    y[0] = A[0] + a.sum;
    // Output `plus` = R + i T and `minus` = R - i T.
    const auto out = [&](int plus, int minus, C r, C t) {
      y[plus] = r + turn(t);
      y[minus] = r - turn(t);
    };
    // Output 6 is 0 mod 3 and therefore needs only row A; output 10 is 0 mod 5 and needs only the
    // plain sums of M and D. The first call exchanges its indices because v has no sign for the
    // direction, whereas u carries it already.
    out(bwd ? 6 : 9, bwd ? 9 : 6, cA1, sA1), out(12, 3, cA2, sA2), out(10, 5, M[0] + mm.sum, e);
    // For output 1 forward, M + i h D goes through the 5-point step and gives (cM1 + sD1) + i (cD1
    // - sM1). Backward sM1 and sD1 enter with the opposite sign, so the two pairs need separate
    // expressions.
    if (!bwd) {
      out(1, 14, cM1 + sD1, cD1 - sM1), out(4, 11, cM1 - sD1, sM1 + cD1);
    } else {
      out(1, 14, cM1 - sD1, sM1 + cD1), out(4, 11, cM1 + sD1, cD1 - sM1);
    }
    // One line serves both directions here, because sM2 and sD2 come from u, which changes sign by
    // itself.
    out(7, 8, cM2 - sD2, sM2 + cD2), out(2, 13, cM2 + sD2, sM2 - cD2);
    return y;
  }

  // 16: 4 x 4 in time.
  static Col sixteen(const Col& x, bool bwd) {
    // g and s are the cosine and sine of 22.5 degrees, r the cosine of 45 degrees. Column 3 is
    // turned by 67.5 degrees, where g and s change places.
    const double g = 0.9238795325112867, s = 0.3826834323650898, r = 0.7071067811865476;
    C f[4], d[4], A[4], B[4];
    // Column c holds the inputs c, c + 4, c + 8 and c + 12. Its outputs 0 and 2 are A and B, its
    // outputs 1 and 3 are f - i d and f + i d, kept as the two parts f and d.
    for (int c = 0; c < 4; ++c) {
      const C e = x[c] + x[c + 8], gg = x[c + 4] + x[c + 12];
      f[c] = x[c] - x[c + 8], d[c] = x[c + 4] - x[c + 12], A[c] = e + gg, B[c] = e - gg;
    }
    // Forward, (g - i s)(f1 - i d1) = P - i Q. The columns 2 and 3 give K1 - i K2 and T1 - i T2 in
    // the same way. Backward all signs of i flip together, so the same parts serve.
    const C P = mul(g, f[1]) - mul(s, d[1]), Q = mul(s, f[1]) + mul(g, d[1]);
    const C K1 = mul(r, f[2] - d[2]), K2 = mul(r, f[2] + d[2]);
    const C T1 = mul(s, f[3]) - mul(g, d[3]), T2 = mul(g, f[3]) + mul(s, d[3]);
    const C E1 = mul(r, B[1] - B[3]), E2 = mul(r, B[1] + B[3]);
    Col y(16);
    // Forward output `minus` = R - i S and `plus` = R + i S; backward the other way round.
    const auto out = [&](int minus, int plus, C R, C S) {
      y[bwd ? plus : minus] = R - turn(S);
      y[bwd ? minus : plus] = R + turn(S);
    };
    // Outputs 0, 4, 8 and 12 come from A, which has no twiddles; 2, 6, 10 and 14 come from B,
    // turned by multiples of 45 degrees; the odd outputs come from the rotated parts.
    y[0] = (A[0] + A[2]) + (A[1] + A[3]);
    y[8] = (A[0] + A[2]) - (A[1] + A[3]);
    out(4, 12, A[0] - A[2], A[1] - A[3]);
    out(2, 14, B[0] + E1, B[2] + E2);
    out(10, 6, B[0] - E1, B[2] - E2);
    out(1, 15, (f[0] + K1) + (P + T1), (d[0] + K2) + (Q + T2));
    out(9, 7, (f[0] + K1) - (P + T1), (d[0] + K2) - (Q + T2));
    // For output 5 the 4-point step multiplies column 1 by -i and column 3 by i. -i (P - i Q) = -Q
    // - i P moves Q into the cosine part and P into the sine part.
    out(5, 11, (f[0] - K1) - (Q - T2), (d[0] - K2) + (P - T1));
    out(13, 3, (f[0] - K1) + (Q - T2), (d[0] - K2) - (P - T1));
    return y;
  }

  // Single precision's forward first pass of 16: the classes x_r, x_(r+4), x_(r+8), x_(r+12), those
  // of 2 and 3 differenced from their last elements; y_k = X_k + i Y_k, y_(16-k) = X_k - i Y_k from
  // the cosine sums X and the negated sine sums Y.
  static Col sixteen_by_classes(const Col& x) {
    // This function has no direction argument: the signs below are those of the forward transform,
    // and `network` calls it for that direction only.
    const double cs = 0.9238795325112867, sn = 0.3826834323650898, r = 0.7071067811865476;
    const C a1 = x[4] - x[12], a2 = x[4] + x[12], a3 = x[0] + x[8], a4 = x[0] - x[8];
    const C A0 = a2 + a3, A2 = a3 - a2;
    const C b1 = x[1] + x[9], b2 = x[1] - x[9], b3 = x[5] + x[13], b4 = x[5] - x[13];
    const C P = mul(cs, b2) - mul(sn, b4), Q = mul(cs, b4) + mul(sn, b2);
    const C B0 = b1 + b3, B2 = b1 - b3;
    // The class of 2 starts from x14 - x6 and, below, the class of 3 from x15 - x7, so later sums
    // and differences exchange their roles against the straightforward order.
    const C c1 = x[14] + x[6], c2 = x[14] - x[6], c3 = x[2] + x[10], c4 = x[2] - x[10];
    const C U = mul(r, c2 + c4), V = mul(r, c2 - c4);
    const C C0 = c1 + c3, C2 = c1 - c3;
    const C d1 = x[15] + x[7], d2 = x[15] - x[7], d3 = x[3] + x[11], d4 = x[3] - x[11];
    const C R = mul(sn, d4) + mul(cs, d2), T = mul(sn, d2) - mul(cs, d4);
    const C D0 = d1 + d3, D2 = d1 - d3;
    Col y(16);
    const auto out = [&](int k, C X, C Y) {
      y[k] = X + turn(Y);
      y[16 - k] = X - turn(Y);
    };
    // G0 to G3 combine the class sums for the outputs 0, 4, 8 and 12. G3 = D0 - B0 is the negated
    // sine sum, which is why `out` adds i Y for the lower output k.
    const C G0 = A0 + C0, G1 = A0 - C0, G2 = D0 + B0, G3 = D0 - B0;
    y[0] = G0 + G2;
    y[8] = G0 - G2;
    out(4, G1, G3);
    const C L1 = mul(r, D2 - B2), L2 = mul(r, D2 + B2);
    const C N1 = A2 + L2, N2 = A2 - L2, M1 = L1 - C2, M2 = C2 + L1;
    out(2, N1, M2), out(6, N2, M1);
    // The odd outputs come in two groups: W1 = a4 + U serves outputs 1 and 7, Z1 = a4 - U serves 3
    // and 5. Inside a group the second pair only changes the sign of the second summand.
    const C W1 = a4 + U, W2 = R + P, W3 = T - Q, W4 = V - a1;
    out(1, W1 + W2, W3 + W4), out(7, W1 - W2, W3 - W4);
    const C Z1 = a4 - U, Z2 = T + Q, Z3 = R - P, Z4 = a1 + V;
    out(3, Z1 + Z2, Z4 + Z3), out(5, Z1 - Z2, Z3 - Z4);
    return y;
  }

  // Single precision's 16 but for the forward first pass: a radix-2 split into halves in frequency,
  // then sums with real coefficients for each pair, y_k = A - i B forward, A + i B backward.
  static Col sixteen_by_halves(const Col& x, bool bwd) {
    const double c8 = 0.9238795325112867, s8 = 0.3826834323650898, r2 = 0.7071067811865476;
    C a[8], b[8], p[4], q[4];
    // The sums a feed the even outputs and the differences b the odd ones. The next line halves
    // the even part again, so that p serves the multiples of 4 and q the outputs 2, 6, 10 and 14.
    for (int j = 0; j < 8; ++j) a[j] = x[j] + x[j + 8], b[j] = x[j] - x[j + 8];
    for (int j = 0; j < 4; ++j) p[j] = a[j] + a[j + 4], q[j] = a[j] - a[j + 4];
    Col y(16);
    y[0] = (p[0] + p[2]) + (p[1] + p[3]);
    y[8] = (p[0] + p[2]) - (p[1] + p[3]);
    const C u = mul(r2, q[1] - q[3]), w = mul(r2, q[1] + q[3]);
    const C e0 = q[0] + u, e1 = q[0] - u, f0 = q[2] + w, f1 = w - q[2];
    const C d0 = mul(r2, b[2] - b[6]), d1 = mul(r2, b[2] + b[6]);
    const C g0 = b[0] + d0, g1 = b[0] - d0, h0 = b[4] + d1, h1 = d1 - b[4];
    // The pairs (b1, b5) and (b3, b7) are rotated by 22.5 and 67.5 degrees. m1 and m3 are the
    // cosine parts, m2 and m4 the sine parts.
    const C m1 = mul(c8, b[1]) - mul(s8, b[5]), m2 = mul(s8, b[1]) + mul(c8, b[5]);
    const C m3 = mul(s8, b[3]) - mul(c8, b[7]), m4 = mul(c8, b[3]) + mul(s8, b[7]);
    const C P0 = m1 + m3, P1 = m1 - m3, Q0 = m2 + m4, Q1 = m2 - m4;
    // A and B are the same in both directions; only the two places are exchanged. The callers keep
    // B as a positive sine sum, which is why output 6 uses w - q[2] and output 7 uses Q0 - h0.
    const auto out = [&](int k, C A, C B) {
      y[bwd ? k : 16 - k] = A + turn(B), y[bwd ? 16 - k : k] = A - turn(B);
    };
    out(4, p[0] - p[2], p[1] - p[3]), out(2, e0, f0), out(6, e1, f1);
    out(1, g0 + P0, h0 + Q0), out(7, g0 - P0, Q0 - h0), out(3, g1 + Q1, P1 + h1);
    out(5, g1 - Q1, P1 - h1);
    return y;
  }

  // Single precision's twiddled 16: the 16 by halves, with the values that its text forms as their
  // negatives (n...): b_6, b_7 and f_3 in both directions, and forward f_2, s, q, V, F-, h+ and
  // m_2, whose pairs turn the negated sine sums.
  static Col twiddled_sixteen(const Col& X, bool bwd) {
    const double c8 = 0.9238795325112867, s8 = 0.3826834323650898, r2 = 0.7071067811865476;
    C a[8], b[8], e[4], f[4];
    for (int j = 0; j < 8; ++j) a[j] = X[j] + X[j + 8], b[j] = X[j] - X[j + 8];
    for (int j = 0; j < 4; ++j) e[j] = a[j] + a[j + 4], f[j] = a[j] - a[j + 4];
    // These take the place of b[6], b[7], f[2] and f[3] in the formulas that follow, with the sign
    // reversed, so b[2] + nb6 has the value b[2] - b[6].
    const C nb6 = X[14] - X[6], nb7 = X[15] - X[7], nf2 = a[6] - a[2], nf3 = a[7] - a[3];
    const C P = mul(c8, b[1]) - mul(s8, b[5]), Q = mul(s8, b[1]) + mul(c8, b[5]);
    const C U = mul(s8, b[3]) + mul(c8, nb7);
    const C r = mul(r2, b[2] + nb6), p = mul(r2, f[1] + nf3);
    const C Ep = e[0] + e[2], Em = e[0] - e[2], Fp = e[1] + e[3];
    const C gp = b[0] + r, gm = b[0] - r, m1 = U + P;
    Col y(16);
    y[0] = Ep + Fp, y[8] = Ep - Fp;
    // Indexed by the output number. Entry 0 is not used, and entries 3 and 5 are filled inside the
    // branches, because m3 is formed as nV + Q forward and as Q - V backward.
    C R[8] = {{}, gp + m1, f[0] + p, {}, Em, {}, f[0] - p, gp - m1};
    if (!bwd) {
      const C ns = mul(r2, nb6 - b[2]), nq = mul(r2, nf3 - f[1]);
      const C nV = mul(s8, nb7) - mul(c8, b[3]);
      const C nhp = ns - b[4], hm = b[4] + ns, nm2 = nV - Q, m3 = nV + Q, m4 = U - P;
      R[3] = gm + m3, R[5] = gm - m3;
      // The entries are the sine sums with their sign reversed, so forward the output j still gets
      // + i times the entry. Entry 4, for instance, is e[3] - e[1], where the backward table has
      // e[1] - e[3].
      const C negated[8] = {{},          nm2 + nhp, nq + nf2, hm + m4,
                            e[3] - e[1], m4 - hm,   nq - nf2, nm2 - nhp};
      for (int j = 1; j < 8; ++j)
        y[j] = turn(negated[j]) + R[j], y[16 - j] = R[j] - turn(negated[j]);
      return y;
    }
    const C s = mul(r2, b[2] - nb6), q = mul(r2, f[1] - nf3), V = mul(c8, b[3]) - mul(s8, nb7);
    const C hp = b[4] + s, nhm = s - b[4], m2 = V + Q, m3 = Q - V, nm4 = P - U;
    R[3] = gm + m3, R[5] = gm - m3;
    const C sines[8] = {{},          hp + m2,   f[2] + q, nm4 + nhm,
                        e[1] - e[3], nm4 - nhm, q - f[2], m2 - hp};
    for (int j = 1; j < 8; ++j) y[j] = turn(sines[j]) + R[j], y[16 - j] = R[j] - turn(sines[j]);
    return y;
  }

  // The 9 of 18: the difference half V and the sum half U of its text.
  static Col nine_of_eighteen(const Col& w, bool bwd, bool sums) {
    // The numbers in the names are angles in degrees, m160 is the magnitude of the negative cosine
    // of 160 degrees, and a leading h marks a factor sqrt(3) / 2 already multiplied in.
    const double c40 = 0.766044443118978, s40 = 0.6427876096865394, c80 = 0.17364817766693036;
    const double s80 = 0.984807753012208, m160 = 0.9396926207859084, s160 = 0.3420201433256687;
    const double hs40 = 0.5566703992264194, hc40 = 0.6634139481689384;
    const double hs80 = 0.8528685319524432, hc80 = 0.1503837331804353;
    const double hs160 = 0.29619813272602386, hm160 = 0.8137976813493737;
    C A[3], M[3], D[3];
    for (int j = 0; j < 3; ++j) {
      const C s = w[j + 3] + w[j + 6];
      // D is formed one way for both directions, and backward is obtained by exchanging the two
      // places in `out`.
      A[j] = w[j] + s, M[j] = w[j] - mul(0.5, s), D[j] = w[j + 6] - w[j + 3];
    }
    const C e0 = mul(h, D[0]);
    // P1 + i Q1 and P2 + i Q2 are the columns 1 and 2 rotated for output 1. The underscored values
    // are the same columns rotated for output 7, that is by 80 and 160 degrees in the opposite
    // sense.
    const C P1 = mul(c40, M[1]) + mul(hs40, D[1]), Q1 = mul(hc40, D[1]) - mul(s40, M[1]);
    const C P2 = mul(c80, M[2]) + mul(hs80, D[2]), Q2 = mul(hc80, D[2]) - mul(s80, M[2]);
    const C P1_ = mul(c80, M[1]) - mul(hs80, D[1]), Q1_ = mul(hc80, D[1]) + mul(s80, M[1]);
    const C P2_ = neg(mul(m160, M[2]) + mul(hs160, D[2])), Q2_ = mul(s160, M[2]) - mul(hm160, D[2]);
    Col y(9);
    // Forward output `plus` = R + i S, `minus` = R - i S; backward the other way round.
    const auto out = [&](int plus, int minus, C R, C S) {
      y[bwd ? minus : plus] = R + turn(S);
      y[bwd ? plus : minus] = R - turn(S);
    };
    y[0] = (A[1] + A[2]) + A[0];
    out(3, 6, A[0] - mul(0.5, A[1] + A[2]), mul(h, A[2] - A[1]));
    if (!sums) {
      out(1, 8, M[0] + (P1 + P2), (Q1 + Q2) + e0);
      // In exact arithmetic G equals Q1_ + Q2_: its coefficient of M1 is h cos 40 + sin 40 / 2 =
      // sin 100 = sin 80, which is that of Q1_. It can therefore stand in for that sum in the next
      // pair, where 0.5 G is used, but its rounding differs.
      const C G = mul(h, P1 - P2) - mul(0.5, Q1 + Q2);
      out(7, 2, (M[0] - mul(0.5, P1 + P2)) + mul(h, Q2 - Q1), e0 + G);
      // Both directions add the same three terms, but backward the sine term joins M[0] before the
      // half sum is subtracted.
      const C R = bwd ? (M[0] + mul(h, Q2_ - Q1_)) - mul(0.5, P1_ + P2_)
                      : (M[0] - mul(0.5, P1_ + P2_)) + mul(h, Q2_ - Q1_);
      out(5, 4, R, (mul(0.5, G) + mul(h, P2_ - P1_)) - e0);
    } else {
      out(7, 2, M[0] + (P1_ + P2_), (Q1_ + Q2_) + e0);
      // Here the roles are exchanged: G has the value -(Q1 + Q2), and so enters the pair (4, 5) as
      // + 0.5 G where the 3-point step asks for -(Q1 + Q2) / 2.
      const C G = mul(h, P1_ - P2_) + mul(0.5, Q1_ + Q2_);
      out(8, 1, (M[0] - mul(0.5, P1_ + P2_)) + mul(h, Q1_ - Q2_), G - e0);
      const C R = bwd ? (M[0] + mul(h, Q1 - Q2)) - mul(0.5, P1 + P2)
                      : (M[0] - mul(0.5, P1 + P2)) + mul(h, Q1 - Q2);
      out(4, 5, R, (mul(0.5, G) + mul(h, P2 - P1)) + e0);
    }
    return y;
  }

  static Col eighteen(const Col& x, bool bwd) {
    return two_by(
        9, x, [&](const Col& z) { return nine_of_eighteen(z, bwd, true); },
        [&](const Col& z) { return nine_of_eighteen(z, bwd, false); });
  }

  // Single precision's 9 of its first 18: every rotated value P + i Q, the Q of the second row with
  // their own signs, and the pairs in the rows of its text.
  static Col nine_of_eighteen_plus_i(const Col& g, bool bwd, bool sums) {
    // The angles are named from 10 degrees here: s10 = sin 10 is cos 80 and c10 = cos 10 is sin
    // 80. A trailing h marks a factor sqrt(3) / 2.
    const double c40 = 0.766044443118978, s40 = 0.6427876096865394, s10 = 0.17364817766693036;
    const double c10 = 0.984807753012208, c20 = 0.9396926207859084, s20 = 0.3420201433256687;
    const double s40h = 0.5566703992264194, c40h = 0.6634139481689384;
    const double s80h = 0.8528685319524432, s10h = 0.1503837331804353;
    const double s20h = 0.29619813272602386, c20h = 0.8137976813493737;
    C S[3], u[3], e[3];
    for (int r = 0; r < 3; ++r) {
      const C t = g[r + 3] + g[r + 6];
      S[r] = g[r] + t, u[r] = g[r] - mul(0.5, t), e[r] = g[r + 6] - g[r + 3];
    }
    const C hh = mul(h, e[0]);
    // The first digit after P or Q is the column, the second the output it is rotated for. P12 and
    // Q12 belong to output 2, which takes the column value u - i h e, so both terms of Q12 are
    // negative and the negation is applied to the rounded sum.
    const C P11 = mul(c40, u[1]) + mul(s40h, e[1]), Q11 = mul(c40h, e[1]) - mul(s40, u[1]);
    const C P21 = mul(s10, u[2]) + mul(s80h, e[2]), Q21 = mul(s10h, e[2]) - mul(c10, u[2]);
    const C P12 = mul(s10, u[1]) - mul(s80h, e[1]), Q12 = neg(mul(c10, u[1]) + mul(s10h, e[1]));
    const C P22 = neg(mul(c20, u[2]) + mul(s20h, e[2])), Q22 = mul(c20h, e[2]) - mul(s20, u[2]);
    Col y(9);
    // Forward G + i H to frequency `first` and G - i H to `second`; backward the other way round.
    const auto out = [&](int first, int second, C G, C H) {
      y[bwd ? second : first] = G + turn(H);
      y[bwd ? first : second] = G - turn(H);
    };
    y[0] = S[0] + (S[1] + S[2]);
    out(3, 6, S[0] - mul(0.5, S[1] + S[2]), mul(h, S[2] - S[1]));
    // The last pair of a half, its sine term first backward.
    const auto last = [&](C Pa, C Qa, C Pb, C Qb) {
      return bwd ? (u[0] + mul(h, Qa - Qb)) - mul(0.5, Pa + Pb)
                 : (u[0] - mul(0.5, Pa + Pb)) + mul(h, Qa - Qb);
    };
    // In the sum half W has the value -(Q11 + Q21), in the difference half -(Q12 + Q22). Each half
    // thus reuses W, halved, in the pair that belongs to the other set of rotated values, instead
    // of adding those Q again.
    if (sums) {
      const C W = mul(h, P12 - P22) - mul(0.5, Q12 + Q22);
      out(2, 7, u[0] + (P12 + P22), (Q12 + Q22) - hh);
      out(8, 1, (u[0] - mul(0.5, P12 + P22)) - mul(h, Q12 - Q22), W - hh);
      out(4, 5, last(P11, Q11, P21, Q21), hh + (mul(0.5, W) - mul(h, P11 - P21)));
    } else {
      const C W = mul(h, P11 - P21) - mul(0.5, Q11 + Q21);
      out(1, 8, u[0] + (P11 + P21), (Q11 + Q21) + hh);
      out(7, 2, (u[0] - mul(0.5, P11 + P21)) - mul(h, Q11 - Q21), hh + W);
      out(5, 4, last(P12, Q12, P22, Q22), (mul(0.5, W) - mul(h, P12 - P22)) - hh);
    }
    return y;
  }

  static Col eighteen_plus_i(const Col& x, bool bwd) {
    return two_by(
        9, x, [&](const Col& z) { return nine_of_eighteen_plus_i(z, bwd, true); },
        [&](const Col& z) { return nine_of_eighteen_plus_i(z, bwd, false); });
  }

  static Col twenty_two(const Col& x, bool bwd) {
    // The mask 0b111000 turns the pairs 3, 4 and 5 in the sum half; the difference half forms all
    // pairs the usual way.
    const Prime q{11, eleven_cos, eleven_sin};
    return two_by(
        11, x, [&](const Col& z) { return symmetric(q, z, bwd, 0b111000); },
        [&](const Col& z) { return symmetric(q, z, bwd); });
  }

  // 25: 5 x 5 in time; the sums of several terms in the order that the kernels take: the pairs
  // (1, 4) and (2, 3) first, as in a column.
  static Col twenty_five(const Col& x, bool bwd) {
    // sg is the sign of i in the roots, -1 forward and +1 backward. It is used as a factor of
    // exactly 1 or -1, so multiplying by it does not round.
    const double sg = bwd ? 1 : -1;
    const double F = 0.55901699437494745, s72 = 0.95105651629515353, s36 = 0.58778525229247314;
    const double c72 = 0.30901699437494745, c36 = 0.80901699437494745;
    // Signed cos and sin of 2 pi m / 25 and their doubles, m = 1 ... 12 where used.
    double cs[13] = {}, sn[13] = {}, cs2[13] = {}, sn2[13] = {};
    const struct {
      int m;
      double c, s, c2, s2;
    } roots[] = {
        {1, 0.96858316112863108, 0.24868988716485479, 1.9371663222572622, 0.49737977432970959},
        {2, 0.87630668004386358, 0.48175367410171527, 1.7526133600877272, 0.96350734820343054},
        {3, 0.72896862742141155, 0.68454710592868873, 1.4579372548428231, 1.3690942118573775},
        {4, 0.53582679497899666, 0.84432792550201508, 1.0716535899579933, 1.6886558510040302},
        {6, 0.062790519529313374, 0.99802672842827156, 0.12558103905862675, 1.9960534568565431},
        {8, -0.42577929156507266, 0.90482705246601958, -0.85155858313014532, 1.8096541049320392},
        {9, -0.63742398974868975, 0.77051324277578925, -1.2748479794973795, 1.5410264855515785},
        {12, -0.99211470131447788, 0.12533323356430426, -1.9842294026289558, 0.25066646712860852}};
    for (const auto& r : roots) cs[r.m] = r.c, sn[r.m] = r.s, cs2[r.m] = r.c2, sn2[r.m] = r.s2;
    struct Five {
      C sum, r1, r2, s1, s2;
    };
    // r1 and r2 are the cosine sums and s1 and s2 the sine sums of a 5-point step. The sine
    // factors a and b are parameters, so that a caller can scale s1 and s2 without an extra
    // product.
    const auto five = [&](C c0, C c1, C c2, C c3, C c4, double a, double b) {
      const C sa = c1 + c4, sb = c2 + c3, da = c1 - c4, db = c2 - c3, t = sa + sb;
      const C m = c0 - mul(0.25, t), e = mul(F, sa - sb);
      return Five{c0 + t, m + e, m - e, mul(a, da) + mul(b, db), mul(b, da) - mul(a, db)};
    };
    Five col[5];
    // The columns 1 to 4 get half the sines of 72 and 36 degrees. Their s1 and s2 are thus half as
    // large, and the doubled roots cs2 and sn2 make up for it in the twiddles below; column 0 has
    // no twiddle and takes the full sines.
    for (int j = 0; j < 5; ++j) {
      const bool full = j == 0;
      col[j] = five(x[j], x[j + 5], x[j + 10], x[j + 15], x[j + 20],
                    full ? s72 : 0.47552825814757677, full ? s36 : 0.29389262614623657);
    }
    Col y(25);
    const auto out = [&](int k, C P, C Q) { y[k] = P + turn(Q), y[25 - k] = P - turn(Q); };
    const Five row = five(col[0].sum, col[1].sum, col[2].sum, col[3].sum, col[4].sum, s72, s36);
    y[0] = row.sum;
    // X = R + sign i S: P = R and Q = sign S.
    out(5, row.r1, mul(sg, row.s1));
    out(10, row.r2, mul(sg, row.s2));
    // Row r combines the r-th output of every column. Outputs 1 and 4 share r1 and s1, outputs 2
    // and 3 share r2 and s2, and rs gives the sign of S for the upper half.
    for (int r = 1; r <= 4; ++r) {
      C A[5], B[5];
      for (int j = 0; j < 5; ++j) {
        const C R = r == 1 || r == 4 ? col[j].r1 : col[j].r2;
        const C Sv = r == 1 || r == 4 ? col[j].s1 : col[j].s2;  // half scale for j >= 1
        const double rs = r <= 2 ? 1 : -1;                      // Y = R + rs sign i S
        if (j == 0) {
          A[0] = R, B[0] = mul(rs * sg, Sv);
          continue;
        }
        // 16 is folded to 25 - 16 = 9, where the cosine is the same and the sine changes sign. No
        // other product of j and r exceeds 12.
        const int m = j * r == 16 ? 9 : j * r;
        const double turned = j * r == 16 ? -1 : 1;
        const C cR = mul(cs[m], R), sR = mul(turned * sn[m], R);
        const C cS = mul(cs2[m], Sv), sS = mul(turned * sn2[m], Sv);
        // (c + sign i s)(R + rs sign i S) = (c R - rs s S) + sign i (s R + rs c S).
        A[j] = rs > 0 ? cR - sS : cR + sS;
        const C b = rs > 0 ? sR + cS : sR - cS;
        // B takes the sign of the direction here, so that the value is A + i B from now on and the
        // last step can treat both directions alike.
        B[j] = bwd ? b : neg(b);
      }
      const auto cosines = [&](const C* Z, C& c0, C& c1, C& c2) {
        const C sa = Z[1] + Z[4], sb = Z[2] + Z[3], t = sa + sb;
        c0 = Z[0] + t;
        // For r above 2 only c0 and c1 are set and c2 stays untouched, since the third output of
        // these rows is not asked for. c1 is then formed from the cosines of 72 and 36 degrees
        // directly, which rounds differently from m + e.
        if (r <= 2) {
          const C m = Z[0] - mul(0.25, t), e = mul(F, sa - sb);
          c1 = m + e, c2 = m - e;
        } else {
          c1 = (Z[0] + mul(c72, sa)) - mul(c36, sb);
        }
      };
      const auto sines = [&](const C* Z, C& s1, C& s2) {
        const C da = Z[1] - Z[4], db = Z[2] - Z[3];
        s1 = mul(s72, da) + mul(s36, db), s2 = mul(s36, da) - mul(s72, db);
      };
      C ac0, ac1, ac2, bc0, bc1, bc2, as1, as2, bs1, bs2;
      cosines(A, ac0, ac1, ac2), cosines(B, bc0, bc1, bc2), sines(A, as1, as2), sines(B, bs1, bs2);
      // P = Ac - sign Bs, Q = Bc + sign As.
      const auto pq = [&](int k, C ac, C bc, C as, C bs) {
        out(k, ac - mul(sg, bs), bc + mul(sg, as));
      };
      // Row r gives the outputs r, r + 5 and r + 10 with their partners 25 - k. For r = 3 and 4
      // the third would be 13 or 14, which are the partners of 12 and 11 already written by the
      // rows 2 and 1.
      out(r, ac0, bc0);
      pq(r + 5, ac1, bc1, as1, bs1);
      if (r <= 2) pq(r + 10, ac2, bc2, as2, bs2);
    }
    return y;
  }

  // 27: 3 x 3 x 3, stage 1 over inputs nine apart with its twiddles folded in, the outputs 3 k by
  // the 9 on the sums, the other branches on split values (P, Q) = P + i Q.
  struct Sp {
    // The two halves are complex and are added and subtracted separately. The i between them is
    // applied only when an output is formed or a value is rotated.
    C p, q;
    friend Sp operator+(Sp a, Sp b) { return {a.p + b.p, a.q + b.q}; }
    friend Sp operator-(Sp a, Sp b) { return {a.p - b.p, a.q - b.q}; }
  };

  static Col twenty_seven(const Col& x, bool bwd) {
    const double sg = bwd ? 1 : -1;
    // Signed cosines up to index 13; larger multiples are folded by the helpers below. Entry 9 is
    // a placeholder in all four tables: the multiples asked for are 1 to 8, the even ones up to
    // 16, and 3, 6 and 12, and none of them folds to 9.
    const double cs[] = {1,
                         0.97304487057982381,
                         0.89363264032341228,
                         0.76604444311897801,
                         0.59715859170278618,
                         0.39607976603915684,
                         0.17364817766693036,
                         -0.058144828910475829,
                         -0.28680323271109026,
                         0,
                         -0.6862416378687336,
                         -0.83548781141293638,
                         -0.93969262078590843,
                         -0.99323835774194302};
    const double sn[] = {0,
                         0.23061587074244017,
                         0.44879918020046217,
                         0.64278760968653936,
                         0.80212319275504373,
                         0.918216106880274,
                         0.98480775301220802,
                         0.99830815827126818,
                         0.9579895123154889,
                         0,
                         0.72737364157304873,
                         0.54950897807080601,
                         0.34202014332566871,
                         0.11609291412523023};
    const double hcs[] = {0,
                          0.84268157694426882,
                          0.77390856817103715,
                          0.66341394816893839,
                          0.51715451050275207,
                          0.34301513931490679,
                          0.1503837331804353,
                          -0.050354898935171928,
                          -0.24837888541530426,
                          0,
                          -0.59430269152896453,
                          -0.72355366923586517,
                          -0.81379768134937369,
                          -0.86016964981765887};
    const double hsn[] = {0,
                          0.19971920257882167,
                          0.38867149125123029,
                          0.55667039922641937,
                          0.69465906189054993,
                          0.7951984747223646,
                          0.85286853195244317,
                          0.86456022586817438,
                          0.82964325422427876,
                          0,
                          0.62992405164545706,
                          0.47588873461694403,
                          0.29619813272602386,
                          0.10053941283181467};
    // cos, sign sin and their sqrt(3) / 2 multiples of 2 pi m / 27; sin is odd.
    const auto c = [&](int m) { return cs[m <= 13 ? m : 27 - m]; };
    const auto hc = [&](int m) { return hcs[m <= 13 ? m : 27 - m]; };
    const auto s = [&](int m) { return sg * (m <= 13 ? sn[m] : -sn[27 - m]); };
    const auto hs = [&](int m) { return sg * (m <= 13 ? hsn[m] : -hsn[27 - m]); };
    C U0[9], t[9], d[9];
    // Column r holds the inputs r, r + 9 and r + 18. U0 is its output 0, and t and d are the
    // middle and the difference for the outputs 1 and 2.
    for (int r = 0; r < 9; ++r) {
      U0[r] = x[r] + (x[r + 9] + x[r + 18]);
      t[r] = x[r] - mul(0.5, x[r + 9] + x[r + 18]);
      d[r] = bwd ? x[r + 9] - x[r + 18] : x[r + 18] - x[r + 9];
    }
    const C e0 = mul(h, d[0]);
    Sp U1[9], U2[9];
    // Column 0 has no twiddle, so the two branches differ only in the sign of e0.
    U1[0] = {t[0], e0}, U2[0] = {t[0], neg(e0)};
    for (int r = 1; r < 9; ++r) {
      // w^m (t + i e) with e = h d, and w^2m (t - i e).
      U1[r] = {mul(c(r), t[r]) - mul(hs(r), d[r]), mul(hc(r), d[r]) + mul(s(r), t[r])};
      const int m = 2 * r;
      U2[r] = {mul(c(m), t[r]) + mul(hs(m), d[r]), mul(s(m), t[r]) - mul(hc(m), d[r])};
    }
    Col y(27);
    // The outputs that are multiples of 3 are a 9-point transform of the column sums, so `nine`
    // with its own groupings gives them.
    const Col ninth = nine(Col(U0, U0 + 9), bwd);
    for (int k = 0; k < 9; ++k) y[3 * k] = ninth[k];
    struct Three {
      Sp o0, o1, o2;
    };
    const auto three = [&](Sp a, Sp b, Sp cc) {
      const Sp sum = b + cc, dl = bwd ? b - cc : cc - b;
      const Sp tt = {a.p - mul(0.5, sum.p), a.q - mul(0.5, sum.q)},
               e = {mul(h, dl.p), mul(h, dl.q)};
      // For split values i (e.p + i e.q) = -e.q + i e.p, so the sine term crosses over from one
      // half to the other.
      return Three{a + sum, {tt.p - e.q, tt.q + e.p}, {tt.p + e.q, tt.q - e.p}};
    };
    const auto three_two = [&](Sp a, Sp b, Sp cc) {
      const Sp sum = b + cc, dl = bwd ? b - cc : cc - b;
      const Sp e = {mul(h, dl.p), mul(h, dl.q)};
      // Returns only the outputs 0 and 1 and leaves the third empty. The q half of output 1 is
      // grouped differently from `three`, so the two are not interchangeable.
      return Three{a + sum, {(a.p - mul(0.5, sum.p)) - e.q, a.q + (e.p - mul(0.5, sum.q))}, {}};
    };
    const auto rot = [&](int m, Sp z) {
      return Sp{mul(c(m), z.p) - mul(s(m), z.q), mul(c(m), z.q) + mul(s(m), z.p)};
    };
    Sp V[3][3][3];
    // V is indexed by k1, k2 and the column r0 of the last stage. The columns 1 and 2 are computed
    // in full and rotated by 3 k2 r0 units of 360 / 27 degrees.
    for (int r0 = 1; r0 <= 2; ++r0) {
      for (int k1 = 1; k1 <= 2; ++k1) {
        const Sp* U = k1 == 1 ? U1 : U2;
        const Three B = three(U[r0], U[r0 + 3], U[r0 + 6]);
        V[k1][0][r0] = B.o0, V[k1][1][r0] = rot(3 * r0, B.o1), V[k1][2][r0] = rot(6 * r0, B.o2);
      }
    }
    // Column r0 = 0 is a 9-point transform of t and d at 0, 3 and 6 with the output number k1 + 3
    // k2. Only the outputs 1, 4 and 2 are computed, the last one by `nine_two`.
    const Three B = three_two(U1[0], U1[3], U1[6]);
    V[1][0][0] = B.o0, V[1][1][0] = B.o1;
    const C M[3] = {t[0], t[3], t[6]}, D[3] = {d[0], d[3], d[6]};
    nine_two(M, D, e0, bwd, V[2][0][0].p, V[2][0][0].q);
    // The outputs 9 - k of this column have the same P and the opposite Q. So 7 follows from 2, 5
    // from 4 and 8 from 1, without further rounding.
    const auto partner = [](Sp z) { return Sp{z.p, neg(z.q)}; };
    V[1][2][0] = partner(V[2][0][0]), V[2][1][0] = partner(V[1][1][0]);
    V[2][2][0] = partner(V[1][0][0]);
    const auto out = [&](int k, Sp z) { y[k] = z.p + turn(z.q), y[27 - k] = z.p - turn(z.q); };
    // These three give the outputs 1, 2 and 4 and, nine higher, 10, 11 and 13. The loop after it
    // adds 5, 7 and 8, and with the partners 27 - k every output that is not a multiple of 3 is
    // covered.
    for (const auto [k1, k2] : {std::pair{1, 0}, {2, 0}, {1, 1}}) {
      const Three T = three_two(V[k1][k2][0], V[k1][k2][1], V[k1][k2][2]);
      out(k1 + 3 * k2, T.o0), out(k1 + 3 * k2 + 9, T.o1);
    }
    for (const auto [k1, k2] : {std::pair{2, 1}, {1, 2}, {2, 2}}) {
      out(k1 + 3 * k2, V[k1][k2][0] + (V[k1][k2][1] + V[k1][k2][2]));
    }
    return y;
  }

  // The half spectrum R[0 ... L/2], I[1 ... L/2 - 1] of u[(first + step m) mod N], the cosine and
  // the sine sums, by the conjugate-pair split radix in time.
  struct HalfSpectrum {
    std::vector<C> R, I;
  };

  // How a text orients two of the differences: the sine part of the rotation of the points -1 mod
  // 4 as s a - c b, subtracted (`conjugate`), and the 45-degree sine part of each 8-point step as
  // I_1 = E_1 - t and I_3 = -(E_1 + t) from t = c (v - u) (`eighth_of_eight`).
  struct Turns {
    bool conjugate, eighth_of_eight;
  };

  // Works recursively: the even points give one half spectrum of length L / 2, the points 1 mod 4
  // and -1 mod 4 two of length L / 4. L must be a power of two and at most 64, since the angle
  // tables count in steps of 360 / 64 degrees.
  static HalfSpectrum half_spectrum(const Col& x, int L, int first, int step, Turns turns) {
    const int N = int(x.size());
    // The index may be negative, as the third recursive call starts at first - step. The second
    // addition of N brings the remainder into 0 ... N - 1.
    const auto at = [&](int m) { return x[((first + step * m) % N + N) % N]; };
    HalfSpectrum h{std::vector<C>(L / 2 + 1), std::vector<C>(L / 2 + 1)};
    if (L == 1) {
      h.R[0] = at(0);
      return h;
    }
    if (L == 2) {
      h.R[0] = at(0) + at(1), h.R[1] = at(0) - at(1);
      return h;
    }
    const double cosines[] = {1,
                              0.99518472667219693,
                              0.98078528040323043,
                              0.95694033573220882,
                              0.92387953251128674,
                              0.88192126434835505,
                              0.83146961230254524,
                              0.77301045336273699,
                              0.70710678118654757};
    const double sines[] = {0,
                            0.098017140329560604,
                            0.19509032201612828,
                            0.29028467725446239,
                            0.38268343236508978,
                            0.47139673682599764,
                            0.55557023301960218,
                            0.63439328416364549};
    const HalfSpectrum E = half_spectrum(x, L / 2, first, 2 * step, turns);
    const HalfSpectrum P = half_spectrum(x, L / 4, first + step, 4 * step, turns);
    const HalfSpectrum Q = half_spectrum(x, L / 4, first - step, 4 * step, turns);
    // At k = 0 the rotations are trivial, so the quarter spectra are only added and subtracted.
    // Their difference is the sine sum at L / 4, because there the points 1 and -1 mod 4 have the
    // sines 1 and -1.
    const C T0 = P.R[0] + Q.R[0], D0 = P.R[0] - Q.R[0];
    h.R[0] = E.R[0] + T0, h.R[L / 2] = E.R[0] - T0;
    h.R[L / 4] = E.R[L / 4], h.I[L / 4] = D0;
    for (int k = 1; k < L / 8; ++k) {
      // For L = 32 and k = 3 the table index is 64 / 32 * 3 = 6. Since k is below L / 8, the index
      // stays below 8.
      const double a = cosines[64 / L * k], b = sines[64 / L * k];
      const C pa = P.R[k], pb = P.I[k], qa = Q.R[k], qb = Q.I[k];
      const C wp_re = mul(a, pa) - mul(b, pb), wp_im = mul(a, pb) + mul(b, pa);
      const C wq_re = mul(a, qa) + mul(b, qb);
      // Q is rotated against P, by the conjugate root. With `conjugate` set its sine part is
      // formed with the opposite sign, and the next two sums exchange plus and minus, so the
      // algebraic value is unchanged.
      const C wq_im = turns.conjugate ? mul(b, qa) - mul(a, qb) : mul(a, qb) - mul(b, qa);
      const C t_re = wp_re + wq_re, d_re = wp_re - wq_re;
      const C t_im = turns.conjugate ? wp_im - wq_im : wp_im + wq_im;
      const C d_im = turns.conjugate ? wp_im + wq_im : wp_im - wq_im;
      // The spectrum E has length L / 2, so its value at L / 4 + k is that at j = L / 4 - k with
      // the sine sum negated. One pass of the loop therefore fills four entries of R and four of
      // I.
      const int j = L / 4 - k;
      h.R[k] = E.R[k] + t_re, h.I[k] = E.I[k] + t_im;
      h.R[L / 2 - k] = E.R[k] - t_re, h.I[L / 2 - k] = t_im - E.I[k];
      h.R[L / 4 + k] = E.R[j] - d_im, h.I[L / 4 + k] = d_re - E.I[j];
      h.R[L / 4 - k] = E.R[j] + d_im, h.I[L / 4 - k] = E.I[j] + d_re;
    }
    // At 45 degrees the sine and cosine factors are equal and the sine sums of P and Q vanish, so
    // one product for each part is enough. For L = 4 and smaller there is no such point.
    if (L >= 8) {
      const int k = L / 8;
      const C g = mul(cosines[8], P.R[k] + Q.R[k]);
      h.R[k] = E.R[k] + g, h.R[L / 2 - k] = E.R[k] - g;
      if (L == 8 && turns.eighth_of_eight) {
        const C t = mul(cosines[8], Q.R[k] - P.R[k]);
        h.I[k] = E.I[k] - t, h.I[L / 2 - k] = neg(E.I[k] + t);
      } else {
        const C hh = mul(cosines[8], P.R[k] - Q.R[k]);
        h.I[k] = E.I[k] + hh, h.I[L / 2 - k] = hh - E.I[k];
      }
    }
    return h;
  }

  // Both directions form the same cosine and sine sums; the forward outputs are CT(k) - i ST(k)
  // and CT(k) + i ST(k), the backward ones the other way round. Double precision's texts turn both
  // differences, single precision's forward 64 the conjugate one alone.
  static Col split_radix(const Col& x, bool bwd) {
    // In single precision the differences follow the direction: the conjugate form is used forward
    // and not backward, and the 45-degree form not at all.
    const Turns turns = sizeof(Real) == 8 ? Turns{true, true} : Turns{!bwd, false};
    const int L = int(x.size());
    const HalfSpectrum h = half_spectrum(x, L, 0, 1, turns);
    Col y(L);
    y[0] = h.R[0], y[L / 2] = h.R[L / 2];
    for (int k = 1; k < L / 2; ++k) {
      const C t = turn(h.I[k]);
      y[k] = bwd ? h.R[k] + t : h.R[k] - t;
      y[L - k] = bwd ? h.R[k] - t : h.R[k] + t;
    }
    return y;
  }

  // The twiddled pass's 32: 4 x 8, the 4-point outputs 1 and 3 kept as A + sign i B, w^e acting on
  // the real parts of such a value, at odd multiples of 45 degrees through the sum and difference.
  static Col thirty_two_by_fours(const Col& x, bool bwd) {
    // c and sn hold multiples of 11.25 degrees up to 45, and sg is the sign of i in the roots.
    const double sg = bwd ? 1 : -1, r = 0.70710678118654757;
    const double c[] = {1, 0.98078528040323043, 0.92387953251128674, 0.83146961230254524, r};
    const double sn[] = {0, 0.19509032201612828, 0.38268343236508978, 0.55557023301960218, r};
    // z = p + sign i q; plain values have no q.
    struct Z {
      // A split value is used for the rows 1 and 3 and keeps its halves apart until the output.
      // `add` and `sub` take the flag from the first operand, so both operands must be of the same
      // kind, which holds because each row is wholly split or wholly plain.
      C p, q;
      bool split;
    };
    const auto sturn = [&](C v) { return sg < 0 ? C{v.im, -v.re} : turn(v); };  // sign i v
    const auto add = [](Z a, Z b) { return Z{a.p + b.p, a.q + b.q, a.split}; };
    const auto sub = [](Z a, Z b) { return Z{a.p - b.p, a.q - b.q, a.split}; };
    const auto tn = [&](Z z) {
      // Multiplying p + sign i q by sign i gives -q + sign i p, whatever the sign, so a split
      // value needs no look at the direction here.
      return z.split ? Z{neg(z.q), z.p, true} : Z{sturn(z.p), {}, false};
    };
    const auto ng = [](Z z) { return Z{neg(z.p), neg(z.q), z.split}; };
    // w^e = c + sign i s with the signed cosine and sine of its angle; -1 and -+i exact.
    const auto w = [&](int e, Z z) {
      // Negative exponents are allowed, -12 becomes 20. The multiples of 8 are quarter turns and
      // are done without any product, so they add no rounding.
      e = (e % 32 + 32) % 32;
      if (e == 0) return z;
      if (e == 8) return tn(z);
      if (e == 16) return ng(z);
      if (e == 24) return ng(tn(z));
      const int quarter = e / 8, rest = e % 8;
      if (rest == 4) {
        // (1 + sign i) sqrt(1/2) z, turned.
        if (z.split) {
          const C sum = mul(r, z.p + z.q), diff = mul(r, z.p - z.q);
          const Z turns[] = {{diff, sum, true},
                             {neg(sum), diff, true},
                             {neg(diff), neg(sum), true},
                             {sum, neg(diff), true}};
          return turns[quarter];
        }
        const C t = mul(r, z.p);
        const C turns[] = {t + sturn(t), sturn(t) - t, neg(t + sturn(t)), t - sturn(t)};
        return Z{turns[quarter], {}, false};
      }
      // The angle is reduced to 45 degrees at most, exchanging sine and cosine beyond that, and
      // the quarter gives the signs. For e = 21 the quarter is 2 and the rest 5, so cc = sn[3], ss
      // = c[3] and the root is (-0.5555..., -0.8314...).
      const double cc = rest < 4 ? c[rest] : sn[8 - rest], ss = rest < 4 ? sn[rest] : c[8 - rest];
      const double cs[][2] = {{cc, ss}, {-ss, cc}, {-cc, -ss}, {ss, -cc}};
      const double u = cs[quarter][0], v = cs[quarter][1];
      return z.split ? Z{mul(u, z.p) - mul(v, z.q), mul(v, z.p) + mul(u, z.q), true}
                     : Z{mul(u, z.p) + sturn(mul(v, z.p)), {}, false};
    };
    const auto value = [&](Z z) { return z.split ? z.p + sturn(z.q) : z.p; };
    Z y[4][8];
    // The first step is a 4-point transform of the inputs j, j + 8, j + 16 and j + 24. Its outputs
    // 1 and 3 share a and b and differ only in the sign of b.
    for (int j = 0; j < 8; ++j) {
      const C s0 = x[j] + x[j + 16], a = x[j] - x[j + 16], s1 = x[j + 8] + x[j + 24];
      const C b = x[j + 8] - x[j + 24];
      y[0][j] = {s0 + s1, {}, false}, y[2][j] = {s0 - s1, {}, false};
      y[1][j] = {a, b, true}, y[3][j] = {a, neg(b), true};
    }
    Col out(32);
    for (int k1 = 0; k1 < 4; ++k1) {
      const Z* Y = y[k1];
      // Row k1 is an 8-point transform over j with the twiddles w^(k1 j) merged in. The even
      // inputs go through a 4-point transform first.
      const Z z0 = Y[0], z2 = w(2 * k1, Y[2]), z4 = w(4 * k1, Y[4]), z6 = w(6 * k1, Y[6]);
      const Z E0 = add(z0, z4), E1 = sub(z0, z4), E2 = add(z2, z6), E3 = sub(z2, z6);
      const Z e0 = add(E0, E2), e2 = sub(E0, E2), e1 = add(E1, tn(E3)), e3 = sub(E1, tn(E3));
      // The odd inputs are paired so that a common rotation can be applied after the addition: Y5
      // is turned by 4 k1 and then with Y1 by k1, which makes 5 k1, and Y3 by -4 k1 and then 7 k1,
      // which makes 3 k1. The differences get 4 and 12 more units for the odd outputs of the row.
      const Z f = w(4 * k1, Y[5]), g = w(-4 * k1, Y[3]);
      const Z U = w(k1, add(Y[1], f)), V = w(7 * k1, add(g, Y[7]));
      const Z U_ = w(k1 + 4, sub(Y[1], f)), V_ = w(7 * k1 + 12, sub(g, Y[7]));
      const Z s = add(U, V), d = tn(sub(U, V)), s_ = add(U_, V_), d_ = tn(sub(U_, V_));
      // The output number is k1 + 4 K for the K-th output of the row, so the four rows fill all 32
      // places.
      out[k1] = value(add(e0, s)), out[k1 + 16] = value(sub(e0, s));
      out[k1 + 8] = value(add(e2, d)), out[k1 + 24] = value(sub(e2, d));
      out[k1 + 4] = value(add(e1, s_)), out[k1 + 20] = value(sub(e1, s_));
      out[k1 + 12] = value(add(e3, d_)), out[k1 + 28] = value(sub(e3, d_));
    }
    return out;
  }

  // Single precision's forward 32 (steps 1 to 4 of its text): Quad, Rot and Pair blocks.
  static Col thirty_two_by_quads(const Col& x) {
    // The local h is the cosine of 45 degrees and hides the class constant. The signs of this
    // function are those of the forward direction.
    const double h = 0.70710678118654757, c1 = 0.98078528040323043, s1 = 0.19509032201612828;
    const double c2 = 0.92387953251128674, s2 = 0.38268343236508978, c3 = 0.83146961230254524;
    const double s3 = 0.55557023301960218;
    struct Q4 {
      C ta, tb, ua, ub;
    };
    // One block for a 45-degree step: ta and tb are p0 plus and minus h (p1 + p3), ua and ub are h
    // (p3 - p1) plus and minus p2. Callers pass differences whose signs are already reversed where
    // this form needs it.
    const auto quad = [&](C p0, C p1, C p2, C p3) {
      const C m = p3 - p1, n = p1 + p3, hm = mul(h, m), hn = mul(h, n);
      return Q4{p0 + hn, p0 - hn, p2 + hm, hm - p2};
    };
    struct R2 {
      C p, q;
    };
    const auto rot = [&](C a, C b, double cw, double sw) {
      return R2{mul(cw, a) - mul(sw, b), mul(cw, b) + mul(sw, a)};
    };
    struct W4 {
      C w1, w2, w3, w4;
    };
    // Combines two rotated pairs into the four sums and differences that a pair of outputs and its
    // mirror need, crossing p with q.
    const auto pair = [](R2 r, R2 t) { return W4{r.p + t.q, t.q - r.p, r.q + t.p, t.p - r.q}; };
    C A[16], B[16], E[8], F[8], G[4], Cs[17], D[16];
    // From index 11 on the difference is taken the other way round, and from 3 on in the second
    // halving. These signs go with the rotations below, so changing one of the limits would flip
    // terms in the sums.
    for (int j = 0; j < 16; ++j) {
      A[j] = x[j] + x[j + 16];
      B[j] = j <= 10 ? x[j] - x[j + 16] : x[j + 16] - x[j];
    }
    for (int j = 0; j < 8; ++j)
      E[j] = A[j] + A[j + 8], F[j] = j <= 2 ? A[j] - A[j + 8] : A[j + 8] - A[j];
    for (int j = 0; j < 4; ++j) G[j] = E[j] + E[j + 4];
    const C H0 = E[0] - E[4], H1 = E[1] - E[5], H2 = E[6] - E[2], H3 = E[7] - E[3];
    const C g0 = G[0] + G[2], g1 = G[3] + G[1];
    // Cs collects the cosine sums and D the negated sine sums, so that output k is Cs[k] + i D[k].
    // D[0] is not set and not read.
    Cs[0] = g0 + g1, Cs[16] = g0 - g1, Cs[8] = G[0] - G[2], D[8] = G[3] - G[1];
    const Q4 KH = quad(H0, H1, H2, H3);
    Cs[4] = KH.ta, Cs[12] = KH.tb, D[4] = KH.ua, D[12] = KH.ub;
    const Q4 KF = quad(F[0], F[2], F[4], F[6]);
    const W4 WF = pair(rot(F[5], F[1], c2, s2), rot(F[7], F[3], c2, s2));
    Cs[2] = WF.w3 + KF.ta, Cs[14] = KF.ta - WF.w3, D[2] = KF.ua + WF.w1, D[14] = WF.w1 - KF.ua;
    Cs[6] = KF.tb + WF.w2, Cs[10] = KF.tb - WF.w2, D[6] = WF.w4 + KF.ub, D[10] = WF.w4 - KF.ub;
    // The odd outputs come from the differences B in four classes mod 4: class 0 is K0, class 1 is
    // K1, class 3 is K3, and class 2 is rotated by multiples of 22.5 degrees in W2.
    const Q4 K0 = quad(B[0], B[4], B[8], B[12]), K1 = quad(B[1], B[5], B[9], B[13]);
    const Q4 K3 = quad(B[15], B[3], B[7], B[11]);
    const W4 W2 = pair(rot(B[2], B[10], c2, s2), rot(B[14], B[6], s2, c2));
    const C P1 = K0.ta + W2.w1, Q1 = K0.ub + W2.w4, P7 = K0.ta - W2.w1, Q7 = W2.w4 - K0.ub;
    const C P3 = K0.tb + W2.w3, Q3 = K0.ua + W2.w2, P5 = K0.tb - W2.w3, Q5 = W2.w2 - K0.ua;
    // Wa carries the rotation of 11.25 degrees and serves the outputs 1, 7, 9 and 15; Wb carries
    // 33.75 degrees and serves 3, 5, 11 and 13.
    const W4 Wa = pair(rot(K1.ub, K1.ta, c1, s1), rot(K3.ta, K3.ub, c1, s1));
    const W4 Wb = pair(rot(K1.ua, K1.tb, c3, s3), rot(K3.tb, K3.ua, c3, s3));
    Cs[1] = P1 + Wa.w3, Cs[15] = P1 - Wa.w3, D[1] = Q1 + Wa.w1, D[15] = Wa.w1 - Q1;
    Cs[7] = P7 + Wa.w2, Cs[9] = P7 - Wa.w2, D[7] = Q7 + Wa.w4, D[9] = Wa.w4 - Q7;
    Cs[3] = P3 + Wb.w3, Cs[13] = P3 - Wb.w3, D[3] = Q3 + Wb.w1, D[13] = Wb.w1 - Q3;
    Cs[5] = P5 + Wb.w2, Cs[11] = P5 - Wb.w2, D[5] = Q5 + Wb.w4, D[11] = Wb.w4 - Q5;
    Col y(32);
    y[0] = Cs[0], y[16] = Cs[16];
    for (int k = 1; k < 16; ++k) y[k] = Cs[k] + turn(D[k]), y[32 - k] = Cs[k] - turn(D[k]);
    return y;
  }

  // Single precision's 25: the U and V parts of the twiddled columns, the 5-point transforms of
  // each crossed into E_k and S_k, with the groupings of its two texts.
  static Col twenty_five_by_parts(const Col& x, bool bwd) {
    // The arithmetic on the parts does not depend on the direction except for the grouping; which
    // of k and 25 - k gets E + i S is decided only at the end.
    const double F = 0.55901699437494745, s72 = 0.95105651629515353, s36 = 0.58778525229247314;
    const double c72 = 0.30901699437494745, c36 = 0.80901699437494745;
    double cs[13] = {}, sn[13] = {};
    const struct {
      int m;
      double c, s;
    } roots[] = {{1, 0.96858316112863108, 0.24868988716485479},
                 {2, 0.87630668004386358, 0.48175367410171527},
                 {3, 0.72896862742141155, 0.68454710592868873},
                 {4, 0.53582679497899666, 0.84432792550201508},
                 {6, 0.062790519529313374, 0.99802672842827156},
                 {8, -0.42577929156507266, 0.90482705246601958},
                 {9, -0.63742398974868975, 0.77051324277578925},
                 {12, -0.99211470131447788, 0.12533323356430426}};
    for (const auto& r : roots) cs[r.m] = r.c, sn[r.m] = r.s;
    struct Bf {
      C s1, d1, s2, d2, t, m, h;
    };
    // t is the sum of the four outer inputs, m the middle a - t / 4 and h the term with sqrt(5) /
    // 4. The pair sums and differences are returned too, because the callers group them in
    // different orders.
    const auto bf = [&](C a, C b1, C b2, C b3, C b4) {
      const C s1 = b1 + b4, d1 = b1 - b4, s2 = b2 + b3, d2 = b2 - b3, t = s1 + s2;
      return Bf{s1, d1, s2, d2, t, a - mul(0.25, t), mul(F, s1 - s2)};
    };
    C A0[5], P1[5], P2[5], R1[5], R2[5];
    for (int q = 0; q < 5; ++q) {
      const Bf b = bf(x[q], x[q + 5], x[q + 10], x[q + 15], x[q + 20]);
      // Columns 1 to 4 with the halved sines: H1 and H2.
      const double k72 = q == 0 ? s72 : s72 / 2, k36 = q == 0 ? s36 : s36 / 2;
      A0[q] = x[q] + b.t, P1[q] = b.m + b.h, P2[q] = b.m - b.h;
      R1[q] = mul(k72, b.d1) + mul(k36, b.d2), R2[q] = mul(k36, b.d1) - mul(k72, b.d2);
    }
    C U[5][5], V[5][5];
    // The column outputs 1 and 4 share P1 and R1, 2 and 3 share P2 and R2. For f = 3 and 4 the
    // sine part counts negatively, which `main` selects.
    for (int f = 1; f <= 4; ++f) {
      const bool main = f <= 2;
      const C* Pp = f == 1 || f == 4 ? P1 : P2;
      const C* Hp = f == 1 || f == 4 ? R1 : R2;
      U[f][0] = Pp[0], V[f][0] = main ? Hp[0] : neg(Hp[0]);
      for (int q = 1; q <= 4; ++q) {
        // The product 4 * 4 = 16 is replaced by 9 with the sine negated, as 25 - 16 = 9. The table
        // has no entry for 16.
        const int e = q * f == 16 ? 9 : q * f;
        const double c = cs[e], sv = q * f == 16 ? -sn[e] : sn[e];
        U[f][q] = main ? mul(c, Pp[q]) - mul(2 * sv, Hp[q]) : mul(c, Pp[q]) + mul(2 * sv, Hp[q]);
        V[f][q] = main ? mul(sv, Pp[q]) + mul(2 * c, Hp[q]) : mul(sv, Pp[q]) - mul(2 * c, Hp[q]);
      }
    }
    Col y(25);
    std::vector<C> E(13), S(13);
    const Bf z = bf(A0[0], A0[1], A0[2], A0[3], A0[4]);
    y[0] = A0[0] + z.t;
    E[5] = z.m + z.h, S[5] = mul(s72, z.d1) + mul(s36, z.d2);
    E[10] = z.m - z.h, S[10] = mul(s36, z.d1) - mul(s72, z.d2);
    // The rows 1 and 2 give three outputs each, f, f + 5 and f + 10, and the rows 3 and 4 below
    // give two. With 5 and 10 from the column sums, E and S are filled from 1 to 12.
    for (int f = 1; f <= 2; ++f) {
      const Bf a = bf(U[f][0], U[f][1], U[f][2], U[f][3], U[f][4]);
      const Bf b = bf(V[f][0], V[f][1], V[f][2], V[f][3], V[f][4]);
      const C RU1 = mul(s72, a.d1) + mul(s36, a.d2), RU2 = mul(s36, a.d1) - mul(s72, a.d2);
      E[f] = U[f][0] + a.t, S[f] = V[f][0] + b.t;
      // The row 2 forward adds the same terms in another order than the three other cases. E takes
      // its sine terms from V and S takes them from U, as multiplying by i exchanges the parts.
      if (f == 1 || bwd) {
        E[f + 5] = ((a.m - mul(s36, b.d2)) + a.h) - mul(s72, b.d1);
        S[f + 5] = RU1 + (b.m + b.h);
        E[f + 10] = ((a.m - a.h) + mul(s72, b.d2)) - mul(s36, b.d1);
        S[f + 10] = RU2 + (b.m - b.h);
      } else {
        E[7] = ((a.m + a.h) - mul(s36, b.d2)) - mul(s72, b.d1);
        S[7] = (b.m + RU1) + b.h;
        E[12] = ((a.m + mul(s72, b.d2)) - a.h) - mul(s36, b.d1);
        S[12] = b.m + (RU2 - b.h);
      }
    }
    for (int f = 3; f <= 4; ++f) {
      const C* u = U[f];
      const C* v = V[f];
      const C sU1 = u[1] + u[4], dU1 = u[1] - u[4], sU2 = u[2] + u[3], dU2 = u[2] - u[3];
      const C sV1 = v[1] + v[4], dV1 = v[1] - v[4], sV2 = v[2] + v[3], dV2 = v[2] - v[3];
      E[f] = u[0] + (sU1 + sU2), S[f] = v[0] + (sV1 + sV2);
      C e, sv;
      // The four branches compute the same two sums, u0 + c72 sU1 - c36 sU2 - s72 dV1 - s36 dV2
      // and its counterpart for S. They differ only in the order of the additions, which depends
      // on the direction and on f.
      if (!bwd && f == 4) {
        e = (((u[0] - mul(c36, sU2)) - mul(s36, dV2)) - mul(s72, dV1)) + mul(c72, sU1);
        sv = v[0] + (((mul(s72, dU1) - mul(c36, sV2)) + mul(s36, dU2)) + mul(c72, sV1));
      } else if (!bwd) {
        e = (((u[0] - mul(s72, dV1)) - mul(s36, dV2)) - mul(c36, sU2)) + mul(c72, sU1);
        sv = (((mul(c72, sV1) + mul(s72, dU1)) - mul(c36, sV2)) + mul(s36, dU2)) + v[0];
      } else if (f == 4) {
        e = (((u[0] - mul(c36, sU2)) - mul(s36, dV2)) + mul(c72, sU1)) - mul(s72, dV1);
        sv = (((mul(s36, dU2) - mul(c36, sV2)) + mul(s72, dU1)) + mul(c72, sV1)) + v[0];
      } else {
        e = (((u[0] - mul(c36, sU2)) - mul(s36, dV2)) - mul(s72, dV1)) + mul(c72, sU1);
        sv = (((mul(s36, dU2) - mul(c36, sV2)) + mul(c72, sV1)) + mul(s72, dU1)) + v[0];
      }
      E[f + 5] = e, S[f + 5] = sv;
    }
    for (int k = 1; k <= 12; ++k) {
      y[bwd ? k : 25 - k] = E[k] + turn(S[k]);
      y[bwd ? 25 - k : k] = E[k] - turn(S[k]);
    }
    return y;
  }

  // Single precision's twiddled 32, steps 2 to 6 of its text; backward, the mirror of the forward.
  static Col thirty_two_by_real_parts(const Col& u, bool bwd) {
    const double h = 0.70710678118654757, c1 = 0.98078528040323043, s1 = 0.19509032201612828;
    const double c2 = 0.92387953251128674, s2 = 0.38268343236508978, c3 = 0.83146961230254524;
    const double s3 = 0.55557023301960218;
    C d[8], e[8], A[8], B[8];
    for (int n = 0; n < 8; ++n) {
      const C a = u[n] + u[n + 16], b = u[n + 8] + u[n + 24];
      // d and e are the halves of the 4-point outputs 1 and 3, and feed the odd outputs. A feeds
      // the multiples of 4 and B the outputs 2 mod 4. All of it is computed as for the forward
      // direction.
      d[n] = u[n] - u[n + 16], e[n] = u[n + 8] - u[n + 24], A[n] = a + b, B[n] = a - b;
    }
    Col y(32);
    const auto out = [&](int plus, int minus, C al, C be) {
      y[plus] = al + turn(be), y[minus] = al - turn(be);
    };
    const C g0 = A[0] + A[4], g1 = A[0] - A[4], g2 = A[2] + A[6], g3 = A[6] - A[2];
    const C g4 = A[1] + A[5], g5 = A[1] - A[5], g6 = A[3] + A[7], g7 = A[7] - A[3];
    y[0] = (g0 + g2) + (g4 + g6), y[16] = (g0 + g2) - (g4 + g6);
    out(8, 24, g0 - g2, g6 - g4);
    // An 8-point transform over A. Its outputs k appear at 4 k, so its pair (1, 7) is written to 4
    // and 28.
    const C f1 = mul(h, g5 + g7), f2 = mul(h, g7 - g5);
    out(4, 28, g1 + f1, g3 + f2), out(12, 20, g1 - f1, f2 - g3);
    const C m1 = mul(h, B[2] - B[6]), m2 = mul(h, B[2] + B[6]);
    const C r1 = B[0] + m1, r2 = B[0] - m1, r3 = B[4] + m2, r4 = B[4] - m2;
    const C z1 = mul(c2, B[1]) - mul(s2, B[5]), z2 = mul(s2, B[1]) + mul(c2, B[5]);
    const C z3 = mul(c2, B[3]) + mul(s2, B[7]), z4 = mul(s2, B[3]) - mul(c2, B[7]);
    // Here the index with + i is the upper one, 30 for the pair of 2, because r3, z2 and z3 are
    // kept as positive sine sums.
    out(30, 2, r1 + (z1 + z4), r3 + (z2 + z3)), out(14, 18, r1 - (z1 + z4), r3 - (z2 + z3));
    out(6, 26, r2 + (z2 - z3), r4 + (z4 - z1)), out(10, 22, r2 - (z2 - z3), (z4 - z1) - r4);
    C P[8], Q[8];
    // Only the columns 3, 4 and 5 turn by 45 degrees, so the other entries of P and Q stay unset
    // and must not be used.
    for (int n = 3; n <= 5; ++n) P[n] = mul(h, d[n] - e[n]), Q[n] = mul(h, d[n] + e[n]);
    const C J2 = mul(c2, d[2]) - mul(s2, e[2]), K2 = mul(s2, d[2]) + mul(c2, e[2]);
    const C J6 = mul(s2, d[6]) - mul(c2, e[6]), K6 = mul(c2, d[6]) + mul(s2, e[6]);
    // The column 5 is turned by 45 degrees and combined with column 1 before the common rotation
    // of 11.25 or 33.75 degrees. The columns 3 and 7 are combined in the same way in Z and T.
    const C U = d[1] + P[5], V = e[1] + Q[5], U_ = d[1] - P[5], V_ = e[1] - Q[5];
    const C Z = P[3] - e[7], T = Q[3] + d[7], Z_ = neg(P[3] + e[7]), T_ = d[7] - Q[3];
    const C R[4] = {d[0] + P[4], mul(c1, U) - mul(s1, V), J2 + J6, mul(c1, Z) + mul(s1, T)};
    const C Sv[4] = {neg(e[0] + Q[4]), neg(mul(s1, U) + mul(c1, V)), neg(K2 + K6),
                     mul(s1, Z) - mul(c1, T)};
    const C R_[4] = {d[0] - P[4], mul(c3, U_) + mul(s3, V_), K2 - K6, mul(c3, Z_) - mul(s3, T_)};
    const C S_[4] = {e[0] - Q[4], mul(c3, V_) - mul(s3, U_), J6 - J2, mul(c3, T_) + mul(s3, Z_)};
    // A 4-point transform of the split values r + i s, with its outputs at k, k + 8, k + 16 and k
    // + 24. The calls with k = 1 and k = 3, together with the partners 32 - k, fill all sixteen
    // odd outputs.
    const auto four = [&](const C* r, const C* s, int k) {
      out(k, 32 - k, (r[0] + r[2]) + (r[1] + r[3]), (s[0] + s[2]) + (s[1] + s[3]));
      out(k + 16, 16 - k, (r[0] + r[2]) - (r[1] + r[3]), (s[0] + s[2]) - (s[1] + s[3]));
      out(k + 8, 24 - k, (r[0] - r[2]) + (s[1] - s[3]), (s[0] - s[2]) - (r[1] - r[3]));
      out(k + 24, 8 - k, (r[0] - r[2]) - (s[1] - s[3]), (s[0] - s[2]) + (r[1] - r[3]));
    };
    four(R, Sv, 1), four(R_, S_, 3);
    if (!bwd) return y;
    Col mirrored(32);
    // Reversing the sign of i in every root sends output k to 32 - k, so the backward result is
    // the forward one read backwards. Outputs 0 and 16 stay in place, and output 2 is taken from
    // 30.
    for (int k = 0; k < 32; ++k) mirrored[k] = y[(32 - k) % 32];
    return mirrored;
  }

  // Single precision's backward 64 (steps 1 to 6 of its text), in pair form: (P, Q) stands for
  // P + i Q and P - i Q.
  static Col sixty_four_by_columns(const Col& X) {
    double Cm[17];
    for (int m = 0; m <= 16; ++m) {
      const double oct_c[] = {1,
                              0.99518472667219693,
                              0.98078528040323043,
                              0.95694033573220882,
                              0.92387953251128674,
                              0.88192126434835505,
                              0.83146961230254524,
                              0.77301045336273699,
                              0.70710678118654757};
      const double oct_s[] = {0,
                              0.098017140329560604,
                              0.19509032201612828,
                              0.29028467725446239,
                              0.38268343236508978,
                              0.47139673682599764,
                              0.55557023301960218,
                              0.63439328416364549,
                              0.70710678118654757};
      // Cm[m] is the cosine of m * 360 / 64 degrees up to 90 degrees, and the sine of the same
      // angle is Cm[16 - m]. For m = 12 the value is oct_s[4], the cosine of 67.5 degrees.
      Cm[m] = m <= 8 ? oct_c[m] : oct_s[16 - m];
    }
    struct Pr {
      C P, Q;
    };
    const auto add = [](Pr a, Pr b) { return Pr{a.P + b.P, a.Q + b.Q}; };
    const auto sub = [](Pr a, Pr b) { return Pr{a.P - b.P, a.Q - b.Q}; };
    const auto rot = [&](int e, Pr z) {  // by w^e, or w^-e for negative e
      // The exponent must lie between -16 and 16, since the table is indexed by its magnitude and
      // by 16 minus it. The sign of e selects the root or its conjugate instead of changing a
      // factor.
      const int f = e < 0 ? -e : e;
      return e > 0 ? Pr{mul(Cm[f], z.P) - mul(Cm[16 - f], z.Q),
                        mul(Cm[16 - f], z.P) + mul(Cm[f], z.Q)}
                   : Pr{mul(Cm[f], z.P) + mul(Cm[16 - f], z.Q),
                        mul(Cm[f], z.Q) - mul(Cm[16 - f], z.P)};
    };
    Col Y(64);
    const auto emit = [&](int plus, int minus, Pr z) {
      Y[plus % 64] = z.P + turn(z.Q), Y[(minus + 64) % 64] = z.P - turn(z.Q);
    };
    C Z0[8], Z4[8];
    Pr T[8][4];
    for (int r = 0; r < 8; ++r) {
      C x[8], a[4], b[4];
      // The columns 6 and 7 are read as -2 and -1, wrapping round at 64, so column 7 starts with
      // X[63]. Their twiddles are then the conjugates of those of the columns 2 and 1.
      for (int m = 0; m < 8; ++m) x[m] = X[((r < 6 ? r : r - 8) + 8 * m + 64) % 64];
      for (int m = 0; m < 4; ++m) a[m] = x[m] + x[m + 4], b[m] = x[m] - x[m + 4];
      const C E0 = a[0] + a[2], E1 = a[1] + a[3];
      Z0[r] = E0 + E1, Z4[r] = E0 - E1;
      Pr p2{a[0] - a[2], a[1] - a[3]}, p1, p3;
      // The columns 3, 4 and 5 are turned by 4 q units here, merged into their 8-point transform:
      // 22.5, 45 and 67.5 degrees for q = 1, 2 and 3. What remains is -q for column 3, nothing for
      // 4 and +q for 5.
      if (r >= 3 && r <= 5) {
        const C U = mul(Cm[4], b[0]) - mul(Cm[12], b[2]), V = mul(Cm[12], b[0]) + mul(Cm[4], b[2]);
        const C Sx = mul(Cm[4], b[1]) + mul(Cm[12], b[3]),
                Tx = mul(Cm[12], b[1]) - mul(Cm[4], b[3]);
        p1 = {U + Tx, V + Sx}, p3 = {V - Sx, U - Tx};
        p2 = {mul(Cm[8], p2.P - p2.Q), mul(Cm[8], p2.P + p2.Q)};
      } else {
        const C sv = mul(Cm[8], b[1] - b[3]), tv = mul(Cm[8], b[1] + b[3]);
        p1 = {b[0] + sv, b[2] + tv}, p3 = {b[0] - sv, tv - b[2]};
      }
      // The columns 2 and -2 get their whole twiddle at once, 2 q units in opposite senses. The
      // columns 1 and 7 stay unrotated until they have been combined with 5 and 3.
      if (r == 2) p1 = rot(2, p1), p2 = rot(4, p2), p3 = rot(6, p3);
      if (r == 6) p1 = rot(-2, p1), p2 = rot(-4, p2), p3 = rot(-6, p3);
      T[r][1] = p1, T[r][2] = p2, T[r][3] = p3;
    }
    {
      // The outputs 0 of the columns have no twiddles. Their 8-point transform gives the multiples
      // of 8.
      C a[4], b[4];
      for (int r = 0; r < 4; ++r) a[r] = Z0[r] + Z0[r + 4], b[r] = Z0[r] - Z0[r + 4];
      const C E0 = a[0] + a[2], E1 = a[1] + a[3];
      Y[0] = E0 + E1, Y[32] = E0 - E1;
      const C sv = mul(Cm[8], b[1] - b[3]), tv = mul(Cm[8], b[1] + b[3]);
      emit(16, 48, {a[0] - a[2], a[1] - a[3]});
      emit(8, 56, {b[0] + sv, b[2] + tv});
      emit(24, 40, {b[0] - sv, tv - b[2]});
    }
    {
      // The outputs 4 of the columns are plain values, and the columns r and r + 4 differ by a
      // quarter turn in their twiddles. Two of them can therefore be joined as one pair P + i Q
      // without a product.
      const Pr R0{Z4[0], Z4[4]}, R1 = rot(4, Pr{Z4[1], Z4[5]});
      const Pr R2{mul(Cm[8], Z4[2] + Z4[6]), mul(Cm[8], Z4[2] - Z4[6])};
      const Pr R3 = rot(-4, Pr{Z4[7], Z4[3]});
      const Pr E = add(R0, R2), F = sub(R0, R2), G = add(R1, R3), K = sub(R1, R3);
      emit(4, 60, add(E, G)), emit(36, 28, sub(E, G));
      emit(20, 44, {F.P - K.Q, F.Q + K.P}), emit(52, 12, {F.P + K.Q, F.Q - K.P});
    }
    for (int q = 1; q <= 3; ++q) {
      // The columns with the same remaining twiddle are joined: 1 with 5, and 7 with 3. The sums
      // serve the outputs h = q and the differences h = q + 8.
      const Pr S0 = add(T[0][q], T[4][q]), D0 = sub(T[0][q], T[4][q]);
      const Pr S1 = add(T[1][q], T[5][q]), D1 = sub(T[1][q], T[5][q]);
      const Pr S3 = add(T[7][q], T[3][q]), D3 = sub(T[7][q], T[3][q]);
      const Pr S2 = add(T[2][q], T[6][q]), D2 = sub(T[2][q], T[6][q]);
      for (const int h : {q, q + 8}) {
        const bool low = h == q;
        // One rotation by h, and one by -h, is applied to the joined columns instead of one for
        // each column. For h = q + 8 the extra 45 degrees are in the same factor, and the columns
        // 2 and 6 enter with a quarter turn in M.
        const Pr R1 = rot(h, low ? S1 : D1), R3 = rot(-h, low ? S3 : D3);
        const Pr M = low ? add(S0, S2) : Pr{D0.P - D2.Q, D0.Q + D2.P};
        const Pr M_ = low ? sub(S0, S2) : Pr{D0.P + D2.Q, D0.Q - D2.P};
        const Pr O = add(R1, R3), O_ = sub(R1, R3);
        // Each pass of the inner loop writes eight outputs, so the three values of q give 48,
        // which with the two blocks above makes 64.
        emit(h, 64 - h, add(M, O)), emit(h + 32, 32 - h, sub(M, O));
        emit(h + 16, 48 - h, {M_.P - O_.Q, M_.Q + O_.P});
        emit(h + 48, 16 - h, {M_.P + O_.Q, M_.Q - O_.P});
      }
    }
    return Y;
  }

  // Single precision's 27 by triads, stages 1 to 6 of its two texts.
  static Col twenty_seven_by_triads(const Col& x, bool bwd) {
    // The four tables hold magnitudes only, unlike those of `twenty_seven`; `row` and `group`
    // supply the signs. Entry 9 is a placeholder that no call reaches.
    const double co[] = {1,
                         0.97304487057982381,
                         0.89363264032341228,
                         0.76604444311897801,
                         0.59715859170278618,
                         0.39607976603915684,
                         0.17364817766693036,
                         0.058144828910475829,
                         0.28680323271109026,
                         0,
                         0.6862416378687336,
                         0.83548781141293638,
                         0.93969262078590843,
                         0.99323835774194302};
    const double si[] = {0,
                         0.23061587074244017,
                         0.44879918020046217,
                         0.64278760968653936,
                         0.80212319275504373,
                         0.918216106880274,
                         0.98480775301220802,
                         0.99830815827126818,
                         0.9579895123154889,
                         0,
                         0.72737364157304873,
                         0.54950897807080601,
                         0.34202014332566871,
                         0.11609291412523023};
    const double rc[] = {0,
                         0.84268157694426882,
                         0.77390856817103715,
                         0.66341394816893839,
                         0.51715451050275207,
                         0.34301513931490679,
                         0.1503837331804353,
                         0.050354898935171928,
                         0.24837888541530426,
                         0,
                         0.59430269152896453,
                         0.72355366923586517,
                         0.81379768134937369,
                         0.86016964981765887};
    const double rs[] = {0,
                         0.19971920257882167,
                         0.38867149125123029,
                         0.55667039922641937,
                         0.69465906189054993,
                         0.7951984747223646,
                         0.85286853195244317,
                         0.86456022586817438,
                         0.82964325422427876,
                         0,
                         0.62992405164545706,
                         0.47588873461694403,
                         0.29619813272602386,
                         0.10053941283181467};
    const double R = h;
    C t[9], mm[9], d[9];
    for (int j = 0; j < 9; ++j) {
      const C sj = x[j + 9] + x[j + 18];
      t[j] = x[j] + sj, mm[j] = x[j] - mul(0.5, sj);
      d[j] = bwd ? x[j + 9] - x[j + 18] : x[j + 18] - x[j + 9];
    }
    const C e = mul(R, d[0]);
    struct G {
      C g, h;
    };
    // Stage 2, row (j, k): the terms cm = co m, sm = si m, rcd = Rco d, rsd = Rsi d.
    const auto row = [&](int j, int k) {
      // The four products are the same for every case, and only their signs and order are chosen
      // below. Some rows return g or h with the opposite sign, for instance row(4, 8) forward
      // gives the negated cosine part.
      const C cm = mul(co[k], mm[j]), sm = mul(si[k], mm[j]), rcd = mul(rc[k], d[j]);
      const C rsd = mul(rs[k], d[j]);
      if (!bwd) {
        if (j >= 7) return G{rsd - cm, rcd + sm};
        if (k == j || j == 4 || j == 5) return G{rsd + cm, rcd - sm};
        return G{cm - rsd, j == 1 ? sm + rcd : rcd + sm};
      }
      if (j >= 7) return k == j ? G{rsd + cm, sm - rcd} : G{rsd + cm, rcd - sm};
      if (k == j) return G{cm - rsd, rcd + sm};
      if (j == 4 || j == 5) return G{rsd - cm, rcd + sm};
      return G{cm + rsd, sm - rcd};
    };
    C T[3], M[3], D[3];
    // A second 3-point step over the column sums t, for the outputs that are multiples of 3.
    for (int r = 0; r < 3; ++r) {
      const C Sr = t[r + 3] + t[r + 6];
      T[r] = t[r] + Sr, M[r] = t[r] - mul(0.5, Sr);
      D[r] = bwd ? t[r + 3] - t[r + 6] : t[r + 6] - t[r + 3];
    }
    const C E = mul(R, D[0]);
    struct Gr {
      C GS, GD, GT, GM, HS, HD, HT, HM;
    };
    // Makes a 3-point step of three rows: S is the sum of the outer two, D their difference times
    // sqrt(3) / 2, T the full sum and M the middle. The signs differ by class and direction
    // because they undo the negated rows; in class 2 forward, HM is itself the negated middle.
    const auto group = [&](int cls, G z0, G z3, G z6) {
      Gr g;
      if (bwd) {
        g.GS = z3.g - z6.g, g.GD = mul(R, z6.g + z3.g), g.HS = z6.h + z3.h;
        g.HD = mul(R, z6.h - z3.h), g.HT = z0.h + g.HS, g.HM = z0.h - mul(0.5, g.HS);
      } else if (cls == 1) {
        g.GS = z6.g + z3.g, g.GD = mul(R, z6.g - z3.g), g.HS = z3.h - z6.h;
        g.HD = mul(R, z6.h + z3.h), g.HT = z0.h + g.HS, g.HM = z0.h - mul(0.5, g.HS);
      } else {
        g.GS = z6.g - z3.g, g.GD = mul(R, z6.g + z3.g), g.HS = z6.h + z3.h;
        g.HD = mul(R, z3.h - z6.h), g.HT = g.HS - z0.h, g.HM = z0.h + mul(0.5, g.HS);
      }
      g.GT = z0.g + g.GS, g.GM = z0.g - mul(0.5, g.GS);
      return g;
    };
    // The second argument of `row` is the twiddle multiple folded to 13 at most. In class 2 the
    // column 7 needs 14, which becomes 13, and the column 8 needs 16, which becomes 11.
    const Gr g11 = group(1, row(1, 1), row(4, 4), row(7, 7));
    const Gr g12 = group(1, row(2, 2), row(5, 5), row(8, 8));
    const Gr g21 = group(2, row(1, 2), row(4, 8), row(7, 13));
    const Gr g22 = group(2, row(2, 4), row(5, 10), row(8, 11));
    const G r33 = row(3, 3), r66 = row(6, 6);
    const C sa0 = r33.g + r66.g, sb0 = r33.h + r66.h;
    // Ka and Kb are the 9-point transform of the columns 0, 3 and 6: index 0 is its output 1,
    // index 1 its output 4 and index 2 its output 2, the last from `nine_two`.
    const C Ka0 = mm[0] + sa0, Kb0 = e + sb0;
    const C Ka1 = mul(R, bwd ? r66.h - r33.h : r33.h - r66.h) + (mm[0] - mul(0.5, sa0));
    const C Kb1 = e + (mul(R, bwd ? r33.g - r66.g : r66.g - r33.g) - mul(0.5, sb0));
    C Ka2, Kb2, A6, B6;
    const C m9[3] = {mm[0], mm[3], mm[6]}, d9[3] = {d[0], d[3], d[6]};
    nine_two(m9, d9, e, bwd, Ka2, Kb2);
    nine_two(M, D, E, bwd, A6, B6);
    const C W1 = g11.GM + g11.HD, V1 = g11.GD + g11.HM, W2 = g12.GM + g12.HD;
    const C V2 = g12.GD + g12.HM;
    Col y(27);
    const auto out = [&](int k, C a, C b) { y[k] = a + turn(b), y[27 - k] = a - turn(b); };
    // The last 3-point step for the outputs q and q + 9. The third, q + 18, is not formed because
    // it is the partner of 9 - q, which is computed elsewhere.
    const auto triple = [&](int q, C a0, C b0, C a1, C b1, C a2, C b2) {
      const C sa = a1 + a2, sb = b1 + b2;
      out(q, a0 + sa, b0 + sb);
      out(q + 9, mul(R, bwd ? b2 - b1 : b1 - b2) + (a0 - mul(0.5, sa)),
          b0 + (mul(R, bwd ? a1 - a2 : a2 - a1) - mul(0.5, sb)));
    };
    const C s0 = T[1] + T[2];
    y[0] = T[0] + s0;
    out(9, T[0] - mul(0.5, s0), mul(R, bwd ? T[1] - T[2] : T[2] - T[1]));
    triple(1, Ka0, Kb0, g11.GT, g11.HT, g12.GT, g12.HT);
    triple(2, Ka2, Kb2, g21.GT, g21.HT, g22.GT, g22.HT);
    if (!bwd) {
      // Rows 3 and 4 pass values that are rotated in the argument list, by 3 units for the first
      // and 6 for the second. The order of the two products in each sum is the one that counts for
      // each direction.
      triple(3, M[0], E, mul(rs[3], D[1]) + mul(co[3], M[1]), mul(rc[3], D[1]) - mul(si[3], M[1]),
             mul(rs[6], D[2]) + mul(co[6], M[2]), mul(rc[6], D[2]) - mul(si[6], M[2]));
      triple(4, Ka1, Kb1, mul(si[3], V1) + mul(co[3], W1), mul(co[3], V1) - mul(si[3], W1),
             mul(si[6], V2) + mul(co[6], W2), mul(co[6], V2) - mul(si[6], W2));
    } else {
      triple(3, M[0], E, mul(co[3], M[1]) - mul(rs[3], D[1]), mul(rc[3], D[1]) + mul(si[3], M[1]),
             mul(co[6], M[2]) - mul(rs[6], D[2]), mul(rc[6], D[2]) + mul(si[6], M[2]));
      triple(4, Ka1, Kb1, mul(co[3], W1) - mul(si[3], V1), mul(co[3], V1) + mul(si[3], W1),
             mul(co[6], W2) - mul(si[6], V2), mul(co[6], V2) + mul(si[6], W2));
    }
    // Output 6 is twice 3, so it is the output 2 of the 9-point transform over T, taken from
    // `nine_two` with M, D and E.
    out(6, A6, B6);
    if (!bwd) {
      // L and N are the two parts of the remaining 3-point outputs before rotation. Some are kept
      // negated, which the signs in the sums below take into account.
      const C L51 = g21.HD + g21.GM, N51 = g21.GD - g21.HM, L52 = g22.HD + g22.GM;
      const C N52 = g22.GD - g22.HM, L71 = g11.GM - g11.HD, N71 = g11.HM - g11.GD;
      const C L72 = g12.HD - g12.GM, N72 = g12.HM - g12.GD, L81 = g21.GM - g21.HD;
      const C N81 = g21.GD + g21.HM, L82 = g22.HD - g22.GM, N82 = g22.GD + g22.HM;
      // The outputs 7, 5 and 8 mirror the 9-point outputs 2, 4 and 1, so they take Ka2, Ka1 and
      // Ka0 unchanged and subtract Kb2, Kb1 and Kb0.
      out(7, (((Ka2 + mul(si[12], N72)) + mul(co[12], L72)) + mul(si[6], N71)) + mul(co[6], L71),
          (((mul(si[12], L72) - mul(si[6], L71)) - mul(co[12], N72)) + mul(co[6], N71)) - Kb2);
      out(5, (((Ka1 + mul(si[6], N52)) + mul(co[6], L52)) + mul(si[3], N51)) + mul(co[3], L51),
          (((mul(co[6], N52) - mul(si[3], L51)) - mul(si[6], L52)) + mul(co[3], N51)) - Kb1);
      out(8, (((Ka0 - mul(si[6], N81)) - mul(si[12], N82)) + mul(co[12], L82)) + mul(co[6], L81),
          (((mul(co[12], N82) - mul(si[6], L81)) - mul(co[6], N81)) + mul(si[12], L82)) - Kb0);
    } else {
      // The same outputs as forward, but with other signs in L and N and other orders in the
      // five-term sums.
      const C L51 = g21.HD + g21.GM, N51 = g21.GD + g21.HM, L52 = g22.HD + g22.GM;
      const C N52 = g22.GD + g22.HM, L71 = g11.GM - g11.HD, N71 = g11.HM - g11.GD;
      const C L72 = g12.GM - g12.HD, N72 = g12.GD - g12.HM, L81 = g21.GM - g21.HD;
      const C N81 = g21.HM - g21.GD, L82 = g22.GM - g22.HD, N82 = g22.GD - g22.HM;
      out(7, (((Ka2 - mul(si[6], N71)) - mul(co[12], L72)) + mul(si[12], N72)) + mul(co[6], L71),
          (((mul(si[12], L72) + mul(co[12], N72)) + mul(si[6], L71)) + mul(co[6], N71)) - Kb2);
      out(5, (((Ka1 - mul(si[3], N51)) - mul(si[6], N52)) + mul(co[6], L52)) + mul(co[3], L51),
          (((mul(co[6], N52) + mul(si[6], L52)) + mul(co[3], N51)) + mul(si[3], L51)) - Kb1);
      out(8, (((Ka0 - mul(si[6], N81)) - mul(co[12], L82)) + mul(si[12], N82)) + mul(co[6], L81),
          (((mul(co[12], N82) + mul(si[12], L82)) + mul(co[6], N81)) + mul(si[6], L81)) - Kb0);
    }
    return y;
  }

  // The network of a pass, for the lengths that the family has; empty for the others.
  static Col network(bool twiddled, const Col& x, bool bwd) {
    // `twiddled` only selects the variant; no twiddle is applied to x here. The length is taken
    // from x itself, and an unsupported one returns an empty column, so a caller can tell it by
    // the size.
    switch (x.size()) {
      case 4: return four(x, bwd);
      case 5: return five(x, bwd);
      case 6: return six(x, bwd);
      case 7: return seven(x, bwd);
      case 8: return eight(x, bwd);
      case 9: return nine(x, bwd);
      case 10: return ten(x, bwd);
      case 11: return eleven(x, bwd);
      case 12: return twelve(x, bwd);
      // Only single precision's twiddled pass has a separate 13; the three other combinations
      // share `thirteen`.
      case 13: return sizeof(Real) == 4 && twiddled ? thirteen_by_halves(x, bwd) : thirteen(x, bwd);
      case 14: return fourteen(x, bwd);
      case 15: return fifteen(x, bwd);
      case 16:
        // The 16 has four variants: one for double precision, and in single precision one for the
        // twiddled pass and one for each direction of the other pass.
        if (sizeof(Real) == 8) return sixteen(x, bwd);
        if (twiddled) return twiddled_sixteen(x, bwd);
        return bwd ? sixteen_by_halves(x, bwd) : sixteen_by_classes(x);
      case 18: return sizeof(Real) == 4 && !twiddled ? eighteen_plus_i(x, bwd) : eighteen(x, bwd);
      case 22: return twenty_two(x, bwd);
      case 25: return sizeof(Real) == 4 ? twenty_five_by_parts(x, bwd) : twenty_five(x, bwd);
      case 27: return sizeof(Real) == 4 ? twenty_seven_by_triads(x, bwd) : twenty_seven(x, bwd);
      case 32:
        if (twiddled) {
          return sizeof(Real) == 4 ? thirty_two_by_real_parts(x, bwd) : thirty_two_by_fours(x, bwd);
        }
        // Single precision's backward 32 without twiddles goes through `split_radix` as both
        // directions of double precision do, but with other orientations of the differences.
        return sizeof(Real) == 4 && !bwd ? thirty_two_by_quads(x) : split_radix(x, bwd);
      case 64: return sizeof(Real) == 4 && bwd ? sixty_four_by_columns(x) : split_radix(x, bwd);
    }
    return {};
  }
};

}  // namespace zor::dft::test::unfused
