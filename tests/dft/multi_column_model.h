// The scalar models of the multi-column codelets, in the precision `Real` that the including
// namespace names; included once for each precision, so it has no include guard.

// ---- The scalar model. Each step rounds as the codelet's vector step does; s = 1 models the
// unscaled and twiddle-stage sets, whose plain sums equal fused steps with 1.

// The eighth turns of 32 and 64 as general rotations, as the single networks take them.
constexpr bool eighths_rotated = std::is_same_v<Real, float>;

struct C {
  Real re, im;
};

C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
C times(Real c, C x) { return {c * x.re, c * x.im}; }
// c x + y, c x - y and y - c x, fused.
C fma(Real c, C x, C y) { return {std::fma(c, x.re, y.re), std::fma(c, x.im, y.im)}; }
C fms(Real c, C x, C y) { return {std::fma(c, x.re, -y.re), std::fma(c, x.im, -y.im)}; }
C fnma(Real c, C x, C y) { return {std::fma(-c, x.re, y.re), std::fma(-c, x.im, y.im)}; }
// m a - sign i b with one rounding per part: sign -1 forward gives m a - i b.
C turn(Real m, C a, int sign, C b) {
  return sign < 0 ? C{std::fma(m, a.re, b.im), std::fma(m, a.im, -b.re)}
                  : C{std::fma(m, a.re, -b.im), std::fma(m, a.im, b.re)};
}

std::vector<C> model_five(const std::vector<C>& x, Real s, int g) {
  const Real c0 = s * Real(-1.25), c1 = s * Real(0.5590169943749475),
             c2 = s * Real(0.9510565162951535), c3 = s * Real(1.5388417685876268),
             c4 = s * Real(-0.36327126400268045);
  const C u1 = x[1] + x[4], d1 = x[1] - x[4], u2 = x[3] + x[2], d2 = x[3] - x[2];
  const C a = u1 + u2, b = u1 - u2, e = d1 + d2;
  std::vector<C> y(5);
  y[0] = fma(s, a, times(s, x[0]));
  const C p = fma(c0, a, y[0]);
  const C r1 = fma(c1, b, p), r2 = fnma(c1, b, p);
  const C h1 = fms(c2, e, times(c3, d2)), h2 = fma(c2, e, times(c4, d1));
  y[1] = turn(1, r1, g, h1);
  y[4] = turn(1, r1, -g, h1);
  y[2] = turn(1, r2, g, h2);
  y[3] = turn(1, r2, -g, h2);
  return y;
}

std::vector<C> model_six(const std::vector<C>& x, Real s, int g) {
  const Real h = s * Real(0.5), q = s * Real(0.8660254037844386);
  const C s3 = times(s, x[3]);
  const C s0 = fma(s, x[0], s3), d0 = fms(s, x[0], s3);
  const C u1 = x[1] + x[4], d1 = x[1] - x[4], u2 = x[2] + x[5], d2 = x[2] - x[5];
  const C p = u1 + u2, gg = u1 - u2, e = d1 + d2, f = d1 - d2;
  std::vector<C> y(6);
  y[0] = fma(s, p, s0);
  const C r2 = fnma(h, p, s0);
  y[2] = turn(1, r2, g, times(q, gg));
  y[4] = turn(1, r2, -g, times(q, gg));
  y[3] = fnma(s, f, d0);
  const C r1 = fma(h, f, d0);
  y[1] = turn(1, r1, g, times(q, e));
  y[5] = turn(1, r1, -g, times(q, e));
  return y;
}

std::vector<C> model_seven(const std::vector<C>& x, Real s, int g) {
  const Real e0 = -2.801937735804838, e1 = 0.8019377358048383, e2 = 0.24697960371746705,
             e3 = 2.246979603717467, e4 = 2.0765213965723364, e5 = s * Real(0.4338837391175581);
  const C u1 = x[1] + x[6], w1 = x[1] - x[6], u2 = x[2] + x[5], w2 = x[2] - x[5];
  const C u3 = x[3] + x[4], w3 = x[3] - x[4];
  const C p[3] = {fma(e2, fma(e0, u1, u2), u3), fma(e2, fma(e0, u3, u1), u2),
                  fma(e2, fma(e0, u2, u3), u1)};
  const C q[3] = {fma(e3, fma(e1, w1, w2), w3), fms(e3, fnma(e1, w3, w1), w2),
                  fma(e3, fnma(e1, w2, w3), w1)};
  std::vector<C> y(7);
  const C v = times(s, x[0]);
  y[0] = fma(s, u3 + (u1 + u2), v);
  for (int m = 1; m <= 3; ++m) {
    y[m] = fnma(e5, turn(e4, p[m - 1], -g, q[m - 1]), v);
    y[7 - m] = fnma(e5, turn(e4, p[m - 1], g, q[m - 1]), v);
  }
  return y;
}

std::vector<C> model_eight(const std::vector<C>& x, Real s, int g) {
  const Real c8 = 0.7071067811865476, c8s = s * c8;
  C a[4], b[4];
  for (int j = 0; j < 4; ++j) {
    a[j] = x[j] + x[j + 4];
    b[j] = x[j] - x[j + 4];
  }
  const C a3 = times(s, a[3]), b2 = times(s, b[2]);
  const C e_sum = fma(s, a[1], a3), f_sum = fms(s, a[1], a3);
  const C gg = a[0] + a[2], h = a[0] - a[2], e = b[1] + b[3], f = b[1] - b[3];
  std::vector<C> y(8);
  y[0] = fma(s, gg, e_sum);
  y[4] = fms(s, gg, e_sum);
  y[2] = turn(s, h, g, f_sum);
  y[6] = turn(s, h, -g, f_sum);
  const C p = fma(c8, f, b[0]), p2 = fnma(c8, f, b[0]);
  const C q = fma(c8s, e, b2), q2 = fnma(c8s, e, b2);
  y[1] = turn(s, p, g, q);
  y[7] = turn(s, p, -g, q);
  y[3] = turn(s, p2, -g, q2);
  y[5] = turn(s, p2, g, q2);
  return y;
}

// z (c - i s) for g = -1, z (c + i s) for g = 1.
C rot(C z, Real c, Real s, int g) { return turn(c, z, g, times(s, z)); }

