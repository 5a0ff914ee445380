// How many threads a parallel region of the library may use.
#pragma once

namespace zor {

enum class ServThreadDomain { all, blas, fft, tarn, kestrel };

// At least 1, and within OMP_THREAD_LIMIT. The runtime may still grant a region fewer.
int zor_serv_domain_get_max_threads(ServThreadDomain domain);
int zor_serv_get_max_threads();

// Sets the calling thread's maximum for every domain, or removes it with 0. Returns the former one.
int zor_serv_set_thread_local_threads(int threads);

// With dynamic adjustment, teams are no larger than the cores, and of one inside a parallel region.
bool zor_serv_get_dynamic();
void zor_serv_set_dynamic(bool dynamic);

// ZOR_NUM_STRIPES, or -1.
int zor_serv_get_num_stripes();

int zor_serv_packages();
int zor_serv_cores_per_package();

// Holds the calling thread to a maximum for the length of a scope.
class ThreadLimit {
 public:
  explicit ThreadLimit(int threads) : former_(zor_serv_set_thread_local_threads(threads)) {}
  ~ThreadLimit() { zor_serv_set_thread_local_threads(former_); }
  ThreadLimit(const ThreadLimit&) = delete;
  ThreadLimit& operator=(const ThreadLimit&) = delete;

 private:
  int former_;
};

}  // namespace zor
