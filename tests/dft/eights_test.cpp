// The two-dimensional single complex backend of lengths in multiples of eight: the shapes it
// takes on AVX2 and AVX and its results at several thread counts, in place at the input's offset,
// and what a refused allocation does.
#include <gtest/gtest.h>

#include <vector>

#include "dft/backends/eights.h"
#include "dft/backends/generic.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/md_cases.h"
#include "tests/dft/refusals.h"

namespace zor::dft::test {
namespace {

// Both tests ask this first and skip when it is false. On v4 to v6 eights_of returns null, and a
// null record ends a candidate list.
bool has_backend() {
  const Variant v = zor_serv_processor_variant();
  return v == Variant::v2 || v == Variant::v3;
}

const DftBackendRecord* eights_of() {
  // The return type is written out because the two branches would otherwise deduce different
  // types. With if constexpr, eights_record is named only for the variants in the condition.
  return of_running_variant([]<Variant V>() -> const DftBackendRecord* {
    if constexpr (V == Variant::v1 || V == Variant::v2 || V == Variant::v3) {
      return &eights_record<V, float>;
    } else {
      return nullptr;
    }
  });
}

// The backend, then the generic record for what it declines.
BackendList<1> private_list() { return with_generic<float, false>(eights_of()); }

LayoutCase single(LayoutCase c) {
  c.precision = ZORE_SINGLE;
  return c;
}

// A shape and whether the eights backend has to take it; if not, the generic record behind it
// must.
struct EightsCase {
  LayoutCase layout;
  bool taken;
};

// The shapes taken have two lengths, both multiples of eight, from 8 x 8 up to 64 x 16. Each one
// declined breaks a single condition and keeps the rest, so a failure points to its cause: 16 x 12
// fails by its second length alone, 8 x 8 with a stride of 12 by the stride alone.
std::vector<EightsCase> cases() {
  return {
      {single({.name = "codelets both ways", .lengths = {8, 8}}), true},
      {single({.name = "library rows, blocks of eight", .lengths = {8, 24}}), true},
      {single({.name = "blocks of four", .lengths = {64, 16}, .in_place = false}), true},
      {single({.name = "library columns", .lengths = {40, 32}}), true},
      {single({.name = "in place at the input's offset",
               .lengths = {8, 24},
               .strides_in = {8, 24, 1}}),
       true},
      {single(strided_apart("padded rows at offsets", {16, 24}, {3, 32, 1}, {605, -40, 1})), true},
      {single({.name = "a length of 12", .lengths = {16, 12}}), false},
      {single({.name = "a length of 20", .lengths = {20, 8}}), false},
      {single({.name = "a stride of 12", .lengths = {8, 8}, .strides_in = {0, 12, 1}}), false},
      {single({.name = "scaled", .lengths = {8, 8}, .scale_forward = 0.5}), false},
      {single({.name = "two transforms", .lengths = {8, 8}, .transforms = 2}), false},
      {single({.name = "rank three", .lengths = {8, 8, 8}}), false},
      {{.name = "double precision", .lengths = {8, 8}}, false},
  };
}

// The parameter is the number of threads.
class EightsLayouts : public testing::TestWithParam<int> {};

TEST_P(EightsLayouts, TakesExactlyItsShapesAndComputesThem) {
  if (!has_backend()) GTEST_SKIP() << "no backend for multiples of eight on this variant";
  const ThreadLimit limit(GetParam());
  const BackendList<1> list = private_list();
  const DftBackendRecord* generic_z =
      &generic_complex_record<double, DftCreation::multi_dimensional>;
  // The double case needs a generic record of its own precision, as private_list holds the single
  // one. The eights record still comes first, so that it is offered the shape and has to decline
  // it.
  const DftBackendRecord* z_list[] = {eights_of(), generic_z, nullptr};
  for (const EightsCase& k : cases()) {
    SCOPED_TRACE(k.layout.name);
    const bool is_double = k.layout.precision == ZORE_DOUBLE;
    const DftBackendRecord* const* records = is_double ? z_list : list.records;
    // Both lists have the eights record at 0 and the generic one at 1, so the index alone names
    // the record expected to win.
    check_layout(k.layout, {k.taken ? records[0] : records[1], records});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, EightsLayouts, testing::Values(1, 3, 8));

// Each allocation of commit and compute refused in turn, on several threads: a status, no hang
// and nothing left behind.
TEST(EightsBackend, SurvivesAnyRefusedAllocation) {
  if (!has_backend()) GTEST_SKIP() << "no backend for multiples of eight on this variant";
  // No generic record follows, so no other backend can step in when a refusal makes this one fail.
  const DftBackendRecord* alone[] = {eights_of(), nullptr};
  for (const int threads : {1, 3, 8}) {
    const ThreadLimit limit(threads);
    expect_survives_every_refusal([&](RefusalRun& run) {
      const int lengths[2] = {512, 40};
      run.step(ZoreCreateDescriptor_s_md(&run.handle, ZORE_COMPLEX, 2, lengths));
      // Creation itself may be refused, and the next line reaches through the handle.
      if (!run.ok()) return;
      // The candidates are replaced before commit, with a list that outlives the lambda.
      dft_of(run.handle)->candidates = alone;
      run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
      run.step(ZoreCommitDescriptor(run.handle));
      std::vector<float> in(2 * 512 * 40, 0.5f), out(2 * 512 * 40);
      run.step(ZoreComputeForward(run.handle, in.data(), out.data()));
      // Each input value is 0.5 + 0.5i, so the real part of output 0 is the plain sum over 512 x
      // 40 points, 10240, which a float holds exactly. It is checked only when each step
      // succeeded.
      if (run.ok()) EXPECT_EQ(out[0], 0.5f * 512 * 40) << run.refused;
    });
  }
}

}  // namespace
}  // namespace zor::dft::test