std::vector<C> model_nine(const std::vector<C>& x, Real s, int g) {
  const Real h = 0.5, c1 = 0.766044443118978, c2 = 0.9396926207859084, c3 = -0.17364817766693036,
             q0 = s * Real(0.8660254037844386), q1 = s * Real(0.6427876096865394),
             q2 = s * Real(-0.3420201433256687), q3 = s * Real(0.984807753012208);
  const C a3 = x[3] + x[6], d3 = x[3] - x[6], a1 = x[1] + x[8], d1 = x[1] - x[8];
  const C a2 = x[2] + x[7], d2 = x[7] - x[2], a4 = x[4] + x[5], d4 = x[4] - x[5];
  const C z = x[0] + a3, u = fnma(h, a3, x[0]);
  const C p = a4 + (a2 + a1), m = d4 + (d2 + d1);
  const C k1 = a1 - a2, k2 = a2 - a4, k3 = a4 - a1, l1 = d1 - d2, l2 = d2 - d4, l3 = d4 - d1;
  const C r3 = fnma(h, p, z), r1 = fma(c2, k2, fma(c1, k1, u)), r2 = fma(c3, k3, fnma(c2, k2, u));
  const C r4 = fnma(c1, k1, fnma(c3, k3, u));
  const C b = times(q0, d3), i3 = times(q0, m), i1 = fma(q2, l2, fma(q1, l1, b));
  const C i2 = fma(q3, l3, fnma(q2, l2, b)), i4 = fnma(q1, l1, fnma(q3, l3, b));
  std::vector<C> y(9);
  y[0] = fma(s, z, times(s, p));
  y[1] = turn(s, r1, g, i1);
  y[8] = turn(s, r1, -g, i1);
  y[2] = turn(s, r2, -g, i2);
  y[7] = turn(s, r2, g, i2);
  y[3] = turn(s, r3, g, i3);
  y[6] = turn(s, r3, -g, i3);
  y[4] = turn(s, r4, g, i4);
  y[5] = turn(s, r4, -g, i4);
  return y;
}

// The sub-transforms of decimation in time, n = r l: part q holds the points q, q + r, ...
std::vector<std::vector<C>> parts_of(const std::vector<C>& x, int r, int l, Real s, int g,
                                     std::vector<C> (*sub)(const std::vector<C>&, Real, int)) {
  std::vector<std::vector<C>> parts;
  for (int q = 0; q < r; ++q) {
    std::vector<C> part;
    for (int b = 0; b < l; ++b) part.push_back(x[q + r * b]);
    parts.push_back(sub(part, s, g));
  }
  return parts;
}

// 10, 12 and 14 as two halves; the rotations of the second half as the Parts state them, with the
// negated twiddles beyond a quarter turn and the differences turned around.
std::vector<C> model_halves(const std::vector<C>& x, Real s, int g, int l,
                            std::vector<C> (*sub)(const std::vector<C>&, Real, int),
                            const Real* cosine, const Real* sine, int first_negated) {
  const auto t = parts_of(x, 2, l, s, g, sub);
  std::vector<C> y(2 * l);
  for (int k = 0; k < l; ++k) {
    if (k == 0) {
      y[0] = t[0][0] + t[1][0];
      y[l] = t[0][0] - t[1][0];
    } else if (2 * k == l) {
      y[k] = turn(1, t[0][k], g, t[1][k]);
      y[k + l] = turn(1, t[0][k], -g, t[1][k]);
    } else if (k < first_negated) {
      const C o = rot(t[1][k], cosine[k], sine[k], g);
      y[k] = t[0][k] + o;
      y[k + l] = t[0][k] - o;
    } else {
      // o = -w^k t, from the cosine and sine of the supplement.
      const C o = rot(t[1][k], cosine[l - k], -sine[l - k], g);
      y[k] = t[0][k] - o;
      y[k + l] = t[0][k] + o;
    }
  }
  return y;
}

std::vector<C> model_ten(const std::vector<C>& x, Real s, int g) {
  static const Real c[] = {1, 0.8090169943749475, 0.30901699437494745};
  static const Real sn[] = {0, 0.5877852522924731, 0.9510565162951535};
  return model_halves(x, s, g, 5, model_five, c, sn, 3);
}

std::vector<C> model_twelve(const std::vector<C>& x, Real s, int g) {
  static const Real c[] = {1, 0.8660254037844386, 0.5};
  static const Real sn[] = {0, 0.5, 0.8660254037844386};
  return model_halves(x, s, g, 6, model_six, c, sn, 4);
}

std::vector<C> model_fourteen(const std::vector<C>& x, Real s, int g) {
  static const Real c[] = {1, 0.9009688679024191, 0.6234898018587335, 0.2225209339563144};
  static const Real sn[] = {0, 0.4338837391175581, 0.7818314824680298, 0.9749279121818236};
  // The odd transform's outputs 4 to 6 negated, and their rotations by -w^k.
  auto t = parts_of(x, 2, 7, s, g, model_seven);
  std::vector<C> y(14);
  y[0] = t[0][0] + t[1][0];
  y[7] = t[0][0] - t[1][0];
  for (int k = 1; k < 7; ++k) {
    const C o = k < 4 ? rot(t[1][k], c[k], sn[k], g)
                      : rot(C{-t[1][k].re, -t[1][k].im}, c[7 - k], -sn[7 - k], g);
    y[k] = t[0][k] + o;
    y[k + 7] = t[0][k] - o;
  }
  return y;
}

std::vector<C> model_fifteen(const std::vector<C>& x, Real s, int g) {
  const auto t = parts_of(x, 3, 5, s, g, model_five);
  // cos and sin of 2 pi k / 15 as held: k = 4 and 6 by their negated cosines, with the product
  // then taken with the opposite sign.
  const auto by = [&](C z, int k, bool& negated) {
    negated = k == 4 || k == 6;
    switch (k) {
      case 1: return rot(z, 0.9135454576426009, 0.4067366430758002, g);
      case 2: return rot(z, 0.6691306063588582, 0.7431448254773942, g);
      case 3: return rot(z, 0.30901699437494745, 0.9510565162951535, g);
      case 4: return rot(z, 0.10452846326765347, -0.9945218953682733, g);
      case 6: return rot(z, 0.8090169943749475, -0.5877852522924731, g);
      default: return rot(z, -0.9781476007338057, -0.20791169081775934, g);
    }
  };
  std::vector<C> y(15);
  for (int m = 0; m < 5; ++m) {
    bool n1 = false, n2 = false;
    const C b1 = m ? by(t[1][m], m, n1) : t[1][0];
    const C b2 = m ? by(t[2][m], 2 * m, n2) : t[2][0];
    const C u = n1 ? b2 - b1 : n2 ? b1 - b2 : b1 + b2;
    const C w = b1 + b2;
    const C v = n1 ? C{-w.re, -w.im} : n2 ? w : b1 - b2;
    const C centre = fnma(0.5, u, t[0][m]);
    const C h = times(-0.8660254037844386, v);
    y[m] = t[0][m] + u;
    y[m + 5] = turn(1, centre, -g, h);
    y[m + 10] = turn(1, centre, g, h);
  }
  return y;
}

