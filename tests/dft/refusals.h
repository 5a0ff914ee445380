// A descriptor's whole life run again with each allocation of the library refused in turn: the
// first, then the second and so on, until a run makes no request that is refused.
#pragma once

#include <functional>

#include "include/zor_dft.h"

namespace zor::dft::test {

// One run: the number of the refused request, the descriptor it creates, and its first failure.
struct RefusalRun {
  int refused;
  ZoreDescriptorHandle handle = nullptr;
  int status = 0;

  // Keeps the result of a call while every call before it succeeded.
  void step(int result) {
    if (status == 0) status = result;
  }
  bool ok() const { return status == 0; }
};

// Every run must end with status 0, or 1 for the memory it lacked, and, once its descriptor is
// freed, hold nothing.
void expect_survives_every_refusal(const std::function<void(RefusalRun& run)>& life);

}  // namespace zor::dft::test
