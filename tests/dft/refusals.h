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

// What a run may end with besides success: a lack of memory, or also the 3 of an inner descriptor
// whose list ends on a record that declines, which its owner passes up unchanged.
enum class RefusalEnds { memory, memory_or_declined };

// Every run must end with status 0 or one that `ends` allows and, once its descriptor is freed,
// hold nothing.
void expect_survives_every_refusal(const std::function<void(RefusalRun& run)>& life,
                                   RefusalEnds ends = RefusalEnds::memory);

}  // namespace zor::dft::test