std::vector<C> model_sixteen(const std::vector<C>& x, Real s, int g) {
  const Real c4 = 0.7071067811865476, c8 = 0.9238795325112867, s8 = 0.3826834323650898,
             plus8 = 1.3065629648763766, minus8 = -0.541196100146197;
  C a[8], d[8], b[4], e[4];
  for (int j = 0; j < 8; ++j) {
    a[j] = x[j] + x[j + 8];
    d[j] = x[j] - x[j + 8];
  }
  for (int j = 0; j < 4; ++j) {
    b[j] = a[j] + a[j + 4];
    e[j] = a[j] - a[j + 4];
  }
  const C u = e[1] - e[3], v = e[1] + e[3];
  const C ep = fma(c4, d[2] - d[6], d[0]), em = fnma(c4, d[2] - d[6], d[0]);
  const C fp = fma(c4, d[2] + d[6], d[4]), fm = fnma(c4, d[2] + d[6], d[4]);
  const C gg = times(s8, (d[1] - d[7]) - (d[3] - d[5]));
  const C gp = fms(plus8, d[1] - d[7], gg), gm = fms(minus8, d[5] - d[3], gg);
  const C hh = times(s * c8, (d[1] + d[7]) + (d[3] + d[5]));
  const C hp = fma(s * minus8, d[1] + d[7], hh), hm = fnma(s * plus8, d[3] + d[5], hh);
  std::vector<C> y(16);
  const auto pair = [&](int m, C p, C q, int sign) {
    y[m] = turn(s, p, sign * g, q);
    y[16 - m] = turn(s, p, -sign * g, q);
  };
  const C q0 = times(s, b[1] + b[3]);
  y[0] = fma(s, b[0] + b[2], q0);
  y[8] = fms(s, b[0] + b[2], q0);
  pair(4, b[0] - b[2], times(s, b[1] - b[3]), 1);
  const C e2 = times(s, e[2]);
  pair(2, fma(c4, u, e[0]), fma(s * c4, v, e2), 1);
  pair(6, fnma(c4, u, e[0]), fms(s * c4, v, e2), 1);
  pair(1, ep + gp, fma(s, fp, hp), 1);
  pair(7, ep - gp, fms(s, fp, hp), -1);
  pair(3, em - gm, fms(s, fm, hm), -1);
  pair(5, em + gm, fma(s, fm, hm), 1);
  return y;
}

// 18, 20 and 21 by decimation in time with the rotations by the roots themselves, from the
// cosines and sines of the first quadrant, listed by the angle's multiple of pi / n:
// 18 = 9 x 2, 20 = 5 x 4, 21 = 7 x 3, 24 = 8 x 3, 25 = 5 x 5, 27 = 9 x 3, 49 = 7 x 7.
struct QuadrantRoot {
  int k;
  Real cosine, sine;
};

std::vector<C> model_decimated(const std::vector<C>& x, Real s, int g, int r, int l,
                               std::vector<C> (*sub)(const std::vector<C>&, Real, int),
                               const std::vector<QuadrantRoot>& quadrant) {
  const int n = r * l;
  auto t = parts_of(x, r, l, s, g, sub);
  const auto held = [&](int k) {
    for (const QuadrantRoot& q : quadrant) {
      if (q.k == k) return q;
    }
    ADD_FAILURE() << "no root " << k << " pi / " << n;
    return QuadrantRoot{};
  };
  // The angle 2 pi m / n = k pi / n: below a quarter turn as held, else by its symmetries.
  const auto root = [&](int m) {
    const int k = 2 * m;
    if (2 * k < n) return std::pair{held(k).cosine, held(k).sine};
    if (k < n) return std::pair{-held(n - k).cosine, held(n - k).sine};
    return std::pair{-held(k - n).cosine, -held(k - n).sine};
  };
  // Turns by a half and a quarter are exact; an eighth turn is (1 -+ i) z, its factor sqrt(1/2)
  // fused into the 3-point sums.
  const auto eighth = [&](int q, int k) { return 8 * q * k == n; };
  for (int q = 1; q < r; ++q) {
    for (int k = 1; k < l; ++k) {
      C& z = t[q][k];
      if (2 * q * k == n) {
        z = {-z.re, -z.im};
      } else if (4 * q * k == n) {
        z = g < 0 ? C{z.im, -z.re} : C{-z.im, z.re};
      } else if (eighth(q, k)) {
        z = turn(1, z, g, z);
      } else {
        const auto [c, sn] = root(q * k);
        z = rot(z, c, sn, g);
      }
    }
  }
  std::vector<C> y(n);
  for (int k = 0; k < l; ++k) {
    if (r == 2) {
      y[k] = t[0][k] + t[1][k];
      y[k + l] = t[0][k] - t[1][k];
    } else if (r == 3) {
      const Real c = 0.7071067811865476;
      const C u = eighth(1, k) ? fma(c, t[1][k], t[2][k]) : t[1][k] + t[2][k];
      const C v = eighth(1, k) ? fms(c, t[1][k], t[2][k]) : t[1][k] - t[2][k];
      const C centre = fnma(0.5, u, t[0][k]);
      // i sqrt(3)/2 v, rounded and then added (24, 27), or fused into the sum (21).
      const Real q = 0.8660254037844386;
      const C h = {-q * v.im, q * v.re};
      const C minus =
          n == 21 ? C{std::fma(q, v.im, centre.re), std::fma(-q, v.re, centre.im)} : centre - h;
      const C plus =
          n == 21 ? C{std::fma(-q, v.im, centre.re), std::fma(q, v.re, centre.im)} : centre + h;
      y[k] = t[0][k] + u;
      y[k + l] = g < 0 ? minus : plus;
      y[k + 2 * l] = g < 0 ? plus : minus;
    } else if (r == 5 || r == 7) {
      std::vector<C> column;
      for (int q = 0; q < r; ++q) column.push_back(t[q][k]);
      const std::vector<C> z = r == 5 ? model_five(column, 1, g) : model_seven(column, 1, g);
      for (int q = 0; q < r; ++q) y[k + q * l] = z[q];
    } else {
      const C p = t[0][k] + t[2][k], q = t[0][k] - t[2][k];
      const C u = t[1][k] + t[3][k], v = t[1][k] - t[3][k];
      y[k] = p + u;
      y[k + 2 * l] = p - u;
      y[k + l] = turn(1, q, g, v);
      y[k + 3 * l] = turn(1, q, -g, v);
    }
  }
  return y;
}

