// The four-step plan of long one-dimensional complex transforms: its split, its twiddles, and the
// threaded and serial computes in every layout that it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dft/backends/four_step.h"
#include "dft/backends/generic.h"
#include "dft/backends/inner.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

TEST(FourStepSplit, ChoosesTheFactorsOfEachLength) {
  const struct {
    int n;
    int factor;
  } cases[] = {{3000, 50},      {6000, 50}, {6144, 48}, {15015, 65},
               {1000000, 1000}, {20014, 2}, {10007, 1}, {1, 1}};
  for (const auto& c : cases) EXPECT_EQ(zor_dft_fourstep_factor(c.n), c.factor) << c.n;
  EXPECT_EQ(zor_dft_fourstep_isqrt(3000), 55);
  EXPECT_EQ(zor_dft_fourstep_isqrt(4096), 64);
}

TEST(FourStepTwiddles, ReduceTheirArgumentsExactly) {
  for (const double x : {0.0, -0.5, -1.0, -1.5, -0.25, -1.75, -0.125, -1.9999999}) {
    double s = 0;
    double c = 0;
    zor_dft_sincospi(x, &s, &c);
    const long double angle = 3.14159265358979323846264338327950288L * x;
    EXPECT_NEAR(s, std::sin(angle), 1e-16) << x;
    EXPECT_NEAR(c, std::cos(angle), 1e-16) << x;
  }
  // A zero sine has the sign of x, a zero cosine is +0.
  struct Zero {
    double x;
    bool sine_negative;
  };
  for (const Zero z : {Zero{0.0, false}, Zero{-0.0, true}, Zero{-1.0, true}, Zero{-2.0, true}}) {
    double s = 1;
    double c = 0;
    zor_dft_sincospi(z.x, &s, &c);
    EXPECT_EQ(s, 0.0) << z.x;
    EXPECT_EQ(std::signbit(s), z.sine_negative) << z.x;
  }
  for (const double x : {-0.5, -1.5}) {
    double s = 0;
    double c = 1;
    zor_dft_sincospi(x, &s, &c);
    EXPECT_EQ(c, 0.0) << x;
    EXPECT_FALSE(std::signbit(c)) << x;
  }
}

// The threaded plan is the generic backend's, and the shorter lengths would go to the primitives
// library's backend before it: the generic record alone is offered the shapes.
template <class T>
constinit const DftBackendRecord* const generic_only[] = {
    &generic_complex_record<T, DftCreation::one_dimensional>, nullptr};

