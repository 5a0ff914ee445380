// The single complex plan-node engine behind the SSE4.2 commit: which dimensions keep a plan set,
// the strided batch handing adjacent vectors to it, whole transforms of two and three dimensions
// that it serves at one and eight threads against the long double reference, and every
// allocation refused in turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dft/cores/node_plan_link.h"
#include "dft/cores/strided_batch.h"
#include "dft/engine/single_engine.h"
#include "include/zor_dft.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/refusals.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

using zor::test::Signal;

bool on_sse42() { return zor_serv_processor_variant() == Variant::v4; }

// A single complex descriptor, fastest length last as the caller gives them.
struct Transform {
  ZoreDescriptorHandle handle = nullptr;

  explicit Transform(std::vector<int> lengths, int transforms = 1, bool in_place = true) {
    EXPECT_EQ(ZoreCreateDescriptor_s_md(&handle, ZORE_COMPLEX, static_cast<int>(lengths.size()),
                                        lengths.data()),
              0);
    if (!in_place) EXPECT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    if (transforms > 1) {
      int points = 1;
      for (const int n : lengths) points *= n;
      EXPECT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, transforms), 0);
      EXPECT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, points), 0);
      EXPECT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, points), 0);
    }
  }
  ~Transform() { ZoreFreeDescriptor(&handle); }

  // Dimension i from the fastest.
  DftDescriptor* dimension(int i) const {
    DftDescriptor* s = dft_of(handle);
    while (s && i-- > 0) s = s->next;
    return s;
  }
  const DftNodePlanSet* plans(int i) const {
    const DftDescriptor* s = dimension(i);
    return s && s->owner == &zor_dft_planset_owner_c ? static_cast<const DftNodePlanSet*>(s->plan)
                                                     : nullptr;
  }
};

int plan_count(const DftNodePlanSet& set) {
  int count = 0;
  while (count < dft_node_plans && set.forward[count] && set.backward[count]) ++count;
  return count;
}

TEST(SingleEngineCommit, KeepsPlanSetsForTheDimensionsItSuits) {
  if (!on_sse42()) GTEST_SKIP() << "the engine serves SSE4.2 alone";
  const ThreadLimit limit(1);
  {
    // Plans for 1 to 16 columns, the stride of the second dimension, and 4096 / 100 at once.
    const Transform t({100, 16});
    ASSERT_EQ(ZoreCommitDescriptor(t.handle), 0);
    EXPECT_EQ(t.plans(0), nullptr);
    ASSERT_NE(t.plans(1), nullptr);
    EXPECT_EQ(t.plans(1)->batch_limit, 40);
    EXPECT_EQ(plan_count(*t.plans(1)), 5);
    std::int32_t workspace = 0;
    for (int k = 0; k < 5; ++k) {
      std::int32_t bytes = 0;
      ASSERT_EQ(zor_dft_cnode_plan_workspace(100, 1, 16, 1 << k, &bytes), dft_ok);
      workspace = std::max(workspace, bytes);
    }
    EXPECT_EQ(t.plans(1)->workspace_bytes, workspace);
  }
  for (const auto& [lengths, gets] : std::vector<std::pair<std::vector<int>, bool>>{
           {{196, 16}, false},   // left to the dimension's kernels
           {{256, 16}, false},   // a power of two
           {{257, 16}, false},   // beyond 256
           {{13, 16}, true},     // any length of small factors up to 256 but 196
           {{102, 256}, false},  // a stride of 256
           {{34, 16}, false},    // a factor of 17: the engine does not build it
           {{243, 3}, true}}) {
    const Transform t(lengths);
    ASSERT_EQ(ZoreCommitDescriptor(t.handle), 0);
    EXPECT_EQ(t.plans(1) != nullptr, gets) << lengths[0] << " x " << lengths[1];
    EXPECT_EQ(t.dimension(1)->plan != nullptr, gets);
  }
  {
    // One line of a batch in place takes the engine, one transform alone does not.
    const Transform batch({100}, 3);
    ASSERT_EQ(ZoreCommitDescriptor(batch.handle), 0);
    ASSERT_NE(batch.plans(0), nullptr);
    EXPECT_EQ(plan_count(*batch.plans(0)), 1);
    const Transform one({100});
    ASSERT_EQ(ZoreCommitDescriptor(one.handle), 0);
    EXPECT_EQ(one.plans(0), nullptr);
  }
}

