// The block moves behind every gather and scatter, against a plain loop.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

#include "dft/copy/movers.h"

namespace zor::dft {
namespace {

struct Shape {
  std::ptrdiff_t from_stride, from_distance, to_stride, to_distance;
};

TEST(DftMovers, MoveEveryItemOfABlockToItsPlace) {
  for (const std::size_t item : {4u, 8u, 16u}) {
    // Up to past two squares of the widest vectors (16 single items) on both sides, and every
    // width below a square of eight.
    for (std::ptrdiff_t n = 1; n <= 37; n += n < 8 ? 1 : 3) {
      for (std::ptrdiff_t count = 1; count <= 35; count += count < 8 ? 1 : 2) {
        // Gathers of adjacent vectors into rows, their scatters back, and the general case.
        for (const Shape s : {Shape{count + 1, 1, 1, n + 2}, Shape{1, n + 3, count, 1},
                              Shape{3, 3 * n + 1, 2, 2 * n + 5}, Shape{1, n, 1, n + 1}}) {
          const std::ptrdiff_t from_size =
              (n - 1) * s.from_stride + (count - 1) * s.from_distance + 1;
          const std::ptrdiff_t to_size = (n - 1) * s.to_stride + (count - 1) * s.to_distance + 1;
          std::vector<unsigned char> from(from_size * item), to(to_size * item, 0xee);
          std::iota(from.begin(), from.end(), 0);
          std::vector<unsigned char> expected = to;
          for (std::ptrdiff_t i = 0; i < n; ++i) {
            for (std::ptrdiff_t j = 0; j < count; ++j) {
              std::memcpy(&expected[(i * s.to_stride + j * s.to_distance) * item],
                          &from[(i * s.from_stride + j * s.from_distance) * item], item);
            }
          }
          dft_movers->of(item)(
              from.data(), to.data(),
              {n, count, s.from_stride, s.from_distance, s.to_stride, s.to_distance});
          EXPECT_EQ(to, expected) << item << " bytes, " << n << " x " << count << ", strides "
                                  << s.from_stride << "/" << s.from_distance << " to "
                                  << s.to_stride << "/" << s.to_distance;
        }
      }
    }
  }
}

// An empty block moves nothing, whatever its shape: no length or count below 1 reaches memory.
TEST(DftMovers, MoveNothingOfAnEmptyBlock) {
  for (const std::size_t item : {4u, 8u, 16u}) {
    for (const auto& [n, count] : {std::pair<std::ptrdiff_t, std::ptrdiff_t>{0, 4},
                                   {-1, 4},
                                   {-40, 40},
                                   {4, 0},
                                   {4, -3},
                                   {-2, -2}}) {
      for (const Shape s :
           {Shape{1, 8, 1, 8}, Shape{8, 1, 1, 8}, Shape{1, 8, 8, 1}, Shape{3, 25, 2, 17}}) {
        std::vector<unsigned char> from(64 * 64 * item, 1), to(64 * 64 * item, 0xee);
        const std::vector<unsigned char> untouched = to;
        dft_movers->of(item)(
            from.data(), to.data() + to.size() / 2,
            {n, count, s.from_stride, s.from_distance, s.to_stride, s.to_distance});
        EXPECT_EQ(to, untouched) << item << " bytes, " << n << " x " << count;
      }
    }
  }
}

}  // namespace
}  // namespace zor::dft
