// Committed multi-dimensional transforms whose passes keep their work in the frame, the inner
// one-dimensional transforms of the mixed-radix backend below 256 points among them: computed
// with every allocation refused, forward and backward, they give the bits of a compute that may
// allocate, on one thread and on teams, with the machine's cache and with one so small that the
// teams share each slab or plane in groups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dft/interface/descriptor.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/support/failing_allocator.h"

namespace zor::dft::test {
namespace {

// Two cores to a package and a last-level cache of 8 KiB.
TtlInterfaceTable tiny_cache() {
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return 2; };
  table.cache_size = [](int) -> std::int64_t { return 8192; };
  return table;
}

struct Shape {
  std::vector<int> lengths;
  int precision;
  bool real;
  bool in_place;
  // The oldest variant whose backends keep its work in the frame: AVX for the shapes whose inner
  // transforms need batched kernels, SSSE3 for the small squares and cubes.
  Variant oldest;
};

// The output bits of the forward and then the backward transform of a fixed input; the arrays
// hold any shape's data, a real spectrum's too.
struct Bits {
  int forward, backward;
  std::vector<double> data, spectrum;
  bool operator==(const Bits& other) const {
    const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
      return a.size() == b.size() &&
             std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    return forward == other.forward && backward == other.backward && same(data, other.data) &&
           same(spectrum, other.spectrum);
  }
};

Bits computed(ZoreDescriptorHandle handle, const Shape& s, std::size_t points) {
  Bits bits{0, 0, std::vector<double>(2 * points + 8), std::vector<double>(2 * points + 8)};
  for (std::size_t i = 0; i < bits.data.size(); ++i) {
    const double value = std::sin(0.37 * double(i) + 1);
    if (s.precision == ZORE_DOUBLE) {
      bits.data[i] = value;
    } else {
      reinterpret_cast<float*>(bits.data.data())[i] = float(value);
    }
  }
  double* const data = bits.data.data();
  double* const spectrum = bits.spectrum.data();
  if (s.in_place) {
    bits.forward = ZoreComputeForward(handle, data);
    bits.backward = ZoreComputeBackward(handle, data);
  } else {
    bits.forward = ZoreComputeForward(handle, data, spectrum);
    bits.backward = ZoreComputeBackward(handle, spectrum, data);
  }
  return bits;
}

TEST(ComputeMemory, NoRefusalAfterTheCommitStopsATransform) {
  const TtlInterfaceTable small = tiny_cache();
  const int D = ZORE_DOUBLE, S = ZORE_SINGLE;
  const Variant wide = Variant::v3, sse = Variant::v5;
  for (const Shape& s : std::vector<Shape>{
           {{48, 64}, D, false, true, wide},
           {{64, 48}, D, false, false, wide},
           {{100, 120}, D, false, false, wide},
           {{48, 64}, S, false, false, wide},
           {{200, 96}, S, false, true, wide},
           {{9, 40, 11}, S, false, false, wide},
           {{40, 48, 36}, D, false, true, wide},
           {{16, 9, 40, 40}, S, false, true, wide},
           {{16, 9, 40, 40}, D, false, false, wide},
           {{12, 30, 20}, S, true, false, wide},
           {{16, 16, 64}, D, true, false, wide},
           {{16, 16}, D, false, true, sse},
           {{12, 12, 12}, S, false, false, sse},
           {{16, 16}, D, true, false, sse},
           {{8, 8, 8}, S, true, false, sse},
       }) {
    if (zor_serv_processor_variant() > s.oldest) continue;
    std::size_t points = 1;
    std::string name = s.real ? "real" : "complex";
    for (const int n : s.lengths) {
      points *= n;
      name += " " + std::to_string(n);
    }
    if (s.precision == S) name += ", single";
    for (const TtlInterfaceTable* table : {&ttl_interface, &small}) {
      for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(name + " on " + std::to_string(threads) +
                     (table == &small ? ", a small cache" : ""));
        const ThreadLimit limit(threads);
        ZoreDescriptorHandle handle = nullptr;
        ASSERT_EQ(ZoreCreateDescriptor(&handle, s.precision, s.real ? ZORE_REAL : ZORE_COMPLEX,
                                       static_cast<int>(s.lengths.size()), s.lengths.data()),
                  0);
        dft_of(handle)->threading = table;
        if (!s.in_place) ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
        ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
        const Bits expected = computed(handle, s, points);
        ASSERT_EQ(expected.forward, 0);
        ASSERT_EQ(expected.backward, 0);
        {
          const zor::test::FailingAllocator refusing = zor::test::FailingAllocator::always();
          EXPECT_TRUE(computed(handle, s, points) == expected);
        }
        ZoreFreeDescriptor(&handle);
      }
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
