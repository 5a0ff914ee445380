// For a program that calls one variant's code directly, not through the dispatch: on a processor
// without that variant's instructions every test is skipped, rather than stopped by the first
// instruction it lacks.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/variants.h"

namespace zor::test {

class RequiresVariant : public ::testing::Environment {
 public:
  explicit RequiresVariant(Variant variant) : variant_(variant) {}
  void SetUp() override {
    if (!processor_runs(variant_)) GTEST_SKIP() << "this processor lacks the variant";
  }

 private:
  Variant variant_;
};

// Registers the requirement; call it once, at namespace scope.
inline ::testing::Environment* require_variant(Variant variant) {
  return ::testing::AddGlobalTestEnvironment(new RequiresVariant(variant));
}

}  // namespace zor::test
