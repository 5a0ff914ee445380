#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "primitives/codelets/tables.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

Variant running() { return zor_serv_processor_variant(); }

// How the real forward 8 forms the imaginary parts of its odd bins: from the differences
// b_j = x_j - x_(j + 4), from the upper ones the other way round (single precision on AVX2 to
// SSSE3), or as the complex 2-point transform of b_0 - i b_2 and (b_1 - i b_3) w, the conjugate of
// its second output stored (single precision on SSE2).
enum class EightForm { sums, reversed, negated };

EightForm eight_form(bool single) {
  if (!single || running() == Variant::v1) return EightForm::sums;
  return running() == Variant::v6 ? EightForm::negated : EightForm::reversed;
}

// The real forward 4 and 8 as their operations stand, for the signs of their zeros.
template <class T>
std::vector<T> real_forward_model(const std::vector<T>& x, EightForm form) {
  const T h = T(0.70710678118654752440L);
  if (x.size() == 4) {
    return {(x[0] + x[2]) + (x[1] + x[3]), (x[0] + x[2]) - (x[1] + x[3]), x[0] - x[2], x[3] - x[1]};
  }
  T a[4], b[4];
  for (int j = 0; j < 4; ++j) a[j] = x[j] + x[j + 4], b[j] = x[j] - x[j + 4];
  const T e = a[0] + a[2], f = a[1] + a[3];
  if (form == EightForm::negated) {
    // The second value b_1 - i b_3 times (1 - i) sqrt(1/2), by the sum and the difference of its
    // parts.
    const T re = b[1], im = -b[3];
    const T zr = (re + im) * h, zi = (im - re) * h;
    return {e + f,       e - f,          b[0] + zr, -b[2] + zi,
            a[0] - a[2], -(a[1] - a[3]), b[0] - zr, -(-b[2] - zi)};
  }
  if (form == EightForm::reversed) {
    const T m2 = x[6] - x[2], m3 = x[7] - x[3];
    const T g = (b[1] + m3) * h, k = (b[1] - m3) * -h;
    return {e + f, e - f, b[0] + g, k + m2, a[0] - a[2], a[3] - a[1], b[0] - g, k - m2};
  }
  const T p = (b[1] - b[3]) * h, q = (b[1] + b[3]) * -h;
  return {e + f, e - f, b[0] + p, q - b[2], a[0] - a[2], a[3] - a[1], b[0] - p, b[2] + q};
}

template <class T>
std::vector<T> real_backward_model(const std::vector<T>& y) {
  const T r2 = T(1.41421356237309504880L);
  if (y.size() == 4) {
    const T p = y[0] + y[1], q = y[0] - y[1];
    return {p + 2 * y[2], q - 2 * y[3], p - 2 * y[2], q + 2 * y[3]};
  }
  const T p = y[0] + y[1], q = y[0] - y[1];
  const T e0 = p + 2 * y[4], e2 = p - 2 * y[4], e1 = q - 2 * y[5], e3 = q + 2 * y[5];
  const T g = y[2] + y[6], k = y[3] - y[7];
  const T u = ((y[2] - y[6]) - (y[3] + y[7])) * r2, v = ((y[2] - y[6]) + (y[3] + y[7])) * -r2;
  return {e0 + 2 * g, e1 + u, e2 - 2 * k, e3 + v, e0 - 2 * g, e1 - u, e2 + 2 * k, e3 - v};
}

// Every pattern of signed zeros, and impulses.
template <class T>
std::vector<std::vector<T>> probes(int n) {
  std::vector<std::vector<T>> inputs;
  for (int pattern = 0; pattern < 1 << n; ++pattern) {
    std::vector<T> x(n);
    for (int j = 0; j < n; ++j) x[j] = pattern >> j & 1 ? -T(0) : T(0);
    inputs.push_back(x);
    for (int j = 0; j < n; ++j) {
      std::vector<T> impulse = x;
      impulse[j] = 1;
      inputs.push_back(impulse);
    }
  }
  return inputs;
}

template <class T>
std::string shown(const std::vector<T>& values) {
  std::string text;
  for (const T value : values)
    text += (std::signbit(value) ? " -" : " +") + std::to_string(double(std::abs(value)));
  return text;
}

template <class T>
void expect_real_zero_signs() {
  const auto& table = *primitives::vrx_cdl_dft_table<T>.of(running());
  for (const int n : {4, 8}) {
    int reported = 0;
    for (const std::vector<T>& x : probes<T>(n)) {
      for (const bool forward : {true, false}) {
        const std::vector<T> model =
            forward ? real_forward_model(x, eight_form(sizeof(T) == 4)) : real_backward_model(x);
        for (const bool scaled : {false, true}) {
          std::vector<T> y(n);
          if (forward && scaled) table.real_fwd_scaled[n - 1](x.data(), y.data(), T(0.5));
          if (forward && !scaled) table.real_fwd[n - 1](x.data(), y.data());
          if (!forward && scaled) table.real_bwd_scaled[n - 1](x.data(), y.data(), T(0.5));
          if (!forward && !scaled) table.real_bwd[n - 1](x.data(), y.data());
          bool same = true;
          for (int k = 0; k < n; ++k)
            if (model[k] == 0 && (y[k] != 0 || std::signbit(y[k]) != std::signbit(model[k])))
              same = false;
          if (!same && reported++ < 6)
            ADD_FAILURE() << (forward ? "forward " : "backward ") << n << (scaled ? " scaled" : "")
                          << "\n in   " << shown(x) << "\n got  " << shown(y) << "\n want "
                          << shown(model);
        }
      }
    }
  }
}

TEST(PowerOfTwoSigns, RealZeros) {
  expect_real_zero_signs<double>();
  expect_real_zero_signs<float>();
}

}  // namespace
}  // namespace zor::test