std::vector<C> model_eighteen(const std::vector<C>& x, Real s, int g) {
  return model_decimated(x, s, g, 2, 9, model_nine,
                         {{2, 0.9396926207859084, 0.3420201433256687},
                          {4, 0.766044443118978, 0.6427876096865394},
                          {6, 0.5, 0.8660254037844386},
                          {8, 0.17364817766693036, 0.984807753012208}});
}

std::vector<C> model_twenty(const std::vector<C>& x, Real s, int g) {
  return model_decimated(x, s, g, 4, 5, model_five,
                         {{2, 0.9510565162951535, 0.30901699437494745},
                          {4, 0.8090169943749475, 0.5877852522924731},
                          {6, 0.5877852522924731, 0.8090169943749475},
                          {8, 0.30901699437494745, 0.9510565162951535}});
}

std::vector<C> model_twenty_four(const std::vector<C>& x, Real s, int g) {
  return model_decimated(x, s, g, 3, 8, model_eight,
                         {{2, 0.9659258262890683, 0.25881904510252074},
                          {4, 0.8660254037844386, 0.5},
                          {8, 0.5, 0.8660254037844386},
                          {10, 0.25881904510252074, 0.9659258262890683}});
}

std::vector<C> model_twenty_five(const std::vector<C>& x, Real s, int g) {
  return model_decimated(x, s, g, 5, 5, model_five,
                         {{1, 0.9921147013144779, 0.12533323356430426},
                          {2, 0.9685831611286311, 0.2486898871648548},
                          {4, 0.8763066800438636, 0.48175367410171527},
                          {6, 0.7289686274214116, 0.6845471059286887},
                          {7, 0.6374239897486897, 0.7705132427757893},
                          {8, 0.5358267949789967, 0.8443279255020151},
                          {9, 0.42577929156507266, 0.9048270524660196},
                          {12, 0.06279051952931337, 0.9980267284282716}});
}

std::vector<C> model_twenty_seven(const std::vector<C>& x, Real s, int g) {
  return model_decimated(x, s, g, 3, 9, model_nine,
                         {{1, 0.993238357741943, 0.11609291412523023},
                          {2, 0.9730448705798238, 0.23061587074244017},
                          {3, 0.9396926207859084, 0.3420201433256687},
                          {4, 0.8936326403234123, 0.44879918020046217},
                          {5, 0.8354878114129364, 0.549508978070806},
                          {6, 0.766044443118978, 0.6427876096865394},
                          {7, 0.6862416378687336, 0.7273736415730487},
                          {8, 0.5971585917027862, 0.8021231927550437},
                          {10, 0.39607976603915684, 0.918216106880274},
                          {11, 0.28680323271109026, 0.9579895123154889},
                          {12, 0.17364817766693036, 0.984807753012208},
                          {13, 0.05814482891047583, 0.9983081582712682}});
}

std::vector<C> model_forty_nine(const std::vector<C>& x, Real s, int g) {
  return model_decimated(x, s, g, 7, 7, model_seven,
                         {{1, 0.9979453927503363, 0.06407021998071293},
                          {2, 0.9917900138232462, 0.12787716168450602},
                          {4, 0.9672948630390295, 0.2536545839095074},
                          {6, 0.9269167573460217, 0.37526700487937414},
                          {8, 0.8713187041233893, 0.4907175520039379},
                          {9, 0.8380881048918407, 0.5455349012105487},
                          {10, 0.8014136218679566, 0.598110530491216},
                          {11, 0.7614459583691344, 0.6482283953077884},
                          {12, 0.7183493500977276, 0.6956825506034864},
                          {13, 0.6723008902613168, 0.7402779970753155},
                          {16, 0.518392568310525, 0.8551427630053462},
                          {17, 0.46253829024083526, 0.8865993063730001},
                          {18, 0.40478334312239383, 0.9144126230158125},
                          {19, 0.3453650544213076, 0.9384684220497604},
                          {20, 0.28452758663103245, 0.9586678530366606},
                          {23, 0.09602302590768176, 0.9953791129491982},
                          {24, 0.03205157757165517, 0.9994862162006879}});
}

std::vector<C> model_twenty_one(const std::vector<C>& x, Real s, int g) {
  return model_decimated(x, s, g, 3, 7, model_seven,
                         {{1, 0.9888308262251285, 0.14904226617617444},
                          {2, 0.9555728057861407, 0.2947551744109042},
                          {3, 0.9009688679024191, 0.4338837391175581},
                          {4, 0.8262387743159949, 0.5633200580636221},
                          {5, 0.7330518718298263, 0.6801727377709194},
                          {6, 0.6234898018587335, 0.7818314824680298},
                          {8, 0.36534102436639504, 0.9308737486442042},
                          {9, 0.2225209339563144, 0.9749279121818236},
                          {10, 0.07473009358642425, 0.9972037971811801}});
}

