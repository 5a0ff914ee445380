#include "service/timer.h"

#include <algorithm>
#include <chrono>

#include "service/cpu_facts.h"
#include "service/lock.h"
#include "service/platform/platform.h"

namespace zor {
namespace {

constexpr double giga = 1e9;
constexpr int spin_count = 1'000'000;

// The identification instruction lets everything before it finish.
void serialise() { read_cpuid(0); }

double zor_serv_read_tsc() {
  serialise();
  return static_cast<double>(__builtin_ia32_rdtsc());
}

// A chain of dependent steps of one cycle each. They subtract a register, because some processors
// fold the subtraction of a constant away.
void zor_serv_spin_cycles() {
  constexpr int steps_per_pass = 1000;
  serialise();
  int counter = spin_count;
  for (int pass = 0; pass < spin_count / steps_per_pass; ++pass) {
    asm volatile(".rept %c2\n sub %1, %0\n .endr" : "+r"(counter) : "r"(1), "i"(steps_per_pass));
  }
}

// Owes nothing to the calibration, so it can serve that.
double independent_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double zor_serv_cpu_frequency_measure(double (*seconds)()) {
  double shortest = 0;
  for (int runs = 0; runs < 3;) {
    const double start = seconds();
    zor_serv_spin_cycles();
    const double elapsed = seconds() - start;
    if (elapsed <= 0) continue;
    shortest = runs++ == 0 ? elapsed : std::min(shortest, elapsed);
  }
  return spin_count / shortest / giga;
}

double frequency_in_ghz(double (*seconds)()) {
  const CpuidLeaf tail = read_cpuid(0x80000004);
  const double stated = frequency_in_brand({reinterpret_cast<const char*>(&tail), sizeof tail});
  return stated > 0 ? stated : zor_serv_cpu_frequency_measure(seconds);
}

double calibrate_ticks_per_second() {
  constexpr double wait = 0.1;
  const double start = platform::clock_seconds();
  const double start_ticks = zor_serv_read_tsc();
  for (const double end = independent_seconds() + wait; independent_seconds() < end;) {
    zor_serv_pause();
  }
  const double elapsed = platform::clock_seconds() - start;
  const double ticks = zor_serv_read_tsc() - start_ticks;
  return elapsed > 0 && ticks >= 1 ? ticks / elapsed : frequency_in_ghz(independent_seconds) * giga;
}

}  // namespace

double zor_serv_seconds() {
  static constinit Once<double> calibration;
  const double ticks_per_second = calibration.get(calibrate_ticks_per_second);
  return zor_serv_read_tsc() / ticks_per_second;
}

double zor_serv_cpu_frequency() { return frequency_in_ghz(zor_serv_seconds); }

double frequency_in_brand(std::string_view tail) {
  if (tail.empty() || tail[0] == '\0') return 0;
  // Four characters, "3.40" or "2600", stand before the unit.
  for (std::size_t at = 4; at + 2 < tail.size(); ++at) {
    const int unit_in_mhz = tail[at] == 'M' ? 1 : tail[at] == 'G' ? 1000 : 1'000'000;
    const bool is_unit = tail[at] == 'M' || tail[at] == 'G' || tail[at] == 'T';
    if (!is_unit || tail[at + 1] != 'H' || tail[at + 2] != 'z') continue;

    const auto digit = [&](int position) { return tail[at - 4 + position] - '0'; };
    const int mhz = tail[at - 3] == '.'
                        ? digit(0) * unit_in_mhz + digit(2) * (unit_in_mhz / 10) +
                              digit(3) * (unit_in_mhz / 100)
                        : digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    return std::max(mhz, 0) * 0.001;
  }
  return 0;
}

}  // namespace zor
