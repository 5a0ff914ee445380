#include <gtest/gtest.h>

#include "tests/support/variants.h"

int main(int argument_count, char** arguments) {
  constexpr int skipped = 77;
  if (!zor::test::pose_as_requested_variant(argument_count, arguments)) {
    std::puts("Skipped: this processor lacks the variant.");
    return skipped;
  }
  // A subprocess starts afresh, rather than inheriting settings that were already read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleTest(&argument_count, arguments);
  return RUN_ALL_TESTS();
}
