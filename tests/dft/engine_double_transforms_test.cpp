// Double complex transforms of several dimensions whose strided dimensions of 65 to 255 points the
// SSE4.2 plan-node engine serves, through the library's entry points: each dimension that it holds
// plans for, the results against a long double transform at one and eight threads, and every
// allocation refused in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "dft/engine/double_planset.h"
#include "dft/interface/allocation.h"
#include "include/zor_dft.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/refusals.h"
#include "tests/support/time_limit.h"

namespace zor::dft::test {
namespace {

using Complex = std::complex<long double>;

struct Shape {
  std::vector<int> lengths;  // slowest first
  std::vector<bool> engine;  // whether each dimension, slowest first, holds the engine's plans
};

// The unscaled transform of the whole array, one dimension after another, each point's roots
// from the exact residue of jk.
std::vector<Complex> reference(const std::vector<double>& data, const std::vector<int>& lengths,
                               int sign) {
  std::vector<Complex> x(data.size() / 2);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = {data[2 * i], data[2 * i + 1]};
  std::size_t inner = x.size();
  for (const int n : lengths) {
    inner /= n;
    std::vector<Complex> roots(n);
    for (int j = 0; j < n; ++j) {
      const long double angle = sign * 2 * std::numbers::pi_v<long double> * j / n;
      roots[j] = {std::cos(angle), std::sin(angle)};
    }
    std::vector<Complex> line(n);
    for (std::size_t outer = 0; outer < x.size(); outer += inner * n) {
      for (std::size_t i = 0; i < inner; ++i) {
        Complex* at = &x[outer + i];
        for (int k = 0; k < n; ++k) {
          Complex sum = 0;
          for (int j = 0; j < n; ++j) sum += at[j * inner] * roots[(std::int64_t{j} * k) % n];
          line[k] = sum;
        }
        for (int k = 0; k < n; ++k) at[k * inner] = line[k];
      }
    }
  }
  return x;
}

bool runs_as_sse42() { return zor_serv_processor_variant() == Variant::v4; }

std::vector<double> signal(std::size_t points) {
  std::vector<double> x(2 * points);
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = std::sin(0.61 * i + 0.2) + 0.3 * std::cos(0.07 * i);
  return x;
}

std::string name_of(const Shape& shape) {
  std::string name;
  for (const int n : shape.lengths) name += (name.empty() ? "" : " x ") + std::to_string(n);
  return name;
}

bool only_small_primes(int n) {
  for (const int p : {2, 3, 5, 7, 11, 13}) {
    while (n % p == 0) n /= p;
  }
  return n == 1;
}

// Every length that the commits offer, in both directions, through the variant's own codelets:
// one column, four columns a little apart, and 32 columns of the column composites, on data of
// either alignment class, against a long double transform of each column.
TEST(EngineCodelets, TransformEveryLengthOfTheEngine) {
  if (!runs_as_sse42()) GTEST_SKIP() << "the engine runs on SSE4.2 only";
  const DftNodeDirections& engine = v4::zor_dft_node_engine;
  for (int n = 65; n < 256; ++n) {
    if ((n & (n - 1)) == 0 || !only_small_primes(n)) continue;
    for (const int sign : {-1, 1}) {
      for (const auto [stride, batch] : {std::pair{1, 1}, {6, 4}, {40, 32}}) {
        SCOPED_TRACE(std::to_string(n) + (sign < 0 ? " forward" : " backward") + " stride " +
                     std::to_string(stride));
        DftRootNode* root = nullptr;
        ASSERT_EQ(zor_dft_node_plan_build(&root, sign < 0 ? *engine.forward : *engine.backward, n,
                                          1, stride, batch, 1),
                  dft_ok);
        std::int32_t bytes = 0;
        ASSERT_EQ(zor_dft_node_plan_workspace(n, 1, stride, batch, 1, &bytes), dft_ok);
        const DftScratch workspace(bytes);
        const std::vector<double> input = signal(std::size_t(n) * stride);
        std::vector<Complex> expected(std::size_t(n) * batch);
        for (int column = 0; column < batch; ++column) {
          std::vector<double> line(2 * n);
          for (int k = 0; k < n; ++k) {
            line[2 * k] = input[2 * (column + k * stride)];
            line[2 * k + 1] = input[2 * (column + k * stride) + 1];
          }
          const std::vector<Complex> x = reference(line, {n}, sign);
          for (int k = 0; k < n; ++k) expected[std::size_t(k) * batch + column] = x[k];
        }
        for (const bool aligned : {true, false}) {
          std::vector<double> storage(input.size() + 2);
          double* data = storage.data() + (aligned ? 0 : 1);
          if (reinterpret_cast<std::uintptr_t>(storage.data()) % 16 != 0) data += aligned ? 1 : -1;
          std::copy(input.begin(), input.end(), data);
          const DftNodeExecContext context{1, 0, workspace.get()};
          ASSERT_EQ(zor_dft_node_plan_execute(reinterpret_cast<DftZ*>(data), &context, root),
                    dft_ok);
          for (int k = 0; k < n; ++k) {
            for (int column = 0; column < batch; ++column) {
              const std::size_t at = 2 * (column + std::size_t(k) * stride);
              ASSERT_LE(std::abs(Complex{data[at], data[at + 1]} -
                                 expected[std::size_t(k) * batch + column]),
                        64 * n * 0x1p-52L)
                  << (aligned ? "aligned" : "unaligned") << " point " << k << " column " << column;
            }
          }
        }
        EXPECT_EQ(zor_dft_planset_free(root), dft_ok);
      }
    }
  }
}

class EngineTransforms : public testing::TestWithParam<int> {};

// In place and out of place, forward and backward, each against the reference within the error
// of a transform of that many points.
TEST_P(EngineTransforms, MatchALongDoubleTransform) {
  if (!runs_as_sse42()) GTEST_SKIP() << "the engine runs on SSE4.2 only";
  const ThreadLimit limit(GetParam());
  for (const Shape& shape :
       {Shape{{200, 200}, {true, false}}, Shape{{128, 128}, {false, false}},
        Shape{{81, 100}, {true, false}}, Shape{{12, 243, 8}, {false, true, false}},
        Shape{{9, 200, 4}, {false, true, false}}}) {
    SCOPED_TRACE(name_of(shape));
    std::size_t points = 1;
    for (const int n : shape.lengths) points *= n;
    const std::vector<double> input = signal(points);
    long double bound = 0;
    for (const int n : shape.lengths) bound += 8 * std::log2(static_cast<long double>(n));
    for (const bool in_place : {true, false}) {
      ZoreDescriptorHandle handle = nullptr;
      ASSERT_EQ(
          ZoreCreateDescriptor_d_md(&handle, ZORE_COMPLEX, static_cast<int>(shape.lengths.size()),
                                    shape.lengths.data()),
          0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, in_place ? ZORE_INPLACE : ZORE_NOT_INPLACE),
                0);
      ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
      // The dimensions in the descriptor's chain run fastest first.
      std::vector<bool> held;
      for (const DftDescriptor* s = dft_of(handle); s; s = s->next) {
        held.insert(held.begin(), s->owner == &zor_dft_planset_owner_z);
      }
      EXPECT_EQ(held, shape.engine);
      for (const int sign : {-1, 1}) {
        std::vector<double> data = input;
        std::vector<double> out(in_place ? 0 : data.size());
        const int status = sign < 0 ? ZoreComputeForward(handle, data.data(), out.data())
                                    : ZoreComputeBackward(handle, data.data(), out.data());
        ASSERT_EQ(status, 0);
        const std::vector<double>& got = in_place ? data : out;
        const std::vector<Complex> expected = reference(input, shape.lengths, sign);
        long double scale = 0;
        for (const Complex& e : expected) scale = std::max(scale, std::abs(e));
        for (std::size_t i = 0; i < points; ++i) {
          const Complex value{got[2 * i], got[2 * i + 1]};
          ASSERT_LE(std::abs(value - expected[i]), bound * 0x1p-52L * scale)
              << (sign < 0 ? "forward" : "backward") << (in_place ? " in place" : "") << " at "
              << i;
        }
      }
      ZoreFreeDescriptor(&handle);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, EngineTransforms, testing::Values(1, 8));

// Each allocation of commit and compute refused in turn: the commit serves the dimension without
// the engine or fails with 1, and what does compute gives the transform's values.
TEST(EngineTransforms, SurviveAnyRefusedAllocation) {
  if (!runs_as_sse42()) GTEST_SKIP() << "the engine runs on SSE4.2 only";
  const int lengths[2] = {200, 100};
  const std::vector<double> input = signal(20000);
  const std::vector<Complex> expected = reference(input, {200, 100}, -1);
  for (const int threads : {1, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const zor::test::TimeLimit time_limit(300, "refusals at " + std::to_string(threads));
    const ThreadLimit limit(threads);
    expect_survives_every_refusal([&](RefusalRun& run) {
      run.step(ZoreCreateDescriptor_d_md(&run.handle, ZORE_COMPLEX, 2, lengths));
      run.step(ZoreCommitDescriptor(run.handle));
      std::vector<double> data = input;
      run.step(ZoreComputeForward(run.handle, data.data()));
      if (!run.ok()) return;
      for (std::size_t i = 0; i < expected.size(); i += 97) {
        ASSERT_LE(std::abs(Complex{data[2 * i], data[2 * i + 1]} - expected[i]), 1e-9)
            << run.refused << " at " << i;
      }
      run.step(ZoreComputeBackward(run.handle, data.data()));
      if (run.ok()) EXPECT_NEAR(data[2 * 777], 20000 * input[2 * 777], 1e-8) << run.refused;
    });
  }
}

}  // namespace
}  // namespace zor::dft::test
