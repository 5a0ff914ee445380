// Scaling of complex and real vectors by a real factor, in place.
#pragma once

#include <cstddef>

#include "service/dispatch.h"

namespace zor::transpose {

// Element i of x lies at x + i * step elements; each part becomes one rounded product. A count
// below 1 leaves x alone. `scale_parts` scales single values, such as one array of split storage.
template <class T>
struct Scaling {
  void (*scale_complex)(std::ptrdiff_t count, T factor, T* x, std::ptrdiff_t step);
  void (*scale_parts)(std::ptrdiff_t count, T factor, T* x, std::ptrdiff_t step);
};

ZOR_DISPATCH_BY_PRECISION(Scaling, scaling);

}  // namespace zor::transpose
