// Which backend each shape reaches through the candidate lists of the running variant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/half_length.h"
#include "dft/backends/library.h"
#include "service/dispatch.h"
#include "service/threads.h"

namespace zor::dft {
namespace {

using enum Variant;

enum class Expected { library, half_length, generic };

template <class T>
const DftBackendRecord* record_of(Expected expected, bool real, bool one_dimensional) {
  const auto pick = [&]<Variant V>() -> const DftBackendRecord* {
    switch (expected) {
      case Expected::library:
        return real ? &library_real_record<V, T> : &library_complex_record<V, T>;
      case Expected::half_length: return &half_length_record<V, T>;
      default: break;
    }
    if (one_dimensional) {
      return real ? &generic_real_record<T, DftCreation::one_dimensional>
                  : &generic_complex_record<T, DftCreation::one_dimensional>;
    }
    return real ? &generic_real_record<T, DftCreation::multi_dimensional>
                : &generic_complex_record<T, DftCreation::multi_dimensional>;
  };
  switch (zor_serv_processor_variant()) {
    case v1: return pick.template operator()<v1>();
    case v2: return pick.template operator()<v2>();
    case v3: return pick.template operator()<v3>();
    case v4: return pick.template operator()<v4>();
    case v5: return pick.template operator()<v5>();
    default: return pick.template operator()<v6>();
  }
}

// A machine of 8 cores with a last-level cache of 32 MiB, whatever this one reports.
TtlInterfaceTable machine() {
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return 8; };
  table.get_packages = [] { return 1; };
  table.cache_size = [](int level) { return std::int64_t{level == 0 ? 32 << 20 : 1 << 20}; };
  return table;
}

TEST(DftRouting, EachShapeReachesItsBackend) {
  const TtlInterfaceTable table = machine();
  struct Case {
    std::string name;
    int precision, domain, length;
    bool one_dimensional;
    Expected expected;
    int transforms = 1;
  };
  const ThreadLimit limit(1);
  for (const Case& c : std::vector<Case>{
           {"short complex", ZORE_DOUBLE, ZORE_COMPLEX, 64, true, Expected::library},
           {"short complex batch", ZORE_SINGLE, ZORE_COMPLEX, 4096, true, Expected::library, 3},
           {"long complex", ZORE_DOUBLE, ZORE_COMPLEX, 5000, true, Expected::generic},
           {"short complex, rank 1", ZORE_DOUBLE, ZORE_COMPLEX, 64, false, Expected::generic},
           {"short real", ZORE_DOUBLE, ZORE_REAL, 100, true, Expected::library},
           {"long even real", ZORE_DOUBLE, ZORE_REAL, 65536, true, Expected::half_length},
           {"long odd real", ZORE_DOUBLE, ZORE_REAL, 65535, true, Expected::generic},
           {"long even single real", ZORE_SINGLE, ZORE_REAL, 6000, true, Expected::generic},
           {"longer even single real", ZORE_SINGLE, ZORE_REAL, 9000, true, Expected::half_length},
           {"long even real, rank 1", ZORE_DOUBLE, ZORE_REAL, 65536, false, Expected::generic},
       }) {
    ZoreDescriptorHandle handle = nullptr;
    const bool single = c.precision == ZORE_SINGLE;
    const int created = c.one_dimensional
                            ? (single ? ZoreCreateDescriptor_s_1d : ZoreCreateDescriptor_d_1d)(
                                  &handle, c.domain, c.length)
                            : ZoreCreateDescriptor(&handle, c.precision, c.domain, 1, c.length);
    ASSERT_EQ(created, 0) << c.name;
    dft_of(handle)->threading = &table;
    if (c.transforms > 1) {
      ASSERT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, c.transforms), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, c.length), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, c.length), 0);
    }
    ASSERT_EQ(ZoreCommitDescriptor(handle), 0) << c.name;
    const bool real = c.domain == ZORE_REAL;
    EXPECT_EQ(dft_of(handle)->accepted,
              single ? record_of<float>(c.expected, real, c.one_dimensional)
                     : record_of<double>(c.expected, real, c.one_dimensional))
        << c.name;
    ZoreFreeDescriptor(&handle);
  }
}

}  // namespace
}  // namespace zor::dft
