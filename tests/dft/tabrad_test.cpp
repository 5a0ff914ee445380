// The AVX2 power-of-two table backend: its kernels bit for bit against a scalar model of their
// network, and the shapes it takes on AVX2, computed in every layout, on one thread and a team.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/tabrad.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/primitives/pow2_model.h"
#include "tests/support/failing_allocator.h"

namespace zor::dft::test {
namespace {

bool on_avx2() { return zor_serv_processor_variant() == Variant::v2; }

// One complex lane pair of the model; every step is taken on the real and the imaginary part
// alike, as the vectors do.
template <class T>
using Z = zor::test::pow2_model::C<T>;
using zor::test::pow2_model::operator+;
using zor::test::pow2_model::operator-;

// c k + e and e - c k, each rounded once.
template <class T>
Z<T> fma(T c, Z<T> k, Z<T> e) {
  return {std::fma(c, k.re, e.re), std::fma(c, k.im, e.im)};
}
template <class T>
Z<T> fms(T c, Z<T> k, Z<T> e) {
  return {std::fma(c, k.re, -e.re), std::fma(c, k.im, -e.im)};
}

template <class T>
struct Model {
  std::vector<Z<T>> u, v;
};

// Cosine and sine parts of y by the split radix: E of the even values, A of y(4m + 1), B of
// y(4m - 1 mod L), each pair rotated by its angle in tangent form.
template <class T>
Model<T> parts(const std::vector<Z<T>>& y) {
  const int L = static_cast<int>(y.size());
  Model<T> out{std::vector<Z<T>>(L / 2 + 1), std::vector<Z<T>>(L / 2 + 1)};
  if (L == 1) {
    out.u[0] = y[0];
    return out;
  }
  if (L == 2) {
    out.u = {y[0] + y[1], y[0] - y[1]};
    return out;
  }
  std::vector<Z<T>> even, first, last;
  for (int m = 0; m < L / 2; ++m) even.push_back(y[2 * m]);
  for (int m = 0; m < L / 4; ++m)
    first.push_back(y[4 * m + 1]), last.push_back(y[(4 * m + L - 1) % L]);
  const Model<T> e = parts(even), a = parts(first), b = parts(last);
  const int q = L / 4;
  out.u[0] = e.u[0] + (a.u[0] + b.u[0]);
  out.u[2 * q] = e.u[0] - (a.u[0] + b.u[0]);
  out.u[q] = e.u[q];
  out.v[q] = a.u[0] - b.u[0];
  constexpr long double pi = 3.14159265358979323846264338327950288L;
  for (int k = 1; 8 * k < L; ++k) {
    const T t = static_cast<T>(std::tan(2 * pi * k / L));
    const T c = static_cast<T>(std::cos(2 * pi * k / L));
    const Z<T> a1 = fma(-t, a.v[k], a.u[k]), a2 = fma(t, a.u[k], a.v[k]);
    const Z<T> b1 = fma(t, b.v[k], b.u[k]), b2 = fma(-t, b.u[k], b.v[k]);
    const Z<T> sc = a1 + b1, ss = a2 + b2, ds = b2 - a2, dc = a1 - b1;
    out.u[k] = fma(c, sc, e.u[k]);
    out.v[k] = fma(c, ss, e.v[k]);
    out.u[2 * q - k] = fma(-c, sc, e.u[k]);
    out.v[2 * q - k] = fms(c, ss, e.v[k]);
    out.u[q + k] = fma(c, ds, e.u[q - k]);
    out.v[q + k] = fms(c, dc, e.v[q - k]);
    out.u[q - k] = fma(-c, ds, e.u[q - k]);
    out.v[q - k] = fma(c, dc, e.v[q - k]);
  }
  if (L >= 8) {
    const int h = L / 8;
    const T c = static_cast<T>(0.707106781186547524382L);
    const Z<T> s = a.u[h] + b.u[h], d = a.u[h] - b.u[h];
    out.u[h] = fma(c, s, e.u[h]);
    out.v[h] = fma(c, d, e.v[h]);
    out.u[3 * h] = fma(-c, s, e.u[h]);
    out.v[3 * h] = fms(c, d, e.v[h]);
  }
  return out;
}

// The whole transform of one column: X_k = U_k -/+ i V_k.
template <class T>
std::vector<Z<T>> model_transform(const std::vector<Z<T>>& y, bool forward) {
  const int n = static_cast<int>(y.size());
  const Model<T> p = parts(y);
  std::vector<Z<T>> x(n);
  x[0] = p.u[0];
  x[n / 2] = p.u[n / 2];
  for (int k = 1; k < n / 2; ++k) {
    const Z<T> plus = {p.u[k].re - p.v[k].im, p.u[k].im + p.v[k].re};
    const Z<T> minus = {p.u[k].re + p.v[k].im, p.u[k].im - p.v[k].re};
    x[k] = forward ? minus : plus;
    x[n - k] = forward ? plus : minus;
  }
  return x;
}

template <class T>
std::vector<T> noise(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<T> data(count);
  for (T& x : data) x = static_cast<T>(uniform(random));
  return data;
}

template <class T>
bool same_bits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Each first-pass kernel on a strided input with a distance wider than its rows: every column by
// the model, bit for bit, and the padding between rows untouched.
template <class T>
void check_first_passes() {
  for (const auto* r = v2::pow2_tables<T>.first; r->n != 0; ++r) {
    const int n = r->n, count = 8, stride = 2 * count + 6, distance = 2 * n + 6;
    const std::vector<T> in = noise<T>(static_cast<std::size_t>(stride) * n, n);
    for (const bool forward : {true, false}) {
      std::vector<T> out(static_cast<std::size_t>(distance) * count, T(7));
      (forward ? r->forward : r->backward)(in.data(), out.data(), stride, count, distance);
      for (int c = 0; c < count; ++c) {
        std::vector<Z<T>> y(n);
        for (int j = 0; j < n; ++j) y[j] = {in[j * stride + 2 * c], in[j * stride + 2 * c + 1]};
        const std::vector<Z<T>> x = model_transform(y, forward);
        for (int k = 0; k < n; ++k) {
          ASSERT_TRUE(same_bits(out[c * distance + 2 * k], x[k].re)) << n << " " << c << " " << k;
          ASSERT_TRUE(same_bits(out[c * distance + 2 * k + 1], x[k].im))
              << n << " " << c << " " << k;
        }
        for (int p = 2 * n; p < distance; ++p) ASSERT_EQ(out[c * distance + p], T(7));
      }
    }
  }
}

// Each twiddled kernel on columns 4 to 11 of a 16-column matrix: table twiddles (their conjugates
// backward) applied as the kernels apply them, then the model's transform.
template <class T>
void check_twiddled_passes() {
  for (const auto* r = v2::pow2_tables<T>.twiddled; r->n != 0; ++r) {
    const int n2 = r->n, n1 = 16, first = 4, end = 12, in_stride = 2 * n1 + 8,
              out_stride = 2 * n1 + 4;
    std::vector<T> table(static_cast<std::size_t>(pow2_twiddle_count(n1, n2)));
    zor_dft_pow2_twiddles(table.data(), n1, n2);
    const std::vector<T> in = noise<T>(static_cast<std::size_t>(in_stride) * n2, n2);
    constexpr int g = pow2_group<T>;
    for (const bool forward : {true, false}) {
      std::vector<T> out(static_cast<std::size_t>(out_stride) * n2, T(7));
      (forward ? r->forward : r->backward)(in.data() + 2 * first, out.data() + 2 * first,
                                           table.data(), in_stride, out_stride, first, end);
      for (int c = 0; c < n1; ++c) {
        const bool computed = c >= first && c < end;
        std::vector<Z<T>> y(n2);
        for (int j = 0; j < n2; ++j) {
          const T a = in[j * in_stride + 2 * c], b = in[j * in_stride + 2 * c + 1];
          if (j == 0) {
            y[j] = {a, b};
            continue;
          }
          const T* block = table.data() + 4 * (n2 - 1) * (c - c % g) + 4 * g * (j - 1);
          const T cs = block[2 * (c % g)], s = block[2 * g + 2 * (c % g)];
          // p = (b s, -a s); forward z c - p, backward z c + p.
          const T pr = b * s, pi = a * -s;
          y[j] = forward ? Z<T>{std::fma(a, cs, -pr), std::fma(b, cs, -pi)}
                         : Z<T>{std::fma(a, cs, pr), std::fma(b, cs, pi)};
        }
        const std::vector<Z<T>> x = model_transform(y, forward);
        for (int k = 0; k < n2; ++k) {
          const T re = out[k * out_stride + 2 * c], im = out[k * out_stride + 2 * c + 1];
          if (!computed) {
            ASSERT_EQ(re, T(7));
            ASSERT_EQ(im, T(7));
            continue;
          }
          ASSERT_TRUE(same_bits(re, x[k].re)) << n2 << " " << c << " " << k;
          ASSERT_TRUE(same_bits(im, x[k].im)) << n2 << " " << c << " " << k;
        }
      }
    }
  }
}

TEST(TabradKernels, MatchTheirNetworkBitForBit) {
  if (!on_avx2()) GTEST_SKIP() << "AVX2 kernels";
  check_first_passes<double>();
  check_first_passes<float>();
  check_twiddled_passes<double>();
  check_twiddled_passes<float>();
}

TEST(TabradKernels, TwiddleTableHoldsPairedSignedEntries) {
  // n = 128 = 8 x 16: 4 pairs x 15 blocks of 64 bytes in double precision.
  EXPECT_EQ(pow2_twiddle_count(8, 16) * sizeof(double), 3840u);
  EXPECT_EQ(pow2_twiddle_count(64, 32) * sizeof(float), 31744u);
  std::vector<double> table(static_cast<std::size_t>(pow2_twiddle_count(8, 16)));
  zor_dft_pow2_twiddles(table.data(), 8, 16);
  // Block of columns (2, 3) and j = 4: x = -2 c j / 128; column 2 j 4 is exp(-i pi / 8).
  const double* block = table.data() + 4 * 15 * 2 + 8 * 3;
  EXPECT_EQ(block[0], std::cos(M_PI / 8));
  EXPECT_EQ(block[1], block[0]);
  EXPECT_EQ(block[4], -block[5]);
  EXPECT_NEAR(block[4], -std::sin(M_PI / 8), 1e-16);
  // Column 4, j = 8: x = -1/2 exactly, so (0, -1) with no rounding.
  const double* quarter = table.data() + 4 * 15 * 4 + 8 * 7;
  EXPECT_EQ(quarter[0], 0.0);
  EXPECT_EQ(quarter[4], -1.0);
}

// The backend first, then the generic record for what it declines.
template <class T>
struct PrivateList {
  const DftBackendRecord* records[3] = {
      &tabrad_record<T>, &generic_complex_record<T, DftCreation::one_dimensional>, nullptr};
};

bool unit(const std::vector<int>& strides) {
  return strides.empty() || (strides[0] == 0 && strides[1] == 1) ||
         (strides.size() == 2 && strides[1] == 1);
}

bool taken(const LayoutCase& c) {
  const int n = c.lengths[0];
  return !c.split && c.lengths.size() == 1 && (n & (n - 1)) == 0 && n >= 128 && n <= 2048 &&
         c.scale_forward == 1 && c.scale_backward == 1 && unit(c.strides_in) &&
         (c.in_place || unit(c.strides_out));
}

class TabradLayouts : public testing::TestWithParam<int> {};

TEST_P(TabradLayouts, TakesExactlyItsShapesAndComputesThem) {
  if (!on_avx2()) GTEST_SKIP() << "AVX2 backend";
  const ThreadLimit limit(GetParam());
  const PrivateList<double> z;
  const PrivateList<float> c;
  std::vector<LayoutCase> cases = complex_layout_cases();
  for (const int n : {128, 256, 512, 1024, 2048}) {
    cases.push_back({.name = "out of place", .lengths = {n}, .transforms = 3, .in_place = false});
    cases.push_back({.name = "single", .lengths = {n}, .precision = ZORE_SINGLE, .transforms = 5});
  }
  cases.push_back({.name = "wide distances",
                   .lengths = {1024},
                   .transforms = 3,
                   .in_place = false,
                   .distance_in = 2048,
                   .distance_out = 2048});
  cases.push_back({.name = "offsets", .lengths = {256}, .transforms = 2, .strides_in = {3, 1}});
  cases.push_back({.name = "not a row", .lengths = {4096}});
  cases.push_back({.name = "not a power", .lengths = {1000}});
  cases.push_back({.name = "strided", .lengths = {128}, .strides_in = {0, 2}});
  cases.push_back({.name = "scaled", .lengths = {512}, .scale_forward = 1.0 / 512});
  for (LayoutCase& k : cases) {
    if (k.lengths.size() != 1) continue;
    k.one_dimensional = true;
    const bool single = k.precision == ZORE_SINGLE;
    const DftBackendRecord* const* list = single ? c.records : z.records;
    check_layout(k, {taken(k) ? list[0] : nullptr, list});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, TabradLayouts, testing::Values(1, 4));

// The plan and the twiddle table refused in turn: the next record of the list takes the
// descriptor, the result is right and nothing leaks.
TEST(TabradBackend, SurvivesAnyRefusedAllocation) {
  if (!on_avx2()) GTEST_SKIP() << "AVX2 backend";
  const PrivateList<double> z;
  for (int refused = 0;; ++refused) {
    zor::test::FailingAllocator allocator(refused);
    ZoreDescriptorHandle handle = nullptr;
    int status = ZoreCreateDescriptor_d_1d(&handle, ZORE_COMPLEX, 1024);
    const auto step = [&](int result) {
      if (status == 0) status = result;
    };
    if (status == 0) dft_of(handle)->candidates = z.records;
    step(ZoreCommitDescriptor(handle));
    std::vector<double> data(2 * 1024, 0.5);
    step(ZoreComputeForward(handle, data.data()));
    if (status == 0) {
      EXPECT_EQ(data[0], 512.0) << refused;
      EXPECT_EQ(data[2], 0.0) << refused;
    }
    if (handle) ZoreFreeDescriptor(&handle);
    EXPECT_TRUE(status == 0 || status == 1) << refused << ": " << status;
    EXPECT_EQ(allocator.outstanding(), 0) << refused;
    if (!allocator.has_refused()) break;
  }
}

}  // namespace
}  // namespace zor::dft::test
