/*
 * Turns one finished call into a line of text on standard output or at the end of a named file.
 * The environment is read through Once objects, which hold the mode and the file name for later
 * calls. A line is assembled in a local buffer from the time, the branch, a few settings and the
 * thread counts, and goes out through print_line, whose lock keeps lines whole. The banner takes
 * the same path ahead of the call's line.
 */
#include "service/verbose.h"

#include <omp.h>

#include <array>
#include <cstdlib>
#include <utility>

#include "service/cpu.h"
#include "service/environment.h"
#include "service/lock.h"
#include "service/memory_backend.h"
#include "service/messages.h"
#include "service/platform/platform.h"
#include "service/threads.h"
#include "service/version.h"

namespace zor {
namespace {

using Text = TextBuilder<400>;
using FileName = std::array<char, 260>;

// Base 0 lets strtol take decimal, octal and 0x forms. The whole text must parse, so "2" gives 2
// while "2x", "3" and "-1" all give 0.
int read_mode() {
  const Setting<128> setting("ZOR_VERBOSE");
  char* end;
  const long mode = std::strtol(setting.c_str(), &end, 0);
  return *end == '\0' && mode >= 0 && mode <= 2 ? static_cast<int>(mode) : 0;
}

void warn(const char* text) { zor_serv_print("ZOR_VERBOSE WARNING: %s\n", text); }

// Append mode creates a missing file and keeps the contents of an existing one, so this trial
// leaves earlier output intact.
bool zor_serv_verbose_open(const char* name) {
  std::FILE* file = std::fopen(name, "a");
  if (!file) {
    warn("Unable to open verbose output file.");
    return false;
  }
  std::fclose(file);
  return true;
}

// Empty for standard output.
const FileName& zor_serv_verbose_output_file() {
  static constinit Once<FileName> once;
  return once.get([] {
    FileName name;
    const bool named = zor_serv_getenv("ZOR_VERBOSE_OUTPUT_FILE", name) > 0;
    return named && zor_serv_verbose_open(name.data()) ? name : FileName{};
  });
}

// The file is open only for the length of a line, so that it can be read or moved at any time.
void print_line(const char* head, const char* tail) {
  static constinit ServSpinLock line_lock;
  const LockGuard guard(line_lock);
  // A warning raised here goes straight to zor_serv_print, not through print_line, so line_lock is
  // not taken twice.
  const FileName& name = zor_serv_verbose_output_file();
  if (name[0] != '\0') {
    if (std::FILE* file = std::fopen(name.data(), "a")) {
      zor_serv_print_to_file(file, "ZOR_VERBOSE %s %s\n", head, tail);
      std::fclose(file);
      return;
    }
    // Only this line falls back to standard output; the name is kept, and the next line tries the
    // file again.
    warn("unable to open output file. Print to STDOUT");
  }
  zor_serv_print("ZOR_VERBOSE %s %s\n", head, tail);
}

bool print_banner() {
  const ServVersionRecord version = zor_serv_version_info();
  Text banner;
  banner.append("ZORcore %d.%d", version.major, version.minor);
  if (version.update > 0) banner.append(" Update %d", version.update);
  banner.append(" %s build %s for %s %s", version.product, version.build, version.platform,
                version.processor);
  banner.append(", %s %.2fGHz", platform::system_name, zor_serv_cpu_frequency());
  print_line(banner.c_str(), "brask_thread");
  // The value carries nothing; it gives Once<bool> something to hold.
  return true;
}

// Picks the largest unit in which the figure exceeds 1: 0.0025 gives 2.50ms. The comparisons are
// strict, so exactly one second prints as 1000.00ms.
void append_time(Text& text, double seconds) {
  if (seconds <= 0) return text.append("%.2fs", 0.0);
  if (seconds > 1) return text.append("%.2fs", seconds);
  if (seconds * 1e3 > 1) return text.append("%.2fms", seconds * 1e3);
  if (seconds * 1e6 > 1) return text.append("%.2fus", seconds * 1e6);
  text.append("%.0fns", seconds * 1e9);
}

const char* name_of(Branch branch) {
  switch (branch) {
    case Branch::off: return "OFF";
    case Branch::automatic: return "AUTO";
    case Branch::compatible: return "COMPATIBLE";
    case Branch::sse2: return "SSE2";
    case Branch::ssse3: return "SSSE3";
    case Branch::sse4_1: return "SSE4_1";
    case Branch::sse4_2: return "SSE4_2";
    case Branch::avx: return "AVX";
    case Branch::avx2: return "AVX2";
    case Branch::avx512: return "AVX512";
    default: return nullptr;
  }
}

void append_branch(Text& text) {
  const ServCbwrBranch branch = zor_serv_cbwr_get();
  if (const char* name = name_of(branch.code)) {
    text.append(" CNR:%s", name);
  } else {
    // A code without a name still shows, in hexadecimal after a question mark.
    text.append(" CNR:?%x", static_cast<unsigned>(branch.code));
  }
  if (branch.strict) text.append(",STRICT");
}

void append_thread_counts(Text& text) {
  constexpr std::pair<ServThreadDomain, const char*> domains[] = {
      {ServThreadDomain::blas, "BLAS"},
      {ServThreadDomain::fft, "FFT"},
      {ServThreadDomain::tarn, "TARN"},
      {ServThreadDomain::kestrel, "KESTREL"}};
  const int common = zor_serv_get_max_threads();
  text.append(" NThr:%d", common);
  for (const auto& [domain, name] : domains) {
    // A domain is listed only where it differs from the common count: 8 threads with 4 for FFT
    // give " NThr:8,FFT:4".
    const int threads = zor_serv_domain_get_max_threads(domain);
    if (threads != common) text.append(",%s:%d", name, threads);
  }
}

}  // namespace

constinit std::atomic<int> zor_serv_verbose_mode_read{-1};

int zor_serv_verbose_mode() {
  static constinit Once<int> mode;
  return mode.get([] {
    const int value = read_mode();
    // Relaxed order is enough, as no other data is published with the value; a reader that still
    // sees -1 takes the full call.
    zor_serv_verbose_mode_read.store(value, std::memory_order_relaxed);
    return value;
  });
}

void zor_serv_verbose_print(const char* call_text, double seconds) {
  Text information;
  append_time(information, seconds);
  append_branch(information);
  information.append(" Dyn:%d FastMM:%d TID:%-2d", zor_serv_get_dynamic(),
                     !zor_serv_fast_mm_disabled(), omp_get_thread_num());
  append_thread_counts(information);

  static constinit Once<bool> banner_printed;
  // Must run outside line_lock, since print_banner takes that lock itself through print_line.
  banner_printed.get(print_banner);
  print_line(call_text, information.c_str());
}

}  // namespace zor
