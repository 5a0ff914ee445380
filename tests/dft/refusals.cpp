/*
 * Calls the callback with a new allocator and RefusalRun each turn, then checks its status and
 * leaks.
 */
#include "tests/dft/refusals.h"

#include <gtest/gtest.h>

#include "tests/support/failing_allocator.h"

namespace zor::dft::test {

void expect_survives_every_refusal(const std::function<void(RefusalRun& run)>& life) {
  for (int refused = 0;; ++refused) {
    zor::test::FailingAllocator allocator(refused);
    RefusalRun run{refused};
    life(run);
    // The descriptor goes first, or its memory would still count as outstanding.
    if (run.handle) ZoreFreeDescriptor(&run.handle);
    EXPECT_TRUE(run.status == 0 || run.status == 1) << refused << ": " << run.status;
    EXPECT_EQ(allocator.outstanding(), 0) << refused;
    if (!allocator.has_refused()) break;
  }
}

}  // namespace zor::dft::test