// 32 = 4 x 8 with pass-2 twiddles W^(r k1): the scaled set reduces W^(8 q + m) to (-+ i)^q W^m,
// the others take the cosine and sine of the angle itself.
std::vector<C> model_thirty_two(const std::vector<C>& x, Real s, bool by_quadrant, int g) {
  const Real c1 = 0.9807852804032304, s1 = 0.19509032201612828, c2 = 0.9238795325112867,
             s2 = 0.3826834323650898, c3 = 0.8314696123025452, s3 = 0.5555702330196022,
             c4 = 0.7071067811865476;
  const Real cosine[] = {1, c1, c2, c3, c4, s3, s2, s1}, sine[] = {0, s1, s2, s3, c4, c3, c2, c1};
  const auto minus_i = [&](C z) { return g < 0 ? C{z.im, -z.re} : C{-z.im, z.re}; };
  C t[8][4];
  for (int r = 0; r < 8; ++r) {
    const C a0 = x[r], a1 = x[r + 8], a2 = x[r + 16], a3 = x[r + 24];
    const C u = times(s, a3), uu = fma(s, a1, u), vv = fms(s, a1, u);
    const C e = a0 + a2, f = a0 - a2;
    t[r][0] = fma(s, e, uu);
    t[r][2] = fms(s, e, uu);
    t[r][1] = turn(s, f, g, vv);
    t[r][3] = turn(s, f, -g, vv);
  }
  std::vector<C> y(32);
  for (int k1 = 0; k1 < 4; ++k1) {
    C z[8];
    bool pending[8] = {};
    for (int r = 0; r < 8; ++r) {
      const int e = r * k1;
      const C v = t[r][k1];
      if (e == 0) {
        z[r] = v;
      } else if (e == 8) {
        z[r] = minus_i(v);
      } else if (e == 4 || (e == 12 && !(r == 6 && eighths_rotated))) {
        z[r] = turn(1, e == 4 ? v : C{-v.re, -v.im}, g, v);
        pending[r] = true;
        if (r == 6) {  // Double only.
          z[r] = times(c4, z[r]);
          pending[r] = false;
        }
      } else if (by_quadrant) {
        z[r] = rot(v, cosine[e % 8], sine[e % 8], g);
        if (e / 8 == 1) z[r] = minus_i(z[r]);
        if (e / 8 == 2) z[r] = {-z[r].re, -z[r].im};
      } else {
        const Real angle_cos[] = {cosine[e % 8], -sine[e % 8], -cosine[e % 8]};
        const Real angle_sin[] = {sine[e % 8], cosine[e % 8], -sine[e % 8]};
        z[r] = rot(v, angle_cos[e / 8], angle_sin[e / 8], g);
      }
    }
    // The first sums of the 8-point step, sqrt(1/2) fused where it is pending.
    C a[4], b[4];
    for (int j = 0; j < 4; ++j) {
      if (pending[j + 4]) {
        a[j] = fma(c4, z[j + 4], z[j]);
        b[j] = fnma(c4, z[j + 4], z[j]);
      } else if (pending[j]) {
        a[j] = fma(c4, z[j], z[j + 4]);
        b[j] = fms(c4, z[j], z[j + 4]);
      } else {
        a[j] = z[j] + z[j + 4];
        b[j] = z[j] - z[j + 4];
      }
    }
    // The 8-point step from a and b.
    const C f0 = a[0] + a[2], f1 = a[0] - a[2], t1 = a[1] + a[3], t0 = a[1] - a[3];
    const C p = b[1] + b[3], q = b[1] - b[3];
    const C g0 = fma(c4, p, b[2]), g1 = fnma(c4, p, b[2]);
    const C h0 = fma(c4, q, b[0]), h1 = fnma(c4, q, b[0]);
    const C out[8] = {f0 + t1, turn(1, h0, g, g0), turn(1, f1, g, t0),  turn(1, h1, -g, g1),
                      f0 - t1, turn(1, h1, g, g1), turn(1, f1, -g, t0), turn(1, h0, -g, g0)};
    for (int k2 = 0; k2 < 8; ++k2) y[k1 + 4 * k2] = out[k2];
  }
  return y;
}

// 64 = 8 x 8, the pass-2 roots W^(16 q + m) as (-+ i)^q W^m, m < 16, and W^8 as sqrt(1/2)
// times (1 -+ i).
// model_eight at s = 1 from its first step's sums a = pairs[0 ... 3] and differences
// b = pairs[4 ... 7].
std::vector<C> model_eight_from_pairs(const std::vector<C>& pairs, int g) {
  const Real c8 = 0.7071067811865476;
  const C* a = pairs.data();
  const C* b = pairs.data() + 4;
  const C e_sum = a[1] + a[3], f_sum = a[1] - a[3];
  const C gg = a[0] + a[2], h = a[0] - a[2], e = b[1] + b[3], f = b[1] - b[3];
  const C p = fma(c8, f, b[0]), p2 = fnma(c8, f, b[0]);
  const C q = fma(c8, e, b[2]), q2 = fnma(c8, e, b[2]);
  return {gg + e_sum, turn(1, p, g, q),   turn(1, h, g, f_sum),  turn(1, p2, -g, q2),
          gg - e_sum, turn(1, p2, g, q2), turn(1, h, -g, f_sum), turn(1, p, -g, q)};
}

// With octants (the single looped twiddle stage), the roots of odd quadrant by the sine and minus
// the cosine, negated in quadrant 1, and W^8 and W^24 but at (j, k1) = (6, 4) left to the first
// sums of the second pass.
std::vector<C> model_sixty_four(const std::vector<C>& x, Real s, int g, bool octants = false) {
  const Real c[] = {1,
                    0.9951847266721969,
                    0.9807852804032304,
                    0.9569403357322088,
                    0.9238795325112867,
                    0.881921264348355,
                    0.8314696123025452,
                    0.773010453362737};
  const Real sn[] = {0,
                     0.0980171403295606,
                     0.19509032201612828,
                     0.2902846772544624,
                     0.3826834323650898,
                     0.47139673682599764,
                     0.5555702330196022,
                     0.6343932841636455};
  const auto parts = parts_of(x, 8, 8, s, g, model_eight);
  std::vector<C> y(64);
  for (int k1 = 0; k1 < 8; ++k1) {
    std::vector<C> z(8);
    Real folded[8] = {};
    for (int j = 0; j < 8; ++j) {
      const int d = j * k1, q = d / 16, m = d % 16;
      C v = parts[j][k1];
      if (octants && m == 8 && !(d == 24 && k1 == 4)) {
        z[j] = turn(1, v, d == 8 ? g : -g, v);
        folded[j] = d == 8 ? Real(0.7071067811865476) : Real(-0.7071067811865476);
        continue;
      }
      if (octants && q % 2 == 1 && m != 0) {
        const Real cm = m < 8 ? c[m] : m == 8 ? Real(0.7071067811865476) : sn[16 - m];
        const Real sm = m < 8 ? sn[m] : m == 8 ? Real(0.7071067811865476) : c[16 - m];
        v = rot(v, sm, cm, -g);
        z[j] = q == 1 ? C{-v.re, -v.im} : v;
        continue;
      }
      if (m == 8 && eighths_rotated) {
        v = rot(v, Real(0.7071067811865476), Real(0.7071067811865476), g);
      } else if (m == 8) {
        v = times(0.7071067811865476, turn(1, v, g, v));
      } else if (m > 8) {
        v = rot(v, sn[16 - m], c[16 - m], g);
      } else if (m > 0) {
        v = rot(v, c[m], sn[m], g);
      }
      for (int turns = 0; turns < q; ++turns) v = g < 0 ? C{v.im, -v.re} : C{-v.im, v.re};
      z[j] = v;
    }
    // The first step of the second pass, with the pending sqrt(1/2) fused, then the rest of
    // model_eight's network from its pairs.
    std::vector<C> pairs(8);
    for (int j = 0; j < 4; ++j) {
      if (folded[j + 4] != 0) {
        pairs[j] = fma(folded[j + 4], z[j + 4], z[j]);
        pairs[j + 4] = fnma(folded[j + 4], z[j + 4], z[j]);
      } else if (folded[j] != 0) {
        pairs[j] = fma(folded[j], z[j], z[j + 4]);
        pairs[j + 4] = fms(folded[j], z[j], z[j + 4]);
      } else {
        pairs[j] = z[j] + z[j + 4];
        pairs[j + 4] = z[j] - z[j + 4];
      }
    }
    const std::vector<C> out = model_eight_from_pairs(pairs, g);
    for (int k2 = 0; k2 < 8; ++k2) y[k1 + 8 * k2] = out[k2];
  }
  return y;
}

