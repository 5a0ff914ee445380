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

}  // namespace
}  // namespace zor::dft