ZoreDescriptorHandle committed(int n, int precision, bool avoid, bool in_place) {
  ZoreDescriptorHandle handle = nullptr;
  EXPECT_EQ((precision == ZORE_DOUBLE ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(
                &handle, ZORE_COMPLEX, n),
            0);
  dft_of(handle)->candidates =
      precision == ZORE_DOUBLE ? generic_only<double> : generic_only<float>;
  if (avoid) EXPECT_EQ(ZoreSetValue(handle, ZORE_WORKSPACE, ZORE_AVOID), 0);
  if (!in_place) EXPECT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  EXPECT_EQ(ZoreCommitDescriptor(handle), 0);
  return handle;
}

TEST(FourStepPlan, HoldsTheSplitAndPaddedRows) {
  const ThreadLimit limit(3);
  const struct {
    int n;
    int precision;
    std::uint32_t n1, n2, ld1, ld2;
  } cases[] = {{2048, ZORE_DOUBLE, 32, 64, 36, 68},
               {2048, ZORE_SINGLE, 32, 64, 40, 72},
               {3000, ZORE_DOUBLE, 50, 60, 52, 60 | 4},
               {4096, ZORE_DOUBLE, 64, 64, 68, 68}};
  for (const auto& c : cases) {
    ZoreDescriptorHandle handle = committed(c.n, c.precision, false, true);
    const auto* plan = static_cast<const DftFourStepPlan*>(dft_of(handle)->fourstep_plan);
    ASSERT_NE(plan, nullptr) << c.n;
    EXPECT_EQ(plan->n1, c.n1);
    EXPECT_EQ(plan->n2, c.n2);
    EXPECT_EQ(plan->ld1, c.ld1);
    EXPECT_EQ(plan->ld2, c.ld2);
    EXPECT_EQ(plan->inner1 == plan->inner2, c.n1 == c.n2);
    EXPECT_NE(plan->work, nullptr);
    // E(0) is cos and sin of pi x at x = -0: 1 and -0, and the mirrored entries copy it.
    const auto e0 = [&]<class T>(T) {
      const T* table = static_cast<const T*>(plan->twiddles);
      const int pad = twiddle_pad<T>;
      EXPECT_EQ(table[2 * pad], T(1));
      EXPECT_TRUE(std::signbit(table[2 * pad + 1])) << c.n;
      EXPECT_EQ(std::memcmp(table + 2 * (pad - 1), table + 2 * (pad + 1), 2 * sizeof(T)), 0);
    };
    if (c.precision == ZORE_DOUBLE) {
      e0(0.0);
    } else {
      e0(0.0f);
    }
    ZoreFreeDescriptor(&handle);
  }
}

// An inner descriptor serves the plan whichever backend took it, as long as it runs on one thread
// and fills its kernel slots: one taken by a backend of its own, as the factor-table backend will
// take rows of 256 and 1024 points, serves; one without kernels or on a team does not.
DftStatus leaves_alone(DftDescriptor*, void*, void*, void*, void*, int) { return dft_ok; }
DftStatus taking_commit(const DftBackendRecord* record, DftDescriptor* d) {
  zor_dft_backend_take(record, d);
  zor_dft_backend_install(d, leaves_alone, leaves_alone);
  zor_dft_backend_serve_as_kernel(d);
  return dft_ok;
}
DftStatus taking_decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_give_back(record, d);
}
constexpr DftBackendRecord taking = {taking_commit, taking_decommit, 0};

TEST(FourStepPlan, TakesAnyInnerDescriptorThatRunsOnOneThreadWithItsKernels) {
  const DftBackendRecord* const list[] = {&taking, nullptr};
  for (const bool single : {false, true}) {
    DftDescriptor* inner = nullptr;
    DftInnerShape shape;
    shape.length = 256;
    shape.flags = dft_flag_four_step_inner;
    shape.candidates = list;
    ASSERT_EQ(zor_dft_inner_build(&inner, zor_serv_processor_variant(),
                                  single ? dft_single : dft_double, dft_complex, shape),
              dft_ok);
    EXPECT_EQ(inner->accepted, &taking);
    const std::size_t part = single ? 4 : 8;
    EXPECT_TRUE(zor_dft_fourstep_inner_serves(inner, part));
    inner->threads = 2;
    EXPECT_FALSE(zor_dft_fourstep_inner_serves(inner, part));
    inner->threads = 1;
    (single ? inner->kernel1d_bwd_c : inner->kernel1d_bwd_z) = nullptr;
    EXPECT_FALSE(zor_dft_fourstep_inner_serves(inner, part));
    zor_dft_inner_release(&inner);
  }
}

TEST(FourStepPlan, IsNotMadeWithoutATeamOrASplit) {
  {
    const ThreadLimit limit(1);
    ZoreDescriptorHandle handle = committed(4096, ZORE_DOUBLE, false, true);
    EXPECT_EQ(dft_of(handle)->fourstep_plan, nullptr);
    ZoreFreeDescriptor(&handle);
  }
  const ThreadLimit limit(4);
  ZoreDescriptorHandle handle = committed(10007, ZORE_DOUBLE, false, true);
  EXPECT_EQ(dft_of(handle)->fourstep_plan, nullptr);
  EXPECT_EQ(dft_of(handle)->fourstep_fwd_z, nullptr);
  ZoreFreeDescriptor(&handle);
  // Callers that compute from several threads of their own get no team, and so no plan.
  handle = committed(4096, ZORE_DOUBLE, false, true);
  ASSERT_NE(dft_of(handle)->fourstep_plan, nullptr);
  ASSERT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_USER_THREADS, 2), 0);
  ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
  EXPECT_EQ(dft_of(handle)->fourstep_plan, nullptr);
  EXPECT_EQ(dft_of(handle)->fourstep_fwd_z, nullptr);
  ZoreFreeDescriptor(&handle);
}

