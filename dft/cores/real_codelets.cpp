// The codelets are scalar straight-line code, one source for the three variants that have them, so
// that they agree bit for bit. Forward: split radix by decimation in time, E the transform of the
// even samples and U, V those of the samples 4m + 1 and 4m + 3; 64 points take one radix-2 step
// over two transforms of 32. Backward: y_t = A_t + B_t and y_(t + n/2) = A_t - B_t, A the backward
// transform of the even bins and B = 2 Re(e^(2 pi i t/n) D_t), D the complex transform of length
// n/4 of the bins 4m + 1.
#include "dft/cores/real_codelets.h"

#include <array>

#include "dft/cores/real_kernels.h"
#include "service/dispatch.h"

namespace zor::dft {
namespace {

template <class T>
struct Complex {
  T re, im;
};

template <class T>
Complex<T> operator+(Complex<T> a, Complex<T> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
Complex<T> operator-(Complex<T> a, Complex<T> b) {
  return {a.re - b.re, a.im - b.im};
}
template <class T>
Complex<T> conj(Complex<T> a) {
  return {a.re, -a.im};
}
// -i a and i a.
template <class T>
Complex<T> times_minus_i(Complex<T> a) {
  return {a.im, -a.re};
}
template <class T>
Complex<T> times_i(Complex<T> a) {
  return {-a.im, a.re};
}

// cos(pi j / 32) for j = 0 ... 16. The entries 13 and 14 lie one unit in the last place below the
// correctly rounded sines of 3 pi/32 and pi/16; the results depend on them.
constexpr double cosines[17] = {1.0,
                                0.9951847266721969,
                                0.9807852804032304,
                                0.9569403357322088,
                                0.9238795325112867,
                                0.881921264348355,
                                0.8314696123025452,
                                0.773010453362737,
                                0.7071067811865476,
                                0.6343932841636455,
                                0.5555702330196022,
                                0.47139673682599764,
                                0.3826834323650898,
                                0.29028467725446233,
                                0.19509032201612825,
                                0.0980171403295606,
                                0.0};

// cos(pi j / 32) for any j, through the symmetries of the quadrants.
constexpr double cosine(int j) {
  j = ((j % 64) + 64) % 64;
  if (j <= 16) return cosines[j];
  if (j <= 32) return -cosines[32 - j];
  if (j <= 48) return -cosines[j - 32];
  return cosines[64 - j];
}
constexpr double sine(int j) { return cosine(16 - j); }

// u exp(sign i pi j / 32). Quarter turns move parts; odd eighths take the sum and the difference
// and one product by sqrt(1/2) each; other angles four products.
template <class T, int Sign>
Complex<T> rotated(Complex<T> u, int j) {
  j = ((j % 64) + 64) % 64;
  if (j % 16 == 0) {
    switch (j / 16) {
      case 0: return u;
      case 1: return Sign < 0 ? times_minus_i(u) : times_i(u);
      case 2: return {-u.re, -u.im};
      default: return Sign < 0 ? times_i(u) : times_minus_i(u);
    }
  }
  const T c = static_cast<T>(cosine(j));
  const T s = static_cast<T>(Sign * sine(j));
  if (j % 8 == 0) {
    // c and s are sqrt(1/2) with signs.
    const T half = static_cast<T>(cosines[8]);
    const bool c_positive = c > 0, s_positive = s > 0;
    const T re = c_positive == s_positive ? u.re - u.im : u.re + u.im;
    const T im = c_positive == s_positive ? u.im + u.re : u.im - u.re;
    const T re_scaled = half * re, im_scaled = half * im;
    return c_positive ? Complex<T>{re_scaled, im_scaled} : Complex<T>{-re_scaled, -im_scaled};
  }
  return {u.re * c - u.im * s, u.re * s + u.im * c};
}

// X_0 ... X_(N/2) of N reals at stride `step`.
template <class T, int N>
std::array<Complex<T>, N / 2 + 1> forward_transform(const T* x, int step) {
  std::array<Complex<T>, N / 2 + 1> X{};
  if constexpr (N == 1) {
    X[0] = {x[0], 0};
  } else if constexpr (N == 2) {
    X[0] = {x[0] + x[step], 0};
    X[1] = {x[0] - x[step], 0};
  } else if constexpr (N == 4) {
    const T a = x[0] + x[2 * step], b = x[step] + x[3 * step];
    X[0] = {a + b, 0};
    X[1] = {x[0] - x[2 * step], -(x[step] - x[3 * step])};
    X[2] = {a - b, 0};
  } else if constexpr (N == 64) {
    const auto E = forward_transform<T, 32>(x, 2 * step);
    const auto O = forward_transform<T, 32>(x + step, 2 * step);
    X[0] = {E[0].re + O[0].re, 0};
    X[32] = {E[0].re - O[0].re, 0};
    X[16] = E[16] + times_minus_i(O[16]);
    for (int k = 1; k < 16; ++k) {
      const Complex<T> p = rotated<T, -1>(O[k], k);
      X[k] = E[k] + p;
      X[32 - k] = conj(E[k]) - conj(p);
    }
  } else {
    constexpr int quarter = N / 4;
    const auto E = forward_transform<T, N / 2>(x, 2 * step);
    const auto U = forward_transform<T, quarter>(x + step, 4 * step);
    const auto V = forward_transform<T, quarter>(x + 3 * step, 4 * step);
    const auto half_of = [](const auto& Y, int k, int n) {
      return 2 * k <= n ? Y[k] : conj(Y[n - k]);
    };
    for (int k = 0; k < quarter; ++k) {
      const Complex<T> a = rotated<T, -1>(half_of(U, k, quarter), 64 / N * k);
      const Complex<T> b = rotated<T, -1>(half_of(V, k, quarter), 3 * 64 / N * k);
      const Complex<T> sum = a + b, difference = a - b;
      X[k] = E[k] + sum;
      X[k + quarter] = half_of(E, k + quarter, N / 2) + times_minus_i(difference);
    }
    X[N / 2] = {E[0].re - (U[0].re + V[0].re), 0};
    X[0].im = 0;
  }
  return X;
}

// The complex transform of L values with the sign of the backward direction.
template <class T, int L>
std::array<Complex<T>, L> backward_complex(const Complex<T>* z, int step) {
  std::array<Complex<T>, L> Z{};
  if constexpr (L == 1) {
    Z[0] = z[0];
  } else {
    const auto E = backward_complex<T, L / 2>(z, 2 * step);
    const auto O = backward_complex<T, L / 2>(z + step, 2 * step);
    for (int k = 0; k < L / 2; ++k) {
      const Complex<T> p = rotated<T, 1>(O[k], 64 / L * k);
      Z[k] = E[k] + p;
      Z[k + L / 2] = E[k] - p;
    }
  }
  return Z;
}

// y_0 ... y_(N-1) of X_0 ... X_(N/2), whose imaginary parts at 0 and N/2 are not read.
template <class T, int N>
std::array<T, N> backward_transform(const Complex<T>* X, int step) {
  std::array<T, N> y{};
  if constexpr (N == 1) {
    y[0] = X[0].re;
  } else if constexpr (N == 2) {
    y[0] = X[0].re + X[step].re;
    y[1] = X[0].re - X[step].re;
  } else if constexpr (N == 4) {
    const T r0 = X[0].re, r1 = X[step].re, i1 = X[step].im, r2 = X[2 * step].re;
    const T sum = r0 + r2, difference = r0 - r2;
    y[0] = sum + (r1 + r1);
    y[2] = sum - (r1 + r1);
    y[1] = difference - (i1 + i1);
    y[3] = difference + (i1 + i1);
  } else {
    constexpr int quarter = N / 4;
    const auto A = backward_transform<T, N / 2>(X, 2 * step);
    std::array<Complex<T>, quarter> odd;
    for (int m = 0; m < quarter; ++m) {
      const int k = 4 * m + 1;
      odd[m] = k <= N / 2 ? X[k * step] : conj(X[(N - k) * step]);
    }
    const auto D = backward_complex<T, quarter>(odd.data(), 1);
    std::array<T, N / 2> B;
    for (int t = 0; t < quarter; ++t) {
      const Complex<T> r = rotated<T, 1>(D[t], 64 / N * t);
      B[t] = r.re + r.re;
      B[t + quarter] = -(r.im + r.im);
    }
    for (int t = 0; t < N / 2; ++t) {
      y[t] = A[t] + B[t];
      y[t + N / 2] = A[t] - B[t];
    }
  }
  return y;
}

enum class Layout { pairs, pack, perm };

Layout layout_of(const DftDescriptor* d) {
  if (spectrum_in_pairs(d)) return Layout::pairs;
  return d->packed_format == dft_pack_format ? Layout::pack : Layout::perm;
}

template <class T, int N>
DftStatus forward_codelet(const void* in, void* out, DftDescriptor* d, void*) {
  const auto X = forward_transform<T, N>(static_cast<const T*>(in), 1);
  T* o = static_cast<T*>(out);
  const Layout layout = layout_of(d);
  int m = N;
  if (layout == Layout::pairs) {
    for (int k = 0; k <= N / 2; ++k) {
      o[2 * k] = X[k].re;
      o[2 * k + 1] = X[k].im;
    }
    o[1] = o[N + 1] = 0;
    m = N + 2;
  } else {
    o[0] = X[0].re;
    const int first = layout == Layout::perm ? 2 : 1;
    for (int k = 1; k < N / 2; ++k) {
      o[first + 2 * (k - 1)] = X[k].re;
      o[first + 2 * (k - 1) + 1] = X[k].im;
    }
    o[layout == Layout::perm ? 1 : N - 1] = X[N / 2].re;
  }
  const T scale = zor_dft_scale_of<T>(d, true);
  if (!(scale == 1)) {
    for (int i = 0; i < m; ++i) o[i] *= scale;
  }
  return dft_ok;
}

template <class T, int N>
DftStatus backward_codelet(const void* in, void* out, DftDescriptor* d, void*) {
  const T* x = static_cast<const T*>(in);
  const Layout layout = d->bwd_input_perm ? Layout::perm : layout_of(d);
  std::array<Complex<T>, N / 2 + 1> X{};
  if (layout == Layout::pairs) {
    for (int k = 0; k <= N / 2; ++k) X[k] = {x[2 * k], x[2 * k + 1]};
  } else {
    X[0] = {x[0], 0};
    X[N / 2] = {x[layout == Layout::perm ? 1 : N - 1], 0};
    const int first = layout == Layout::perm ? 2 : 1;
    for (int k = 1; k < N / 2; ++k) X[k] = {x[first + 2 * (k - 1)], x[first + 2 * (k - 1) + 1]};
  }
  const auto y = backward_transform<T, N>(X.data(), 1);
  T* o = static_cast<T*>(out);
  for (int t = 0; t < N; ++t) o[t] = y[t];
  const T scale = zor_dft_scale_of<T>(d, false);
  if (!(scale == 1)) {
    // In place, the pairs' last value and slot after the results are scaled too.
    const int m = d->placement == dft_in_place && layout == Layout::pairs ? N + 2 : N;
    for (int i = 0; i < m; ++i) o[i] *= scale;
  }
  return dft_ok;
}

template <class T, int N>
constexpr DftRealCodelets<T> pair = {forward_codelet<T, N>, backward_codelet<T, N>};

}  // namespace

template <class T>
DftRealCodelets<T> real_codelets(std::int32_t n) {
  switch (n) {
    case 2: return pair<T, 2>;
    case 4: return pair<T, 4>;
    case 8: return pair<T, 8>;
    case 16: return pair<T, 16>;
    case 32: return pair<T, 32>;
    case 64: return pair<T, 64>;
    default: return {nullptr, nullptr};
  }
}

template <class T>
bool takes_real_codelets(const DftDescriptor* s, const DftDescriptor* d, DftCreation creation) {
  const Variant variant = zor_serv_processor_variant();
  if (variant != Variant::v4 && variant != Variant::v5 && variant != Variant::v6 &&
      variant != Variant::v6c) {
    return false;
  }
  const auto n = static_cast<std::uint32_t>(s->length);
  const bool several =
      sizeof(T) == 4 && creation == DftCreation::multi_dimensional && d->working_rank >= 2;
  return (n & (n - 1)) == 0 && n >= 2 && n <= (several ? 32u : 64u) && d->stride_in == 1 &&
         d->stride_out == 1;
}

template DftRealCodelets<float> real_codelets<float>(std::int32_t);
template DftRealCodelets<double> real_codelets<double>(std::int32_t);
template bool takes_real_codelets<float>(const DftDescriptor*, const DftDescriptor*, DftCreation);
template bool takes_real_codelets<double>(const DftDescriptor*, const DftDescriptor*, DftCreation);

}  // namespace zor::dft
