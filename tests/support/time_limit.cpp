/*
 * Runs a watchdog thread that sleeps until the destructor sets `finished_` or the time runs out,
 * when it reports and ends the process.
 */
#include "tests/support/time_limit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zor::test {

// `watch_` is declared last, so the mutex, condition and flag exist before its thread uses them.
TimeLimit::TimeLimit(int seconds, std::string what)
    : watch_([this, seconds, what = std::move(what)] {
        std::unique_lock lock(mutex_);
        if (done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
          return;
        }
        std::fprintf(stderr, "Failure: %s did not finish within %d s; it may hang.\n", what.c_str(),
                     seconds);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
      }) {}

TimeLimit::~TimeLimit() {
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
  }
  done_.notify_one();
  watch_.join();
}

}  // namespace zor::test