// The butterfly of length n with sign g (-1 forward) and scale s, of the scaled set or another.
// Single 32 takes every root by its own angle, and the single twiddle stage's 64 its roots by
// octants.
std::vector<C> model_butterfly(int n, const std::vector<C>& x, Real s, bool scaled, int g,
                               bool stage = false) {
  constexpr bool single = std::is_same_v<Real, float>;
  switch (n) {
    case 5: return model_five(x, s, g);
    case 6: return model_six(x, s, g);
    case 7: return model_seven(x, s, g);
    case 8: return model_eight(x, s, g);
    case 9: return model_nine(x, s, g);
    case 10: return model_ten(x, s, g);
    case 12: return model_twelve(x, s, g);
    case 14: return model_fourteen(x, s, g);
    case 15: return model_fifteen(x, s, g);
    case 16: return model_sixteen(x, s, g);
    case 18: return model_eighteen(x, s, g);
    case 20: return model_twenty(x, s, g);
    case 21: return model_twenty_one(x, s, g);
    case 24: return model_twenty_four(x, s, g);
    case 25: return model_twenty_five(x, s, g);
    case 27: return model_twenty_seven(x, s, g);
    case 32: return model_thirty_two(x, s, scaled && !single, g);
    case 49: return model_forty_nine(x, s, g);
    default: return model_sixty_four(x, s, g, single && stage);
  }
}

// z t forward and z conj(t) backward, as the codelets form it.
C model_twiddled(C z, C t, int g) {
  const C cross = {z.im * t.im, z.re * t.im};
  return g < 0 ? C{std::fma(z.re, t.re, -cross.re), std::fma(z.im, t.re, cross.im)}
               : C{std::fma(z.re, t.re, cross.re), std::fma(z.im, t.re, -cross.im)};
}

// The single looped twiddle stage's own 12: 2-point steps six apart, 3-point transforms of the
// even and odd sums and differences, joined by the rotations of w, w^2, -w^4 and -w^5.
std::vector<C> model_looped_twelve(const std::vector<C>& x, int g) {
  const Real h = 0.5, q = Real(0.8660254037844386);
  C s[6], d[6];
  for (int j = 0; j < 6; ++j) {
    s[j] = x[j] + x[j + 6];
    d[j] = x[j] - x[j + 6];
  }
  const auto sums = [&](C s0, C s2, C s4, C(&e)[3]) {
    const C t = s2 + s4, u = s2 - s4, m = fnma(h, t, s0), k = times(q, u);
    e[0] = s0 + t;
    e[1] = turn(1, m, g, k);
    e[2] = turn(1, m, -g, k);
  };
  const auto differences = [&](C d0, C d2, C d4, C(&p)[3]) {
    const C f = d2 - d4, gg = d2 + d4, n = fma(h, f, d0), l = times(q, gg);
    p[0] = turn(1, n, g, l);
    p[1] = turn(1, n, -g, l);
    p[2] = d0 - f;
  };
  C e[3], o[3], p[3], z[3];
  sums(s[0], s[2], s[4], e);
  sums(s[1], s[3], s[5], o);
  differences(d[0], d[2], d[4], p);
  differences(d[1], d[3], d[5], z);
  const C r1 = rot(o[1], h, q, g), r2 = rot(o[2], h, q, -g);
  const C q1 = rot(z[0], q, h, g), q5 = rot(z[1], q, h, -g);
  return {e[0] + o[0], p[0] + q1, e[1] + r1, turn(1, p[2], g, z[2]),  e[2] - r2, p[1] - q5,
          e[0] - o[0], p[0] - q1, e[1] - r1, turn(1, p[2], -g, z[2]), e[2] + r2, p[1] + q5};
}

// The single looped twiddle stage's own 16: 4 x 4 in time over the points four apart.
std::vector<C> model_looped_sixteen(const std::vector<C>& x, int g) {
  const Real c = Real(0.9238795325112867), s = Real(0.3826834323650898),
             h = Real(0.7071067811865476);
  C a[8], b[8], f[4][4];
  for (int m = 0; m < 8; ++m) {
    a[m] = x[m] + x[m + 8];
    b[m] = x[m] - x[m + 8];
  }
  for (int t = 0; t < 4; ++t) {
    f[t][0] = a[t] + a[t + 4];
    f[t][2] = a[t] - a[t + 4];
    f[t][1] = turn(1, b[t], g, b[t + 4]);
    f[t][3] = turn(1, b[t], -g, b[t + 4]);
  }
  std::vector<C> y(16);
  const C p = f[0][0] + f[2][0], q = f[1][0] + f[3][0], r = f[0][0] - f[2][0],
          d = f[1][0] - f[3][0];
  y[0] = p + q;
  y[8] = p - q;
  y[4] = turn(1, r, g, d);
  y[12] = turn(1, r, -g, d);
  {
    const C gg = turn(1, f[2][1], g, f[2][1]);
    const C e = fma(h, gg, f[0][1]), e2 = fnma(h, gg, f[0][1]);
    const C m = rot(f[1][1], c, s, g), n = rot(f[3][1], s, c, g);
    y[1] = e + (m + n);
    y[9] = e - (m + n);
    y[5] = turn(1, e2, g, m - n);
    y[13] = turn(1, e2, -g, m - n);
  }
  {
    const C k = turn(1, f[0][2], g, f[2][2]), l = turn(1, f[0][2], -g, f[2][2]);
    const C u = rot(f[1][2], h, h, g), z = rot(f[3][2], h, h, -g);
    y[2] = k + (u - z);
    y[10] = k - (u - z);
    y[6] = turn(1, l, g, u + z);
    y[14] = turn(1, l, -g, u + z);
  }
  {
    const C gg = turn(1, f[2][3], -g, f[2][3]);
    const C e = fnma(h, gg, f[0][3]), e2 = fma(h, gg, f[0][3]);
    const C m = rot(f[1][3], s, c, g), n = rot(f[3][3], c, s, g);
    y[3] = e + (m - n);
    y[11] = e - (m - n);
    y[7] = turn(1, e2, g, m + n);
    y[15] = turn(1, e2, -g, m + n);
  }
  return y;
}

