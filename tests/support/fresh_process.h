// Testing settings, which a process reads only once, and printed output.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zor::test {

using Environment = std::vector<std::pair<const char*, const char*>>;

// Runs the checks in a new process with these variables set, and fails if they fail or crash. That
// process repeats the test up to this call, so the test must not use the library before it.
void in_fresh_process(const Environment& variables, const std::function<void()>& checks);

// What the action prints on standard output.
std::string output_of(const std::function<void()>& action);

}  // namespace zor::test
