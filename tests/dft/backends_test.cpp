// What the one-dimensional backends share: inner descriptors, taking and giving back a
// descriptor, the kernel thunks and the candidate lists of each variant.
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <vector>

#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"
#include "service/dispatch.h"

namespace zor::dft {
namespace {

// Doubles the data, in place or not.
DftStatus doubling(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  auto* data = static_cast<std::complex<double>*>(a1);
  auto* out = a2 ? static_cast<std::complex<double>*>(a2) : data;
  for (int k = 0; k < d->length; ++k) out[k] = 2.0 * data[k];
  return dft_ok;
}

TEST(DftBackends, TheThunksRunTheDescriptorsOwnEntries) {
  DftDescriptor d{};
  d.length = 8;
  d.compute_forward = d.compute_backward = doubling;
  zor_dft_backend_serve_as_kernel(&d);
  std::vector<std::complex<double>> x(8, {1, -1}), y(8);
  EXPECT_EQ(d.kernel1d_fwd_z(x.data(), y.data(), &d, nullptr), dft_ok);
  EXPECT_EQ(y[7], std::complex<double>(2, -2));
  EXPECT_EQ(d.kernel1d_bwd_c(x.data(), nullptr, &d, nullptr), dft_ok);
  EXPECT_EQ(x[0], std::complex<double>(2, -2));
  EXPECT_EQ(d.work_size, 0u);
}

// A backend that takes every descriptor, with a plan that counts its releases.
int releases = 0;
DftStatus counting_decommit(const DftBackendRecord* record, DftDescriptor* d) {
  if (const DftStatus status = zor_dft_backend_give_back(record, d); status != dft_ok) {
    return status;
  }
  if (d->plan) ++*static_cast<int*>(d->plan);
  d->plan = nullptr;
  return dft_ok;
}
DftStatus counting_commit(const DftBackendRecord* record, DftDescriptor* d) {
  zor_dft_backend_take(record, d);
  d->plan = &releases;
  zor_dft_backend_install(d, doubling, doubling);
  return dft_ok;
}
constexpr DftBackendRecord counting = {counting_commit, counting_decommit, 0};
constexpr DftBackendRecord other = {counting_commit, counting_decommit, 0};

TEST(DftBackends, TakingReleasesTheLastPlanAndGivingBackChecksTheOwner) {
  const DftBackendRecord* const list[] = {&counting, nullptr};
  DftDescriptor* d = nullptr;
  const std::int32_t length = 8;
  ASSERT_EQ(zor_dft_descriptor_create(&d, dft_double, dft_complex, 1, &length), dft_ok);
  d->candidates = list;
  releases = 0;
  ASSERT_EQ(d->methods->commit(d), dft_ok);
  ASSERT_EQ(d->methods->commit(d), dft_ok);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(d->owner, &counting);
  EXPECT_EQ(d->array_count, 1);
  EXPECT_EQ(d->commit_state, dft_committed);

  EXPECT_EQ(other.decommit(&other, d), dft_internal_error);
  EXPECT_EQ(d->plan, &releases);
  EXPECT_NE(d->compute_forward, nullptr);
  d->destroy(d);
  EXPECT_EQ(releases, 2);
}

}  // namespace
}  // namespace zor::dft
