// Verbose mode: one line for each call of an exported routine, after a banner.
#pragma once

#include "service/format.h"
#include "service/timer.h"

namespace zor {

// ZOR_VERBOSE: 0 is off; 1 and 2 are both on.
int zor_serv_verbose_mode();

// Prints a call's text with its time and the settings in force, to standard output or to the file
// that ZOR_VERBOSE_OUTPUT_FILE names. Lines of concurrent calls do not mix.
void zor_serv_verbose_print(const char* call_text, double seconds);

using CallText = TextBuilder<450>;

// Runs work(). In verbose mode it is timed, and then describe(CallText&) words its line.
template <class Work, class Describe>
void run_verbosely(Work work, Describe describe) {
  if (zor_serv_verbose_mode() == 0) [[likely]] {
    work();
    return;
  }
  const double start = zor_serv_seconds();
  work();
  const double seconds = zor_serv_seconds() - start;
  CallText text;
  describe(text);
  zor_serv_verbose_print(text.c_str(), seconds);
}

}  // namespace zor
