// The cosines and sines of the small transforms, as the literals that the transforms bind to.
//
// Several stand a few units in the last place off the nearest value of their formula (cos(6 pi/11)
// by five); results are reproduced bit for bit only with these, so none is computed.
#pragma once

namespace zor::butterflies {

// cos(2 pi r / p) and sin(2 pi r / p) at index r = 1 ... (p - 1) / 2; index 0 holds 1 and 0.
template <class T, int P>
struct PrimeRoots;

template <>
struct PrimeRoots<double, 3> {
  static constexpr double cosine[] = {1, -0.5};
  static constexpr double sine[] = {0, 0.8660254037844386};
};

template <>
struct PrimeRoots<double, 5> {
  static constexpr double cosine[] = {1, 0.30901699437494745, -0.8090169943749473};
  static constexpr double sine[] = {0, 0.9510565162951535, 0.5877852522924732};
};

template <>
struct PrimeRoots<double, 7> {
  static constexpr double cosine[] = {1, 0.6234898018587336, -0.22252093395631434,
                                      -0.900968867902419};
  static constexpr double sine[] = {0, 0.7818314824680298, 0.9749279121818236, 0.43388373911755823};
};

template <>
struct PrimeRoots<double, 11> {
  static constexpr double cosine[] = {1,
                                      0.8412535328311812,
                                      0.41541501300188644,
                                      -0.142314838273285,
                                      -0.654860733945285,
                                      -0.9594929736144974};
  static constexpr double sine[] = {0,
                                    0.5406408174555976,
                                    0.9096319953545183,
                                    0.9898214418809328,
                                    0.7557495743542583,
                                    0.28173255684142967};
};

template <>
struct PrimeRoots<double, 13> {
  static constexpr double cosine[] = {1,
                                      0.8854560256532099,
                                      0.5680647467311559,
                                      0.120536680255323,
                                      -0.35460488704253545,
                                      -0.7485107481711012,
                                      -0.970941817426052};
  static constexpr double sine[] = {0,
                                    0.4647231720437685,
                                    0.8229838658936564,
                                    0.992708874098054,
                                    0.9350162426854148,
                                    0.6631226582407952,
                                    0.23931566428755768};
};

template <>
struct PrimeRoots<float, 3> {
  static constexpr float cosine[] = {1, -0.5f};
  static constexpr float sine[] = {0, 0.866025388f};
};

template <>
struct PrimeRoots<float, 5> {
  static constexpr float cosine[] = {1, 0.309017003f, -0.809017003f};
  static constexpr float sine[] = {0, 0.95105654f, 0.587785244f};
};

template <>
struct PrimeRoots<float, 7> {
  static constexpr float cosine[] = {1, 0.623489797f, -0.222520933f, -0.90096885f};
  static constexpr float sine[] = {0, 0.781831503f, 0.974927902f, 0.433883727f};
};

template <>
struct PrimeRoots<float, 11> {
  static constexpr float cosine[] = {
      1, 0.841253519f, 0.415415019f, -0.142314836f, -0.654860735f, -0.959492981f};
  static constexpr float sine[] = {
      0, 0.540640831f, 0.909631968f, 0.989821434f, 0.755749583f, 0.281732559f};
};

template <>
struct PrimeRoots<float, 13> {
  static constexpr float cosine[] = {1,           0.885456026f,  0.568064749f, 0.120536678f,
                                     -0.3546049f, -0.748510778f, -0.970941842f};
  static constexpr float sine[] = {
      0, 0.46472317f, 0.822983861f, 0.992708862f, 0.935016215f, 0.663122654f, 0.239315659f};
};

// The doubles nearest to cos(2 pi r / p) and sin(2 pi r / p), in the layout of PrimeRoots.
template <class T, int P>
struct NearestRoots;

template <>
struct NearestRoots<double, 3> : PrimeRoots<double, 3> {};

template <>
struct NearestRoots<double, 5> {
  static constexpr double cosine[] = {1, 0.30901699437494745, -0.8090169943749475};
  static constexpr double sine[] = {0, 0.9510565162951535, 0.5877852522924731};
};

template <>
struct NearestRoots<double, 7> {
  static constexpr double cosine[] = {1, 0.6234898018587335, -0.2225209339563144,
                                      -0.9009688679024191};
  static constexpr double sine[] = {0, 0.7818314824680298, 0.9749279121818236, 0.4338837391175581};
};

template <>
struct NearestRoots<double, 11> {
  static constexpr double cosine[] = {1,
                                      0.8412535328311812,
                                      0.41541501300188644,
                                      -0.14231483827328514,
                                      -0.6548607339452851,
                                      -0.9594929736144974};
  static constexpr double sine[] = {0,
                                    0.5406408174555976,
                                    0.9096319953545183,
                                    0.9898214418809327,
                                    0.7557495743542583,
                                    0.28173255684142967};
};

template <>
struct NearestRoots<double, 13> {
  static constexpr double cosine[] = {1,
                                      0.8854560256532099,
                                      0.5680647467311558,
                                      0.12053668025532305,
                                      -0.3546048870425356,
                                      -0.7485107481711011,
                                      -0.970941817426052};
  static constexpr double sine[] = {0,
                                    0.46472317204376856,
                                    0.8229838658936564,
                                    0.992708874098054,
                                    0.9350162426854148,
                                    0.6631226582407952,
                                    0.23931566428755777};
};

// The coefficients of value j in output k of a length-p transform: r = jk mod p folded into
// 1 ... (p - 1) / 2, the sine changing sign where it folds.
// Roots is PrimeRoots<T, P> or another set with its `cosine` and `sine` at the same indices.
template <class T, int P, class Roots = PrimeRoots<T, P>>
constexpr T cosine_coefficient(int j, int k) {
  const int r = j * k % P;
  return Roots::cosine[r <= P / 2 ? r : P - r];
}

template <class T, int P, class Roots = PrimeRoots<T, P>>
constexpr T sine_coefficient(int j, int k) {
  const int r = j * k % P;
  return r <= P / 2 ? Roots::sine[r] : -Roots::sine[P - r];
}

// The index of the stored cosine that value j takes in output k.
template <int P>
constexpr int folded_index(int j, int k) {
  const int r = j * k % P;
  return r <= P / 2 ? r : P - r;
}

// cos(2 pi e / 9) and sin(2 pi e / 9) for the twiddles of the 3 x 3 transform, e = 1, 2, 4.
template <class T>
struct NinthRoots;

template <>
struct NinthRoots<double> {
  static constexpr double cosine[] = {1, 0.766044443118978, 0.17364817766693036, 0,
                                      -0.9396926207859084};
  static constexpr double sine[] = {0, 0.6427876096865394, 0.984807753012208, 0,
                                    0.3420201433256687};
};

template <>
struct NinthRoots<float> {
  static constexpr float cosine[] = {1, 0.76604444f, 0.17364818f, 0, -0.9396926f};
  static constexpr float sine[] = {0, 0.64278764f, 0.9848077f, 0, 0.34202015f};
};

// cos(pi e / 32) and sin(pi e / 32), e = 0 ... 8, for the power-of-two transforms up to 64.
// sin(pi / 16) and sin(3 pi / 32) are one unit in the last place low.
template <class T>
struct OctantRoots;

template <>
struct OctantRoots<double> {
  static constexpr double cosine[] = {1,
                                      0.9951847266721969,
                                      0.9807852804032304,
                                      0.9569403357322088,
                                      0.9238795325112867,
                                      0.881921264348355,
                                      0.8314696123025452,
                                      0.773010453362737,
                                      0.7071067811865476};
  static constexpr double sine[] = {0,
                                    0.0980171403295606,
                                    0.19509032201612825,
                                    0.29028467725446233,
                                    0.3826834323650898,
                                    0.47139673682599764,
                                    0.5555702330196022,
                                    0.6343932841636455,
                                    0.7071067811865476};
};

// The nearest floats; the single transforms up to 16 points bind those of pi/8 and pi/4.
template <>
struct OctantRoots<float> {
  static constexpr float cosine[] = {1,
                                     0.99518472f,
                                     0.980785251f,
                                     0.956940353f,
                                     0.923879504f,
                                     0.881921291f,
                                     0.831469595f,
                                     0.773010433f,
                                     0.707106769f};
  static constexpr float sine[] = {0,
                                   0.0980171412f,
                                   0.195090324f,
                                   0.290284663f,
                                   0.382683426f,
                                   0.471396744f,
                                   0.555570245f,
                                   0.634393275f,
                                   0.707106769f};
};

// cos(pi e / 64) and sin(pi e / 64), e = 0 ... 16, the nearest floats, for the twiddles of 128
// points; the even entries are those of the octant of 64.
template <class T>
struct FineOctantRoots;

template <>
struct FineOctantRoots<float> {
  static constexpr float cosine[] = {1,
                                     0.99879545f,
                                     0.99518472f,
                                     0.989176512f,
                                     0.980785251f,
                                     0.970031261f,
                                     0.956940353f,
                                     0.941544056f,
                                     0.923879504f,
                                     0.903989315f,
                                     0.881921291f,
                                     0.857728601f,
                                     0.831469595f,
                                     0.803207517f,
                                     0.773010433f,
                                     0.740951121f,
                                     0.707106769f};
  static constexpr float sine[] = {0,
                                   0.0490676761f,
                                   0.0980171412f,
                                   0.146730468f,
                                   0.195090324f,
                                   0.242980182f,
                                   0.290284663f,
                                   0.336889863f,
                                   0.382683426f,
                                   0.427555084f,
                                   0.471396744f,
                                   0.514102757f,
                                   0.555570245f,
                                   0.59569931f,
                                   0.634393275f,
                                   0.671558976f,
                                   0.707106769f};
};

// cos and sin of 2 pi e / N for any e, from the octant by symmetry.
template <class T>
struct Angle {
  T cosine;
  T sine;
};

template <class Octant, int N, class T>
constexpr Angle<T> root_by_octant(int e) {
  e = (e % N + N) % N;
  const int quadrant = e / (N / 4);
  int within = e % (N / 4);  // in Nths of a turn, below a quarter
  Angle<T> angle;
  if (within <= N / 8) {
    angle = {Octant::cosine[within], Octant::sine[within]};
  } else {
    within = N / 4 - within;
    angle = {Octant::sine[within], Octant::cosine[within]};
  }
  switch (quadrant) {
    case 0: return angle;
    // 0 - x rather than -x: a zero stays positive.
    case 1: return {T(0) - angle.sine, angle.cosine};
    case 2: return {T(0) - angle.cosine, T(0) - angle.sine};
    default: return {angle.sine, T(0) - angle.cosine};
  }
}

template <class T>
constexpr Angle<T> root_of_64(int e) {
  return root_by_octant<OctantRoots<T>, 64, T>(e);
}

template <class T>
constexpr Angle<T> root_of_128(int e) {
  return root_by_octant<FineOctantRoots<T>, 128, T>(e);
}

}  // namespace zor::butterflies
