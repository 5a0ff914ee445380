// The codelets of one variant by length. Each range of lengths instantiates its own in its source;
// the table names them from here, without their bodies.
#pragma once

#include "dft/interface/descriptor.h"

namespace zor::dft {
namespace ZOR_VARIANT {

template <int N>
struct SmallCodelet {
  static DftStatus forward(const void* in, void* out, DftDescriptor* d, void* work);
  static DftStatus backward(const void* in, void* out, DftDescriptor* d, void* work);
};

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
