// The thread-count settings of the environment, and the rule that makes a team size of them.
#pragma once

#include <array>

#include "service/platform/platform.h"
#include "service/threads.h"

namespace zor {

inline constexpr int thread_domain_count = 5;

struct ServThreadSettings {
  std::array<int, thread_domain_count> domain_threads{};  // 0 where not set.
  int stripes = -1;
  bool dynamic = true;
  bool omp_num_threads_set = false;
  int ranks_per_node = 0;  // 0 outside an MPI job.
  int mpi_thread_level = 0;
  platform::Topology topology;
};

// Everything but the topology. No value is an error: each has a meaning, if only "not set".
ServThreadSettings zor_serv_read_environment();

// The largest team for a caller outside a parallel region; the OpenMP runtime offers `omp_threads`.
int max_team_size(const ServThreadSettings& settings, ServThreadDomain domain, bool dynamic,
                  int omp_threads);

}  // namespace zor
