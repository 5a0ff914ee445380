// What the one-dimensional backends share: inner descriptors, taking and giving back a
// descriptor, the kernel thunks and the candidate lists of each variant.
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <vector>

#include "dft/backends/bluestein.h"
#include "dft/backends/generic.h"
#include "dft/backends/inner.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"
#include "service/dispatch.h"

namespace zor::dft {
namespace {

// Doubles the data, in place or not.
DftStatus doubling(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  // A null a2 means in place, so the output then goes over the input. The data is taken as complex
  // doubles whatever the descriptor says.
  auto* data = static_cast<std::complex<double>*>(a1);
  auto* out = a2 ? static_cast<std::complex<double>*>(a2) : data;
  for (int k = 0; k < d->length; ++k) out[k] = 2.0 * data[k];
  return dft_ok;
}

// The descriptor is filled by hand, without creation or commit, so the kernels can work only from
// the entries and the length set here.
TEST(DftBackends, TheThunksRunTheDescriptorsOwnEntries) {
  DftDescriptor d{};
  d.length = 8;
  d.compute_forward = d.compute_backward = doubling;
  zor_dft_backend_serve_as_kernel(&d);
  std::vector<std::complex<double>> x(8, {1, -1}), y(8);
  EXPECT_EQ(d.kernel1d_fwd_z(x.data(), y.data(), &d, nullptr), dft_ok);
  EXPECT_EQ(y[7], std::complex<double>(2, -2));
  // The first call wrote to y and left x at (1, -1), so doubling in place now gives (2, -2) and
  // not (4, -4). The data is still double, as both entries end in the same function.
  EXPECT_EQ(d.kernel1d_bwd_c(x.data(), nullptr, &d, nullptr), dft_ok);
  EXPECT_EQ(x[0], std::complex<double>(2, -2));
  EXPECT_EQ(d.work_size, 0u);
}

// A backend that takes every descriptor, with a plan that counts its releases.
int releases = 0;
// Giving back comes first because it checks the owner. When it fails, the function returns before
// it touches the plan or the count.
DftStatus counting_decommit(const DftBackendRecord* record, DftDescriptor* d) {
  if (const DftStatus status = zor_dft_backend_give_back(record, d); status != dft_ok) {
    return status;
  }
  // The plan points at the counter itself, so a release is an increment through it. Clearing the
  // pointer afterwards keeps a repeated decommit from counting twice.
  if (d->plan) ++*static_cast<int*>(d->plan);
  d->plan = nullptr;
  return dft_ok;
}
// Taking must come before the new plan is set: it releases what the last commit left, and would
// otherwise meet the new plan in its place.
DftStatus counting_commit(const DftBackendRecord* record, DftDescriptor* d) {
  zor_dft_backend_take(record, d);
  d->plan = &releases;
  zor_dft_backend_install(d, doubling, doubling);
  return dft_ok;
}
// The two records hold the same functions and differ only in address, and the address is what
// identifies an owner.
constexpr DftBackendRecord counting = {counting_commit, counting_decommit, 0};
constexpr DftBackendRecord other = {counting_commit, counting_decommit, 0};

// Commits twice with the same record, lets a record that isn't the owner try to decommit, then
// destroys the descriptor.
TEST(DftBackends, TakingReleasesTheLastPlanAndGivingBackChecksTheOwner) {
  const DftBackendRecord* const list[] = {&counting, nullptr};
  DftDescriptor* d = nullptr;
  const std::int32_t length = 8;
  ASSERT_EQ(zor_dft_descriptor_create(&d, dft_double, dft_complex, 1, &length), dft_ok);
  d->candidates = list;
  releases = 0;
  ASSERT_EQ(d->methods->commit(d), dft_ok);
  // The first commit finds no plan to release and the second releases the first one's, so the
  // count is 1.
  ASSERT_EQ(d->methods->commit(d), dft_ok);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(d->owner, &counting);
  EXPECT_EQ(d->array_count, 1);
  EXPECT_EQ(d->commit_state, dft_committed);

  // The refused decommit must leave the plan and the compute entries as they were, or the
  // descriptor would lose a commit it still owns.
  EXPECT_EQ(other.decommit(&other, d), dft_internal_error);
  EXPECT_EQ(d->plan, &releases);
  EXPECT_NE(d->compute_forward, nullptr);
  // Destroying a committed descriptor releases its plan too, which takes the count from 1 to 2.
  d->destroy(d);
  EXPECT_EQ(releases, 2);
}

TEST(DftBackends, AnInnerDescriptorIsBuiltInItsWordForOneThread) {
  struct Case {
    const char* name;
    std::int32_t placement;
    bool scaled;
  };
  DftDescriptor* parent = nullptr;
  ASSERT_EQ(zor_dft_create_1d(&parent, zor_serv_processor_variant(), dft_double, dft_complex, 64,
                              nullptr),
            dft_ok);
  // A value other than the default 1.0 shows whether the inner descriptor took its scale from the
  // parent.
  parent->user_scale_forward = 0.25;
  for (const Case c :
       {Case{"2D_C2C|1d", dft_not_in_place, false}, Case{"2D_C2C|1db", dft_in_place, true}}) {
    DftInnerShape shape;
    shape.name = c.name;
    shape.length = 16;
    // Describes the four columns of a 16 by 4 array: value j of transform t lies at 4j + t, so the
    // last one is at 4 * 15 + 3 = 63, within the parent's length of 64.
    shape.stride_in = shape.stride_out = 4;
    shape.transforms = 4;
    shape.distance_in = shape.distance_out = 1;
    shape.placement = c.placement;
    shape.scales_of = c.scaled ? parent : nullptr;
    DftDescriptor* inner = nullptr;
    ASSERT_EQ(
        zor_dft_inner_build(&inner, zor_serv_processor_variant(), dft_double, dft_complex, shape),
        dft_ok);
    ASSERT_NE(inner, nullptr);
    // memcmp compares exactly dft_name_bytes and doesn't stop at a terminator, so a name added to
    // the cases must be at least that long, its terminator included.
    EXPECT_EQ(std::memcmp(inner->name, c.name, dft_name_bytes), 0) << c.name;
    EXPECT_EQ(inner->commit_state, dft_committed);
    EXPECT_EQ(inner->threads, 1);
    EXPECT_EQ(inner->placement, c.placement);
    EXPECT_EQ(inner->user_scale_forward, c.scaled ? 0.25 : 1.0);
    EXPECT_EQ(inner->working_dims.records[0].step_in, 4);
    EXPECT_EQ(inner->transforms, 4);
    EXPECT_EQ(inner->distance_in, 1);
    // The shape names no candidates, so the build must fall back to the list of one-dimensional
    // creation.
    EXPECT_EQ(inner->candidates, zor_dft_candidates(DftCreation::one_dimensional, dft_double,
                                                    dft_complex, zor_serv_processor_variant()));
    // Release takes the address of the word and clears it, so no stale pointer is left behind.
    zor_dft_inner_release(&inner);
    EXPECT_EQ(inner, nullptr);
  }
  parent->destroy(parent);

  // A failed commit leaves the created descriptor in its word, for the caller to release.
  const DftBackendRecord* const none[] = {nullptr};
  // The list holds nothing but its terminator, so no record can take the descriptor and the commit
  // has to fail.
  DftInnerShape shape;
  shape.length = 8;
  shape.candidates = none;
  DftDescriptor* inner = nullptr;
  EXPECT_EQ(
      zor_dft_inner_build(&inner, zor_serv_processor_variant(), dft_single, dft_complex, shape),
      dft_inconsistent_configuration);
  ASSERT_NE(inner, nullptr);
  zor_dft_inner_release(&inner);
}

// Multi-dimensional creation ends with the generic record; one-dimensional creation with it and
// then Bluestein's, which takes what the generic commit could not.
TEST(DftBackends, EveryListEndsWithTheGenericRecordOfItsKind) {
  using enum Variant;
  // The variant is a run-time value but the records are templates over it, so the switch maps each
  // value to its own instantiation. The default stands for v6; a further variant would need its
  // own case.
  const auto bluestein_of = [](Variant v, bool real) -> const DftBackendRecord* {
    const auto pick = [&]<Variant V>() {
      return real ? &bluestein_real_record<V, double> : &bluestein_complex_record<V, double>;
    };
    switch (v) {
      case v1: return pick.template operator()<v1>();
      case v2: return pick.template operator()<v2>();
      case v3: return pick.template operator()<v3>();
      case v4: return pick.template operator()<v4>();
      case v5: return pick.template operator()<v5>();
      default: return pick.template operator()<v6>();
    }
  };
  // Only list entries are compared and no transform runs, so all six variants are checked whatever
  // processor the test is on.
  for (const Variant variant : {v1, v2, v3, v4, v5, v6}) {
    for (const std::int32_t domain : {dft_complex, dft_real}) {
      const bool real = domain == dft_real;
      const DftCandidateList md =
          zor_dft_candidates(DftCreation::multi_dimensional, dft_double, domain, variant);
      const DftCandidateList one =
          zor_dft_candidates(DftCreation::one_dimensional, dft_double, domain, variant);
      // The lists carry no length and end with a null pointer, so the entries are counted up to
      // it.
      int md_count = 0;
      while (md[md_count]) ++md_count;
      int one_count = 0;
      while (one[one_count]) ++one_count;
      ASSERT_GT(md_count, 0);
      // The checks below read entry one_count - 2, so a list of fewer than two must stop the test
      // here, before it reads ahead of the array.
      ASSERT_GT(one_count, 1);
      const DftBackendRecord* generic_md =
          real ? &generic_real_record<double, DftCreation::multi_dimensional>
               : &generic_complex_record<double, DftCreation::multi_dimensional>;
      const DftBackendRecord* generic_1d =
          real ? &generic_real_record<double, DftCreation::one_dimensional>
               : &generic_complex_record<double, DftCreation::one_dimensional>;
      // Records are compared by address, so an equal record of another kind or precision wouldn't
      // pass.
      EXPECT_EQ(md[md_count - 1], generic_md);
      EXPECT_EQ(one[one_count - 2], generic_1d);
      EXPECT_EQ(one[one_count - 1], bluestein_of(variant, real));
    }
  }
}

}  // namespace
}  // namespace zor::dft
