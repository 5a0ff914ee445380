#include "tests/support/fresh_process.h"

#include <gtest/gtest.h>

#include <iostream>

#include "tests/support/system.h"

namespace zor::test {
namespace {

// GoogleTest is silent in a subprocess, but its parent shows the standard error.
[[noreturn]] void exit_with_result() {
  const testing::TestResult& result =
      *testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int part = 0; part < result.total_part_count(); ++part) {
    std::cerr << result.GetTestPartResult(part);
  }
  std::_Exit(result.Failed() ? EXIT_FAILURE : EXIT_SUCCESS);
}

}  // namespace

void in_fresh_process(const Environment& variables, const std::function<void()>& checks) {
  // The subprocess inherits them, so that the OpenMP runtime sees them from its start.
  for (const auto& [name, value] : variables) set_environment(name, value);
  EXPECT_EXIT((checks(), exit_with_result()), testing::ExitedWithCode(EXIT_SUCCESS), "");
  for (const auto& [name, value] : variables) set_environment(name, nullptr);
}

std::string output_of(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

}  // namespace zor::test
