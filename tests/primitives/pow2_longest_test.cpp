// The longest orders of the power-of-two records, by analytic signals: two levels of the
// large-order plan on every variant, in place, within a few GiB; and fills past 2^31 reals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "primitives/kernels.h"
#include "primitives/pow2/bands.h"
#include "primitives/pow2/fft_spec.h"
#include "primitives/vector.h"
#include "service/dispatch.h"
#include "tests/primitives/pow2_tone.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace primitives;

template <class T>
class Pow2Longest : public testing::Test {};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2Longest, Precisions);

TYPED_TEST(Pow2Longest, OrdersTransformATone) {
  using T = TypeParam;
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  const VrxFftRoutines<T>& fft = *kernels.fft;
  for (const bool real : {false, true}) {
    const VrxPow2Bands bands = vrx_pow2_bands(zor_serv_processor_variant(), sizeof(T) == 4);
    const int order =
        std::min(real ? bands.limit_real : bands.limit_complex, kernels.pow2_order_limit);
    SCOPED_TRACE(testing::Message() << (real ? "real order " : "complex order ") << order);
    const Tone<T> tone(order, real);
    std::vector<T> x = tone.values();
    const auto storage = static_cast<int>(real ? VrxStorage::real : VrxStorage::complex);
    VrxSizeQuery sizes{};
    ASSERT_EQ(fft.get_size[storage](order, scale_none, 0, &sizes.spec_bytes, &sizes.init_bytes,
                                    &sizes.work_bytes),
              VrxStatus::ok);
    std::vector<std::byte> memory(sizes.spec_bytes), init(sizes.init_bytes);
    void* spec = nullptr;
    ASSERT_EQ(fft.init[storage](&spec, order, scale_none, 0, memory.data(), init.data()),
              VrxStatus::ok);
    init = {};
    ASSERT_EQ((real ? fft.fwd_r2c_perm : fft.fwd_c2c)(x.data(), x.data(), spec, nullptr),
              VrxStatus::ok);
    EXPECT_LT(tone.error(x), transform_tolerance<T>(2, tone.n));
  }
}

// 2^30 complex values are 2^31 reals, whose count does not fit 32 bits. A fill that large takes
// no kernel of a variant, so it runs on one.
TEST(LongestVectors, ZeroMoreThan2To31Reals) {
  if constexpr (sizeof(void*) < 8) GTEST_SKIP() << "8 GiB do not fit the address space";
  if (zor_serv_variant() != Variant::v6) GTEST_SKIP() << "SSE2 fills it for all";
  constexpr std::int32_t n = 1 << 30;
  const std::unique_ptr<float[]> data(new (std::nothrow) float[2 * std::size_t{n}]);
  if (!data) GTEST_SKIP() << "8 GiB are not to be had";
  data[0] = data[2 * std::size_t{n} - 1] = 1;
  ASSERT_EQ(vrx_zero_complex(data.get(), n), VrxStatus::ok);
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[2 * std::size_t{n} - 1], 0);
}

}  // namespace
}  // namespace zor::test