// The forward and the backward transform of one input, each from a fresh copy of it.
template <class T>
struct BothWays {
  int forward, backward;
  std::vector<T> spectrum, data;
};

template <class T>
BothWays<T> both_ways(ZoreDescriptorHandle handle, const std::vector<T>& input, bool in_place) {
  BothWays<T> result{0, 0, input, input};
  std::vector<T> output(input.size());
  for (const bool forward : {true, false}) {
    std::vector<T>& x = forward ? result.spectrum : result.data;
    const auto compute = forward ? ZoreComputeForward : ZoreComputeBackward;
    (forward ? result.forward : result.backward) =
        in_place ? compute(handle, x.data()) : compute(handle, x.data(), output.data());
    if (!in_place) x = output;
  }
  return result;
}

// In the Euclidean norm, on arrays of interleaved pairs.
template <class T>
double relative_difference(const std::vector<T>& actual, const std::vector<T>& expected) {
  return zor::test::relative_error(
      zor::test::interleaved_signal(actual.data(), actual.size() / 2),
      zor::test::interleaved_signal(expected.data(), expected.size() / 2));
}

// One shape, committed with each of its requests for memory refused in turn and computed both
// ways, against the same shape committed with all its memory.
struct RefusedShape {
  int n;
  bool one_dimensional;
  bool in_place;
  bool avoid_workspace = false;
};

template <class T>
void expect_whole_or_absent(const RefusedShape& shape) {
  constexpr int precision = sizeof(T) == 8 ? ZORE_DOUBLE : ZORE_SINGLE;
  SCOPED_TRACE(std::to_string(shape.n) + (sizeof(T) == 8 ? " double" : " single") +
               (shape.one_dimensional ? ", one-dimensional" : "") +
               (shape.in_place ? ", in place" : "") +
               (shape.avoid_workspace ? ", no workspace" : ""));
  const auto committed = [&](int refused, int* requests) {
    ZoreDescriptorHandle handle = nullptr;
    const auto create_1d =
        precision == ZORE_DOUBLE ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d;
    EXPECT_EQ(shape.one_dimensional
                  ? create_1d(&handle, ZORE_COMPLEX, shape.n)
                  : ZoreCreateDescriptor(&handle, precision, ZORE_COMPLEX, 1, shape.n),
              0);
    if (!shape.in_place) EXPECT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    if (shape.avoid_workspace) EXPECT_EQ(ZoreSetValue(handle, ZORE_WORKSPACE, ZORE_AVOID), 0);
    const zor::test::FailingAllocator allocator(refused);
    const int status = ZoreCommitDescriptor(handle);
    if (requests) *requests = allocator.requests();
    if (status != 0) {
      EXPECT_EQ(status, 1) << refused;
      ZoreFreeDescriptor(&handle);
    }
    return handle;
  };
  int requests = 0;
  ZoreDescriptorHandle handle = committed(zor::test::FailingAllocator::never, &requests);
  ASSERT_NE(handle, nullptr);
  const std::vector<T> input = zor::test::random_values<T>(2 * std::size_t(shape.n), shape.n);
  const BothWays<T> expected = both_ways<T>(handle, input, shape.in_place);
  ZoreFreeDescriptor(&handle);
  ASSERT_EQ(expected.forward, 0);
  ASSERT_EQ(expected.backward, 0);
  // Two sound transforms of the same data lie within the sum of their errors.
  const double tolerance = 2 * zor::test::transform_tolerance<T>(16, shape.n);
  for (int refused = 0; refused < requests; ++refused) {
    handle = committed(refused, nullptr);
    if (!handle) continue;
    // Without its plan the descriptor keeps nothing of the attempt.
    const DftDescriptor* d = dft_of(handle);
    if (!d->fourstep_plan) {
      EXPECT_EQ(d->fourstep_release, nullptr) << refused;
      EXPECT_EQ(sizeof(T) == 8 ? d->fourstep_fwd_z : d->fourstep_fwd_c, nullptr) << refused;
    }
    const BothWays<T> actual = both_ways<T>(handle, input, shape.in_place);
    ZoreFreeDescriptor(&handle);
    EXPECT_EQ(actual.forward, 0) << refused;
    EXPECT_EQ(actual.backward, 0) << refused;
    EXPECT_LE(relative_difference(actual.spectrum, expected.spectrum), tolerance) << refused;
    EXPECT_LE(relative_difference(actual.data, expected.data), tolerance) << refused;
  }
}