// The network of the looped twiddle stage of length n: the column sets' in double, and in single
// its own 12, 16 and 64.
std::vector<C> model_looped_twiddle(int n, const std::vector<C>& x, int g) {
  if (std::is_same_v<Real, float>) {
    if (n == 12) return model_looped_twelve(x, g);
    if (n == 16) return model_looped_sixteen(x, g);
    if (n == 64) return model_sixty_four(x, 1, g, true);
  }
  return model_butterfly(n, x, 1, false, g);
}

// The looped unscaled 60 = 4 x 15: in each of the four columns j (points j + 4m) a 15-point
// transform, 5-point butterflies over the points twelve apart (sets m = q + 3t), the rotations by
// w15^(q u) and 3-point butterflies across the sets; the rotations by w60^(j k), element 0 by 1
// included; 4-point butterflies across the columns, output k + 15 q2. Single binds this order.
[[maybe_unused]] std::vector<C> model_looped_sixty(const std::vector<C>& x, int g) {
  const auto root = [](int m, int n) {
    const long double angle = 2 * 3.14159265358979323846264338327950288L * m / n;
    return std::pair<Real, Real>{static_cast<Real>(std::cos(angle)),
                                 static_cast<Real>(std::sin(angle))};
  };
  const auto five = [&](const C(&a)[5], C(&f)[5]) {
    const Real centre = -1.25f, half_difference = 0.5590169943749475f, sine = 0.9510565162951535f,
               sine_sum = 1.5388417685876268f, sine_difference = -0.36327126400268045f;
    const C s14 = a[1] + a[4], d14 = a[1] - a[4], s23 = a[2] + a[3], d32 = a[3] - a[2];
    const C s = s14 + s23, e = s14 - s23, sum = d14 + d32;
    f[0] = a[0] + s;
    const C r = fma(centre, s, f[0]);
    const C r1 = fma(half_difference, e, r), r2 = fnma(half_difference, e, r);
    const C u = fms(sine, sum, times(sine_sum, d32));
    const C v = fma(sine, sum, times(sine_difference, d14));
    f[1] = turn(1, r1, g, u);
    f[4] = turn(1, r1, -g, u);
    f[2] = turn(1, r2, g, v);
    f[3] = turn(1, r2, -g, v);
  };
  const Real third = Real(0.8660254037844386);
  C p[4][15];
  for (int j = 0; j < 4; ++j) {
    C a[3][5];
    for (int q = 0; q < 3; ++q) {
      C in[5];
      for (int t = 0; t < 5; ++t) in[t] = x[j + 4 * (q + 3 * t)];
      five(in, a[q]);
      for (int u = 1; q > 0 && u < 5; ++u) {
        const auto [c, s] = root(q * u, 15);
        a[q][u] = rot(a[q][u], c, s, g);
      }
    }
    for (int u = 0; u < 5; ++u) {
      const C sum = a[1][u] + a[2][u], difference = a[1][u] - a[2][u];
      p[j][u] = a[0][u] + sum;
      const C t = fnma(Real(0.5), sum, a[0][u]);
      const C d = times(third, difference);
      p[j][u + 5] = turn(1, t, g, d);
      p[j][u + 10] = turn(1, t, -g, d);
    }
    for (int k = 0; j > 0 && k < 15; ++k) {
      const auto [c, s] = root(j * k, 60);
      p[j][k] = rot(p[j][k], c, s, g);
    }
  }
  std::vector<C> y(60);
  for (int k = 0; k < 15; ++k) {
    const C s02 = p[0][k] + p[2][k], d02 = p[0][k] - p[2][k];
    const C s13 = p[1][k] + p[3][k], d13 = p[1][k] - p[3][k];
    y[k] = s02 + s13;
    y[k + 30] = s02 - s13;
    y[k + 15] = turn(1, d02, g, d13);
    y[k + 45] = turn(1, d02, -g, d13);
  }
  return y;
}

// ---- The double looped set: n = P Q, the P-point transforms down the rows x[a + Q r], the
// products of U[k1][a] by w^(a k1), the Q-point transforms across the columns, output k1 + P k2,
// the scale on the rows or on the columns.

// 3 of u0 ... u2: t = u0 - (u1 + u2) / 2, outputs u0 + (u1 + u2) and t -+ i (sqrt(3) / 2)(u1 - u2).
std::vector<C> model_three(const std::vector<C>& x, int g) {
  const C p = x[1] + x[2];
  const C t = fnma(Real(0.5), p, x[0]), d = times(Real(0.8660254037844386), x[1] - x[2]);
  return {p + x[0], turn(1, t, g, d), turn(1, t, -g, d)};
}

// 4 of points whose last carries s already: (u0 + u2) s +- (s u1 + u3) and (u0 - u2) s -+
// i (s u1 - u3).
std::vector<C> model_four_onto_scaled(const std::vector<C>& x, Real s, int g) {
  const C sum = fma(s, x[1], x[3]), difference = fms(s, x[1], x[3]);
  const C e = x[0] + x[2], f = x[0] - x[2];
  return {fma(s, e, sum), turn(s, f, g, difference), fms(s, e, sum), turn(s, f, -g, difference)};
}

