// The networks on 128-bit vectors of one complex double, behind plain functions.
#pragma once

#include "service/dispatch.h"

namespace zor::test {

struct Network {
  const char* name;
  int length;
  // Interleaved complex values in and out; sign -1 is the forward transform.
  void (*transform)(const double* from, double* to, int sign);
  // Whether backward output k is forward output n - k, bit for bit.
  bool mirrored;
};

inline constexpr int network_count = 39;

struct Networks {
  Network list[network_count];
};

ZOR_DISPATCH(const Networks, networks);

}  // namespace zor::test