// An inner transform whose commit could not have its memory may be taken by a backend that fills
// no kernels, and the plan must then not be made on the kernels that the failed commit left: the
// descriptor commits as if the plan had never been tried, or reports the memory it lacked. The
// threaded plan, on a team, at lengths whose inner transforms are no powers of two and at one that
// is, each creator in one placement and the other in the other.
TEST(FourStepRefusals, LeaveTheThreadedPlanWholeOrAbsent) {
  const ThreadLimit limit(4);
  for (const int n : {3000, 3640, 5040, 6006, 8100, 10000, 100000, 4096}) {
    for (const bool one_dimensional : {false, true}) {
      expect_whole_or_absent<double>({n, one_dimensional, one_dimensional});
      expect_whole_or_absent<float>({n, one_dimensional, !one_dimensional});
    }
  }
}

// The serial plan, which a long dimension without workspace takes on one thread, the same way.
TEST(FourStepRefusals, LeaveTheSerialPlanWholeOrAbsent) {
  const ThreadLimit limit(1);
  constexpr int n = 3 * 65536;
  expect_whole_or_absent<double>({n, false, true, true});
  expect_whole_or_absent<float>({n, true, false, true});
}

// A model of the column pass's twiddle multiply, one element at a time, with each variant's
// grouping of the products: the wide members form the twiddle first in whole tiles of 4 rows and
// as many columns as half a 256-bit vector holds; the narrow single members group the rows below
// the last whole block of 4 differently in a short last batch of 2 or 4 columns; AVX-512 forms the
// twiddle first in every row of a whole batch, conjugating the forward one backward.
template <class T>
struct TwiddleModel {
  using C = std::complex<T>;
  bool fuses;

  C mul(C a, C b) const {  // a * b; on a fusing variant the first product of each part is fused
    const T re_cross = a.imag() * b.imag();
    const T im_cross = a.real() * b.imag();
    if (fuses)
      return {std::fma(a.real(), b.real(), -re_cross), std::fma(a.imag(), b.real(), im_cross)};
    return {a.real() * b.real() - re_cross, a.imag() * b.real() + im_cross};
  }
  C mul_conj(C a, C b) const { return mul(a, std::conj(b)); }
};

enum class Grouping { factor_first, in_turn, leftover, conjugated_factor };

