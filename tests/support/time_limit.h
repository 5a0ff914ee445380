// A limit on the time that a test may take, for code that could wait for ever: a thread that
// spins at a barrier cannot be stopped, so past the limit the process reports and ends.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zor::test {

class TimeLimit {
 public:
  // `what` names the work in the report.
  TimeLimit(int seconds, std::string what);
  ~TimeLimit();
  TimeLimit(const TimeLimit&) = delete;
  TimeLimit& operator=(const TimeLimit&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watch_;
};

}  // namespace zor::test
