// Thread teams for the transforms.
//
// A team runs a worker on each of its threads and returns 0, or the status of a worker that failed.
// A request below 2 calls the worker on the caller's thread, outside any region of ours: such a
// worker must not call ttl_barrier, which would bind to the application's own parallel region. The
// runtime may grant fewer threads than asked, so workers divide the work by the size they are told.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor {

// Zeroed memory for the synchronisation of one team or group; null in a team of the caller alone.
struct alignas(64) TtlGroupBlock {
  std::byte bytes[128];
};

struct TtlGroupPlace {
  TtlGroupBlock* block;
  int groups;
  int group;  // A thread left over has a group of `groups` or more, and must return at once.
  int group_size;
  int index_in_group;
};

// A callable by reference, such as a lambda with captures: it must outlive the team's run.
template <class... Argument>
class TtlWorker {
 public:
  template <class Body>
  TtlWorker(const Body& body)
      : body_(&body), call_([](const void* erased, Argument... arguments) {
          return static_cast<int>((*static_cast<const Body*>(erased))(arguments...));
        }) {}

  int operator()(Argument... arguments) const { return call_(body_, arguments...); }

 private:
  const void* body_;
  int (*call_)(const void*, Argument...);
};

using TtlPlainWorker = TtlWorker<int /*thread*/, int /*team size*/>;
using TtlSyncableWorker = TtlWorker<TtlGroupBlock*, int /*thread*/, int /*team size*/>;
using TtlNestedWorker = TtlWorker<const TtlGroupPlace&>;

// No team exceeds the FFT domain's maximum. With dynamic adjustment off, a team has that maximum
// even where fewer threads were requested, unless it is a "dynamic" team or `at_most_requested`.
int ttl_parallel_team(int requested, TtlPlainWorker worker);
int ttl_parallel_dynamic_team(int requested, TtlPlainWorker worker);
int ttl_lib_specific_dispatcher(bool at_most_requested, int requested, TtlPlainWorker worker);
int ttl_parallel_syncable_team(int requested, TtlSyncableWorker worker);
int ttl_parallel_syncable_dynamic_team(int requested, TtlSyncableWorker worker);

// Divides the team into `groups` groups of consecutive threads. With fewer than two threads for
// each, every thread is a group of its own.
int ttl_parallel_syncable_nested_team(bool at_most_requested, int requested, int groups,
                                      TtlNestedWorker worker);

// Waits for the whole team; returns at once for a negative value.
void ttl_barrier(int value);

// These operations as every DFT descriptor carries them.
struct TtlInterfaceTable {
  bool (*get_dynamic)();
  void (*set_dynamic)(bool);
  int (*get_max_threads)();
  int (*get_cores_per_package)();
  int (*get_packages)();
  std::int64_t (*cache_size)(int level);
  decltype(&ttl_parallel_team) parallel_team;
  decltype(&ttl_parallel_dynamic_team) parallel_dynamic_team;
  decltype(&ttl_parallel_syncable_team) parallel_syncable_team;
  decltype(&ttl_parallel_syncable_dynamic_team) parallel_syncable_dynamic_team;
  decltype(&ttl_parallel_syncable_nested_team) parallel_syncable_nested_team;
  decltype(&ttl_barrier) barrier;
  int (*return_zero)();
  decltype(&ttl_lib_specific_dispatcher) lib_specific_dispatcher;
};

extern const TtlInterfaceTable ttl_interface;

}  // namespace zor