template <class T>
void check_column_pass(int n, bool avoid, bool in_place) {
  using C = std::complex<T>;
  const ThreadLimit limit(2);
  ZoreDescriptorHandle handle =
      committed(n, sizeof(T) == 8 ? ZORE_DOUBLE : ZORE_SINGLE, avoid, in_place);
  DftDescriptor* d = dft_of(handle);
  auto* plan = static_cast<DftFourStepPlan*>(d->fourstep_plan);
  ASSERT_NE(plan, nullptr) << n;
  const std::ptrdiff_t n1 = plan->n1, n2 = plan->n2, ld2 = plan->ld2;
  const Variant variant = zor_serv_processor_variant();
  const bool wide = variant == Variant::v1 || variant == Variant::v2;
  const int batch = (wide ? 4 : 8) * (sizeof(T) == 4 ? 2 : 1);
  const int tile_columns = 32 / 2 / static_cast<int>(sizeof(T));
  const TwiddleModel<T> model{wide};
  const C* e = reinterpret_cast<const C*>(plan->twiddles) + twiddle_pad<T>;
  // The kernel leaves the columns alone. In the work-area path it fails twice: the pass goes on
  // and keeps the first failure.
  static int calls;
  static bool failing;
  failing = !avoid;
  DftKernel1D* identity = [](const void*, void*, DftDescriptor*, void*) {
    ++calls;
    if (!failing) return dft_ok;
    return calls == 2 ? dft_invalid_configuration : calls == 4 ? dft_internal_error : dft_ok;
  };
  std::vector<C> input(n), output(avoid ? n : n1 * ld2);
  for (int k = 0; k < n; ++k) input[k] = {T(std::cos(0.3 * k)), T(std::sin(0.7 * k + 1))};
  const std::ptrdiff_t first = 2 * batch;
  for (const int direction : {1, -1}) {
    const bool forward = direction == 1;
    for (std::ptrdiff_t count :
         {std::ptrdiff_t{1}, std::ptrdiff_t{batch + 2}, std::ptrdiff_t{batch + 4}, n2 - first}) {
      std::vector<C> data = input;
      calls = 0;
      const C* source = in_place && avoid ? data.data() + first * n1 : data.data() + first;
      C* destination = !avoid     ? output.data() + first
                       : in_place ? nullptr
                                  : output.data() + first * n1;
      const DftStatus status = four_step_kernels<T>->step1(
          d, plan, reinterpret_cast<const T*>(source), reinterpret_cast<T*>(destination), identity,
          count, nullptr, first, direction);
      EXPECT_EQ(status, count < 2 || avoid ? dft_ok : dft_invalid_configuration) << n;
      for (std::ptrdiff_t j = 0; j < count; ++j) {
        const std::ptrdiff_t k = std::min<std::ptrdiff_t>(batch, count - j / batch * batch);
        const std::ptrdiff_t jj = j % batch;
        const std::ptrdiff_t c = first + j;
        for (std::ptrdiff_t r = 0; r < n1; ++r) {
          Grouping grouping = Grouping::in_turn;
          if (avoid) {
            grouping = Grouping::factor_first;
          } else if (variant == Variant::v1 && k == batch) {
            grouping = sizeof(T) == 4 && n1 % 8 != 0 ? Grouping::factor_first
                                                     : Grouping::conjugated_factor;
          } else if (wide && r < n1 / 4 * 4 && jj < k / tile_columns * tile_columns) {
            grouping = Grouping::factor_first;
          } else if (!wide && sizeof(T) == 4 && (k == 2 || k == 4) && r >= n1 / 4 * 4) {
            grouping = Grouping::leftover;
          }
          const C v = in_place && avoid ? input[c * n1 + r] : input[r * n2 + c];
          const C s = e[c + r];
          const C dd = e[std::abs(c - r)];
          C expected;
          if (grouping == Grouping::factor_first) {
            expected = model.mul(v, forward ? model.mul_conj(s, dd) : model.mul_conj(dd, s));
          } else if (grouping == Grouping::conjugated_factor) {
            const C w = model.mul_conj(s, dd);
            expected = model.mul(v, forward ? w : std::conj(w));
          } else if (grouping == Grouping::in_turn) {
            expected =
                forward ? model.mul_conj(model.mul(v, s), dd) : model.mul_conj(model.mul(v, dd), s);
          } else {
            expected =
                forward ? model.mul(model.mul_conj(v, dd), s) : model.mul(v, model.mul_conj(dd, s));
          }
          const C actual = !avoid     ? output[r * ld2 + c]
                           : in_place ? data[c * n1 + r]
                                      : output[c * n1 + r];
          ASSERT_EQ(actual, expected) << n << " count " << count << " row " << r << " column " << c
                                      << " direction " << direction;
        }
      }
    }
  }
  ZoreFreeDescriptor(&handle);
}

TEST(FourStepColumnPass, RoundsEachElementAsItsPathDoes) {
  for (const int n : {3000, 4096, 15015}) {
    for (const auto& [avoid, in_place] : {std::pair{false, false}, {true, false}, {true, true}}) {
      check_column_pass<double>(n, avoid, in_place);
      check_column_pass<float>(n, avoid, in_place);
    }
  }
}

// Square, oblong and odd composite lengths, and twice a prime; in place and not; with and without
// the work area.
std::vector<LayoutCase> four_step_cases() {
  std::vector<LayoutCase> cases;
  for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
    for (const int n : {4096, 2048, 3000, 15015, 2062}) {
      for (const bool in_place : {true, false}) {
        for (const bool avoid : {false, true}) {
          cases.push_back({.name = std::to_string(n),
                           .lengths = {n},
                           .precision = precision,
                           .in_place = in_place,
                           .one_dimensional = n % 2 == 0,
                           .scale_forward = n == 3000 ? 0.5 : 1,
                           .scale_backward = 1.0 / n,
                           .avoid_workspace = avoid});
        }
      }
    }
  }
  return cases;
}

