#include "service/threads.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <climits>

#include "service/exit_registry.h"
#include "service/lock.h"
#include "service/thread_settings.h"

namespace zor {
namespace {

enum class Dynamic { from_environment, off, on };

constinit std::atomic<Dynamic> dynamic_choice{Dynamic::from_environment};
constinit ServTlsKey thread_local_threads{zor_serv_register_thread_exit_callback};

const ServThreadSettings& settings() {
  static constinit Once<ServThreadSettings> once;
  return once.get([] {
    ServThreadSettings read = zor_serv_read_environment();
    read.topology = platform::topology();
    return read;
  });
}

// The largest team that a region started here can be granted when every thread of the enclosing
// teams starts one like it: OMP_THREAD_LIMIT bounds all of them together, and a runtime may warn
// on standard error at every team that it cannot form. A region that nesting leaves inactive runs
// on its thread alone, whatever it asks.
int room_under_thread_limit() {
  if (omp_get_active_level() >= omp_get_max_active_levels()) return INT_MAX;
  int enclosing = 1;
  for (int level = 1; level <= omp_get_level(); ++level) enclosing *= omp_get_team_size(level);
  return std::max(1, omp_get_thread_limit() / enclosing);
}

int team_size(ServThreadDomain domain) {
  if (const int own = thread_local_threads.get(); own > 0) return own;
  const bool dynamic = zor_serv_get_dynamic();
  if (dynamic && omp_in_parallel()) return 1;
  return max_team_size(settings(), domain, dynamic, omp_get_max_threads());
}

}  // namespace

int zor_serv_domain_get_max_threads(ServThreadDomain domain) {
  return std::min(team_size(domain), room_under_thread_limit());
}

int zor_serv_get_max_threads() { return zor_serv_domain_get_max_threads(ServThreadDomain::all); }

int zor_serv_set_thread_local_threads(int threads) {
  const int former = thread_local_threads.get();
  thread_local_threads.set(threads);
  return former;
}

bool zor_serv_get_dynamic() {
  const Dynamic choice = dynamic_choice.load(std::memory_order_relaxed);
  return choice == Dynamic::from_environment ? settings().dynamic : choice == Dynamic::on;
}

void zor_serv_set_dynamic(bool dynamic) {
  dynamic_choice.store(dynamic ? Dynamic::on : Dynamic::off, std::memory_order_relaxed);
}

int zor_serv_get_num_stripes() { return settings().stripes; }

int zor_serv_packages() { return settings().topology.packages; }

int zor_serv_cores_per_package() { return settings().topology.cores / zor_serv_packages(); }

}  // namespace zor
