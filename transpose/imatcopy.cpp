#include "transpose/imatcopy.h"

#include <utility>

namespace zor::transpose {
namespace {

template <class T>
struct Element {
  T re;
  T im;
};

}  // namespace

// Element p = i + rows * j goes to j + cols * i, which is p * cols modulo N - 1 for every p but
// the last. Each cycle of that permutation is moved once, from its least index.
template <class T>
void zor_trans_imatcopy_transpose(T* parts, std::size_t rows, std::size_t cols) {
  auto* data = reinterpret_cast<Element<T>*>(parts);
  if (rows == cols) {
    for (std::size_t j = 0; j < cols; ++j) {
      for (std::size_t i = j + 1; i < rows; ++i) std::swap(data[i + rows * j], data[j + rows * i]);
    }
    return;
  }
  const std::size_t n = rows * cols;
  if (n < 3) return;
  const std::size_t m = n - 1;
  for (std::size_t start = 1; start < m; ++start) {
    std::size_t p = start * cols % m;
    while (p > start) p = p * cols % m;
    if (p < start) continue;
    Element<T> carried = data[start];
    for (p = start * cols % m; p != start; p = p * cols % m) std::swap(carried, data[p]);
    data[start] = carried;
  }
}

template void zor_trans_imatcopy_transpose<float>(float*, std::size_t, std::size_t);
template void zor_trans_imatcopy_transpose<double>(double*, std::size_t, std::size_t);

}  // namespace zor::transpose