class FourStepLayouts : public testing::TestWithParam<int> {};

TEST_P(FourStepLayouts, AgreeWithTheReference) {
  const ThreadLimit limit(GetParam());
  for (const LayoutCase& c : four_step_cases()) check_layout(c);
}

INSTANTIATE_TEST_SUITE_P(Threads, FourStepLayouts, testing::Values(2, 3, 8));

// Without a work area, long lengths take the serial plan as the kernels of their dimension.
TEST(FourStepSerial, ComputesLongLengthsWithoutAWorkArea) {
  const ThreadLimit limit(1);
  for (const int n : {65536, 3 * 65536, 78125}) {
    ZoreDescriptorHandle handle = committed(n, ZORE_DOUBLE, true, true);
    EXPECT_NE(dft_of(handle)->fourstep_plan, nullptr) << n;
    EXPECT_TRUE(dft_of(handle)->flags & dft_flag_serial_four_step) << n;
    ZoreFreeDescriptor(&handle);
    for (const bool in_place : {true, false}) {
      check_layout({.name = "serial " + std::to_string(n),
                    .lengths = {n},
                    .in_place = in_place,
                    .scale_backward = 1.0 / n,
                    .avoid_workspace = true});
    }
  }
  check_layout({.name = "serial single",
                .lengths = {65536},
                .precision = ZORE_SINGLE,
                .in_place = false,
                .avoid_workspace = true});
}

// A plan whose work area could not be had computes in a buffer of its own, and leaves the area
// free for none.
TEST(FourStepWorkArea, FallsBackWhenThePlanHasNone) {
  const ThreadLimit limit(3);
  constexpr int n = 2048;
  ZoreDescriptorHandle handle = committed(n, ZORE_DOUBLE, false, false);
  auto* plan = static_cast<DftFourStepPlan*>(dft_of(handle)->fourstep_plan);
  ASSERT_NE(plan, nullptr);
  zor_dft_free(plan->work);
  plan->work = nullptr;
  std::vector<std::complex<double>> input(n), output(n);
  for (int k = 0; k < n; ++k) input[k] = {std::cos(0.3 * k), std::sin(0.7 * k * k)};
  const zor::test::Signal expected =
      zor::test::reference_dft(zor::test::Signal(input.begin(), input.end()), -1);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(ZoreComputeForward(handle, input.data(), output.data()), 0);
    EXPECT_LT(zor::test::relative_error(zor::test::Signal(output.begin(), output.end()), expected),
              1e-13);
    EXPECT_EQ(plan->work_busy, 0);
  }
  ZoreFreeDescriptor(&handle);
}

// Several user threads share one descriptor: one of them has the plan's work area, the others
// buffers of their own, and every result is right.
TEST(FourStepConcurrency, SharesTheWorkAreaBetweenUserThreads) {
  const ThreadLimit limit(2);
  constexpr int n = 8192;
  ZoreDescriptorHandle handle = committed(n, ZORE_DOUBLE, false, false);
  ASSERT_NE(dft_of(handle)->fourstep_plan, nullptr);
  std::vector<std::complex<double>> input(n);
  for (int k = 0; k < n; ++k) input[k] = {std::cos(0.37 * k * k), std::sin(0.11 * k)};
  zor::test::Signal signal(input.begin(), input.end());
  const zor::test::Signal expected = zor::test::reference_dft(signal, -1);
  std::vector<std::thread> threads;
  std::vector<double> errors(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      const ThreadLimit own(2);
      std::vector<std::complex<double>> output(n);
      double worst = 0;
      for (int round = 0; round < 3; ++round) {
        if (ZoreComputeForward(handle, input.data(), output.data()) != 0) worst = 1;
        zor::test::Signal actual(output.begin(), output.end());
        worst = std::max(worst, zor::test::relative_error(actual, expected));
      }
      errors[t] = worst;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const double error : errors) EXPECT_LT(error, 1e-13);
  EXPECT_EQ(static_cast<const DftFourStepPlan*>(dft_of(handle)->fourstep_plan)->work_busy, 0);
  ZoreFreeDescriptor(&handle);
}

}  // namespace
}  // namespace zor::dft::test