// Each thread's share of the first dimension must be an even count of columns.
TEST(SingleEngineCommit, TakesEvenSharesOfThreadsOnly) {
  for (const auto [first, threads, gets] :
       {std::tuple{16, 2, true}, {16, 3, true}, {17, 2, false}, {17, 1, true}}) {
    DftDescriptor d{};
    DftDescriptor s{};
    d.working_rank = 2;
    d.transforms = 1;
    d.storage_complex = dft_interleaved;
    d.placement = dft_in_place;
    d.stride_in = d.stride_out = 1;
    d.length = first;
    d.threads = threads;
    d.next = &s;
    s.length = 100;
    s.dim_index = 1;
    s.stride_in = s.stride_out = first;
    s.release_plan = zor_dft_descriptor_release_plan;
    ASSERT_EQ(zor_dft_node_plans_attach_c(&s, &d), dft_ok);
    EXPECT_EQ(s.owner == &zor_dft_planset_owner_c, gets) << first << ", " << threads;
    if (s.owner) s.owner->decommit(s.owner, &s);
    EXPECT_EQ(s.plan, nullptr);
  }
}

// Kernels that only fail, one for each direction.
DftStatus refuse(const void*, void*, DftDescriptor*, void*) { return dft_internal_error; }
DftStatus refuse_backward(const void*, void*, DftDescriptor*, void*) { return dft_unimplemented; }

// Columns of a dimension with plans go to them when adjacent in place; any other batch goes
// through the dimension's kernel, which here only fails.
TEST(SingleEngineCommit, StridedBatchHandsAdjacentColumnsInPlaceToThePlans) {
  if (!on_sse42()) GTEST_SKIP() << "the engine serves SSE4.2 alone";
  const ThreadLimit limit(1);
  const Transform t({120, 24});
  ASSERT_EQ(ZoreCommitDescriptor(t.handle), 0);
  DftDescriptor* columns = t.dimension(1);
  ASSERT_NE(t.plans(1), nullptr);
  columns->kernel1d_fwd_c = refuse;
  std::vector<float> data = zor::test::random_values<float>(2 * 120 * 24, 5);
  auto* base = reinterpret_cast<std::byte*>(data.data());
  const std::vector<float> before = data;
  // 13 columns: plans for 8, 4 and 1 of them.
  const DftVectors adjacent{base, 24, 1};
  ASSERT_EQ(zor_dft_strided_batch<float>(adjacent, adjacent, refuse, columns, 13, 3, nullptr),
            dft_ok);
  for (int c = 0; c < 24; ++c) {
    const Signal x =
        zor::test::signal_of(before.data() + 2 * c, before.data() + 2 * c + 1, 120, 48);
    const Signal y = zor::test::signal_of(data.data() + 2 * c, data.data() + 2 * c + 1, 120, 48);
    if (c < 13) {
      EXPECT_LT(zor::test::relative_error(y, zor::test::reference_dft(x, -1)), 1e-6) << c;
    } else {
      EXPECT_EQ(x, y) << c;
    }
  }
  // Apart, out of place, or at another stride: the kernel's.
  const DftVectors apart{base, 24, 2};
  const DftVectors other{base, 12, 1};
  std::vector<float> out(data.size());
  const DftVectors elsewhere{reinterpret_cast<std::byte*>(out.data()), 24, 1};
  EXPECT_EQ(zor_dft_strided_batch<float>(apart, apart, refuse, columns, 4, 2, nullptr),
            dft_internal_error);
  EXPECT_EQ(zor_dft_strided_batch<float>(other, other, refuse, columns, 4, 2, nullptr),
            dft_internal_error);
  EXPECT_EQ(zor_dft_strided_batch<float>(adjacent, elsewhere, refuse, columns, 4, 2, nullptr),
            dft_internal_error);
}

// Shapes that the commit of each dimension takes (three dimensions only with a short one, as the
// backends of deeper arrays take the others), and the dimensions from the second on that keep
// plans at one thread and at eight, of which the commit keeps six for 120 x 144 out of place. At
// eight the shares of 200 columns are odd; of three dimensions, one whose plans take scratch keeps
// them only where the workspace of every thread stays within the array's 8 bytes an element.
struct Shape {
  std::vector<int> lengths;  // fastest last
  int transforms;
  std::vector<bool> alone;
  std::vector<bool> eight;
  bool in_place = true;
};

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> all = {{{100, 144}, 1, {true}, {true}},
                                         {{200, 200}, 1, {true}, {false}},
                                         {{65, 96}, 2, {true}, {true}},
                                         {{120, 144}, 1, {true}, {true}, false},
                                         {{6, 90, 144}, 1, {true, true}, {false, true}},
                                         {{8, 66, 112}, 1, {true, false}, {false, false}}};
  return all;
}

// Every dimension with plans made to fail in its own kernels, so that only the engine can give
// the right result.
void leave_only_the_engine(const Transform& t, int rank) {
  for (int i = 0; i < rank; ++i) {
    if (t.plans(i)) {
      t.dimension(i)->kernel1d_fwd_c = refuse;
      t.dimension(i)->kernel1d_bwd_c = refuse_backward;
    }
  }
}

