// Verbose mode: one line for each call of an exported routine, after a banner.
#pragma once

#include <atomic>

#include "service/format.h"
#include "service/timer.h"

namespace zor {

// ZOR_VERBOSE: 0 is off; 1 and 2 are both on.
int zor_serv_verbose_mode();

// The mode once zor_serv_verbose_mode() has read it, -1 before.
extern std::atomic<int> zor_serv_verbose_mode_read;

// Whether verbose mode is known to be off, without a call: for the entries of the shortest
// calls, which take every other case to zor_serv_verbose_mode().
[[gnu::always_inline]] inline bool zor_serv_verbose_known_off() {
  return zor_serv_verbose_mode_read.load(std::memory_order_relaxed) == 0;
}

// Prints a call's text with its time and the settings in force, to standard output or to the file
// that ZOR_VERBOSE_OUTPUT_FILE names. Lines of concurrent calls do not mix.
void zor_serv_verbose_print(const char* call_text, double seconds);

using CallText = TextBuilder<450>;

// How a frame takes a call whose clock read exactly 0.0 at the start: the Fortran-style BLAS
// entries report no time for it.
enum class ZeroStart { timed, untimed };

// The seconds from a start taken as -zor_serv_seconds() to the clock reading `end`.
constexpr double call_seconds(ZeroStart rule, double negated_start, double end) {
  return rule == ZeroStart::untimed && negated_start == 0.0 ? 0.0 : negated_start + end;
}

// Runs work(). In verbose mode it is timed, and then describe(CallText&) words its line.
template <ZeroStart rule = ZeroStart::timed, class Work, class Describe>
void run_verbosely(Work work, Describe describe) {
  if (zor_serv_verbose_mode() == 0) [[likely]] {
    work();
    return;
  }
  const double negated_start = -zor_serv_seconds();
  work();
  const double seconds = call_seconds(rule, negated_start, zor_serv_seconds());
  CallText text;
  describe(text);
  zor_serv_verbose_print(text.c_str(), seconds);
}

}  // namespace zor