// 4 with s on u3 first.
std::vector<C> model_four(const std::vector<C>& x, Real s, int g) {
  return model_four_onto_scaled({x[0], x[1], x[2], times(s, x[3])}, s, g);
}

// (1 -+ i) z, one rounding a part.
C eighth(C z, int g) { return turn(1, z, g, z); }

// 8 as 2 x 4: a_r, b_r = x_r +- x_(r+4); the 4-point transform of the a_r with s gives outputs
// 2k; that of b_0, b_1 w8, b_2 w8^2 = -+ i b_2 and b_3 w8^3 = -sqrt(1/2)(1 +- i) b_3 gives outputs
// 2k + 1, s with sqrt(1/2) and in the final steps.
std::vector<C> model_eight_as_two_by_four(const std::vector<C>& x, Real s, int g) {
  std::vector<C> a(4), b(4);
  for (int r = 0; r < 4; ++r) a[r] = x[r] + x[r + 4], b[r] = x[r] - x[r + 4];
  const std::vector<C> even = model_four(a, s, g);
  const Real c = s * Real(0.7071067811865476);
  const C b1 = times(c, eighth(b[1], g)), b3 = times(c, eighth(b[3], -g));
  const C e = turn(1, b[0], g, b[2]), f = turn(1, b[0], -g, b[2]);
  const C sum = b1 - b3, difference = b1 + b3;
  return {even[0], fma(s, e, sum), even[1], turn(s, f, g, difference),
          even[2], fms(s, e, sum), even[3], turn(s, f, -g, difference)};
}

// 8 in frequency: radix-2 steps four apart, the differences d_j turned by w8^j, steps two apart,
// the differences of the odd ones turned by w4, steps one apart; no scale.
std::vector<C> model_eight_in_frequency(const std::vector<C>& x, int g) {
  const Real h = 0.7071067811865476;
  C a[4], d[4];
  for (int j = 0; j < 4; ++j) a[j] = x[j] + x[j + 4], d[j] = x[j] - x[j + 4];
  const C b1 = times(h, eighth(d[1], g)), b3 = times(h, eighth(d[3], -g));  // d_1 w8, -d_3 w8^3
  const C e0 = a[0] + a[2], e2 = a[0] - a[2], e1 = a[1] + a[3], e3 = a[1] - a[3];
  const C g0 = turn(1, d[0], g, d[2]), g2 = turn(1, d[0], -g, d[2]);
  const C g1 = b1 - b3, g3 = b1 + b3;
  return {e0 + e1, g0 + g1, turn(1, e2, g, e3),  turn(1, g2, g, g3),
          e0 - e1, g0 - g1, turn(1, e2, -g, e3), turn(1, g2, -g, g3)};
}

// The root w^m of n points, the nearest doubles to its cosine and sine.
C looped_root(int m, int n) {
  const long double angle = 2 * 3.14159265358979323846264338327950288L * (m % n) / n;
  return {static_cast<Real>(std::cos(angle)), static_cast<Real>(std::sin(angle))};
}

// 16 as 4 x 4: G_r the 4-point transforms of x_r, x_(r+4), x_(r+8), x_(r+12), the last of r = 3
// with s; G_r(h) turned by w16^(r h), exactly -+ i for r h = 4; 4-point transforms across r onto
// the scaled G_3, output h + 4 d.
std::vector<C> model_sixteen_as_four_by_four(const std::vector<C>& x, Real s, int g) {
  std::vector<std::vector<C>> G(4);
  for (int r = 0; r < 4; ++r) {
    G[r] = model_four({x[r], x[r + 4], x[r + 8], x[r + 12]}, r == 3 ? s : Real(1), g);
  }
  for (int r = 1; r < 4; ++r) {
    for (int h = 1; h < 4; ++h) {
      const C w = looped_root(r * h, 16);
      G[r][h] = r * h == 4 ? turn(1, C{0, 0}, g, G[r][h]) : rot(G[r][h], w.re, w.im, g);
    }
  }
  std::vector<C> y(16);
  for (int h = 0; h < 4; ++h) {
    const std::vector<C> across =
        model_four_onto_scaled({G[0][h], G[1][h], G[2][h], G[3][h]}, s, g);
    for (int d = 0; d < 4; ++d) y[h + 4 * d] = across[d];
  }
  return y;
}

// The rows' and the columns' networks of the double looped set.
std::vector<C> model_looped_pass(int n, bool rows, const std::vector<C>& x, Real s, int g) {
  switch (n) {
    case 3: return model_three(x, g);
    case 4: return model_four(x, s, g);
    case 8: return rows ? model_eight_as_two_by_four(x, s, g) : model_eight_in_frequency(x, g);
    case 16: return model_sixteen_as_four_by_four(x, s, g);
    default: return model_butterfly(n, x, s, s != 1, g);
  }
}

// The double looped transform of length n with sign g and scale s (1 for the unscaled set); single
// precision factors its lengths otherwise.
[[maybe_unused]] std::vector<C> model_looped(int n, const std::vector<C>& x, Real s, int g) {
  struct Factors {
    int n, p, q;
    bool rows;  // whether the rows carry the scale
  };
  constexpr Factors factors[] = {{12, 3, 4, false}, {16, 4, 4, true},  {24, 4, 6, false},
                                 {32, 8, 4, true},  {36, 4, 9, false}, {48, 6, 8, true},
                                 {60, 15, 4, true}, {64, 16, 4, true}};
  const Factors f = *std::find_if(std::begin(factors), std::end(factors),
                                  [&](const Factors& e) { return e.n == n; });
  std::vector<std::vector<C>> u(f.p, std::vector<C>(f.q));
  for (int a = 0; a < f.q; ++a) {
    std::vector<C> column(f.p);
    for (int r = 0; r < f.p; ++r) column[r] = x[a + f.q * r];
    const std::vector<C> y = model_looped_pass(f.p, true, column, f.rows ? s : Real(1), g);
    for (int k1 = 0; k1 < f.p; ++k1) {
      const C w = looped_root(a * k1, n);
      u[k1][a] = a * k1 == 0 ? y[k1] : rot(y[k1], w.re, w.im, g);
    }
  }
  std::vector<C> out(n);
  for (int k1 = 0; k1 < f.p; ++k1) {
    const std::vector<C> y = model_looped_pass(f.q, false, u[k1], f.rows ? Real(1) : s, g);
    for (int k2 = 0; k2 < f.q; ++k2) out[k1 + f.p * k2] = y[k2];
  }
  return out;
}