class SingleEngineTransforms : public testing::TestWithParam<int> {};

TEST_P(SingleEngineTransforms, MatchTheReferenceThroughThePlansAlone) {
  if (!on_sse42()) GTEST_SKIP() << "the engine serves SSE4.2 alone";
  const ThreadLimit limit(GetParam());
  for (const Shape& shape : shapes()) {
    const int rank = static_cast<int>(shape.lengths.size());
    std::string name;
    int points = 1;
    for (const int n : shape.lengths) {
      name += (name.empty() ? "" : " x ") + std::to_string(n);
      points *= n;
    }
    SCOPED_TRACE(name + ", " + std::to_string(shape.transforms) + " transforms");
    const Transform t(shape.lengths, shape.transforms, shape.in_place);
    ASSERT_EQ(ZoreSetValue(t.handle, ZORE_BACKWARD_SCALE, 1.0 / points), 0);
    ASSERT_EQ(ZoreCommitDescriptor(t.handle), 0);
    for (int i = 1; i < rank; ++i) {
      EXPECT_EQ(t.plans(i) != nullptr, (GetParam() == 1 ? shape.alone : shape.eight)[i - 1])
          << t.dimension(i)->length;
    }
    leave_only_the_engine(t, rank);

    const std::vector<float> x =
        zor::test::random_values<float>(2 * std::size_t(points) * shape.transforms, 9);
    std::vector<float> y = x;
    std::vector<float> z = y;
    if (shape.in_place) {
      ASSERT_EQ(ZoreComputeForward(t.handle, y.data()), 0);
      z = y;
      ASSERT_EQ(ZoreComputeBackward(t.handle, z.data()), 0);
    } else {
      std::vector<float> in = x;
      ASSERT_EQ(ZoreComputeForward(t.handle, in.data(), y.data()), 0);
      in = y;
      ASSERT_EQ(ZoreComputeBackward(t.handle, in.data(), z.data()), 0);
    }
    for (int j = 0; j < shape.transforms; ++j) {
      const std::size_t at = 2 * std::size_t(points) * j;
      // The multi-dimensional reference, one dimension at a time in long double.
      Signal expected = zor::test::interleaved_signal(x.data() + at, points);
      int inner = 1;
      for (int i = rank - 1; i >= 0; --i) {
        const int n = shape.lengths[i];
        for (int outer = 0; outer < points / (n * inner); ++outer) {
          for (int r = 0; r < inner; ++r) {
            Signal line(n);
            for (int k = 0; k < n; ++k) line[k] = expected[(outer * n + k) * inner + r];
            line = zor::test::reference_dft(line, -1);
            for (int k = 0; k < n; ++k) expected[(outer * n + k) * inner + r] = line[k];
          }
        }
        inner *= n;
      }
      const double tolerance = zor::test::transform_tolerance<float>(8, points);
      EXPECT_LT(
          zor::test::relative_error(zor::test::interleaved_signal(y.data() + at, points), expected),
          tolerance);
      EXPECT_LT(zor::test::relative_error(zor::test::interleaved_signal(z.data() + at, points),
                                          zor::test::interleaved_signal(x.data() + at, points)),
                tolerance);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, SingleEngineTransforms, testing::Values(1, 8));

// Each allocation of commit and compute refused in turn: status 1 or a transform served all the
// same, and nothing left behind.
TEST(SingleEngineCommit, SurvivesAnyRefusedAllocation) {
  if (!on_sse42()) GTEST_SKIP() << "the engine serves SSE4.2 alone";
  for (const int threads : {1, 8}) {
    for (const Shape& shape : {shapes()[0], shapes()[3]}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, rank " +
                   std::to_string(shape.lengths.size()));
      const ThreadLimit limit(threads);
      int points = 1;
      for (const int n : shape.lengths) points *= n;
      expect_survives_every_refusal([&](RefusalRun& run) {
        const int rank = static_cast<int>(shape.lengths.size());
        run.step(ZoreCreateDescriptor_s_md(&run.handle, ZORE_COMPLEX, rank, shape.lengths.data()));
        run.step(ZoreCommitDescriptor(run.handle));
        std::vector<float> data(2 * std::size_t(points), 0.5f);
        run.step(ZoreComputeForward(run.handle, data.data()));
        if (run.ok()) EXPECT_NEAR(data[0], 0.5f * points, 1e-3f * points) << run.refused;
        run.step(ZoreComputeBackward(run.handle, data.data()));
        if (run.ok()) EXPECT_NEAR(data[2 * points - 2], 0.5f * points, 1e-3f * points);
      });
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
