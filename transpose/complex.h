// The complex element of the copies and transpositions: real part first.
#pragma once

namespace zor::transpose {

template <class T>
struct Complex {
  T re;
  T im;
};

}  // namespace zor::transpose
