#include "dft/backends/md_team.h"

#include <atomic>

namespace zor::dft {
namespace {

std::atomic_ref<std::int64_t> word_at(TtlGroupBlock* block, int byte) {
  return std::atomic_ref<std::int64_t>(*reinterpret_cast<std::int64_t*>(block->bytes + byte));
}

DftStatus run(DftDescriptor* inner, bool forward, void* first, void* second) {
  return (forward ? inner->compute_forward : inner->compute_backward)(inner, first, second, nullptr,
                                                                      nullptr, 0);
}

}  // namespace

void zor_dft_md_barrier(TtlGroupBlock* block, int members, int member, ServSpinLock& lock) {
  const std::atomic_ref<std::int64_t> arrivals = word_at(block, 0);
  const std::atomic_ref<std::int64_t> mark = word_at(block, 64);
  const std::int64_t target = mark.load(std::memory_order_acquire) + (members - 1);
  if (member == 0) {
    spin_until([&] { return arrivals.load(std::memory_order_acquire) >= target; });
    mark.store(target, std::memory_order_release);
    return;
  }
  {
    const LockGuard guard(lock);
    arrivals.fetch_add(1, std::memory_order_acq_rel);
  }
  spin_until([&] { return mark.load(std::memory_order_acquire) >= target; });
}

DftSlice zor_dft_balanced_slice(std::ptrdiff_t items, int parts, int part) {
  if (parts <= 1 || items == 0) return {0, items};
  const std::ptrdiff_t each = (items + parts - 1) / parts;
  const std::ptrdiff_t longer = items - parts * (each - 1);
  if (part < longer) return {part * each, each};
  return {longer * each + (part - longer) * (each - 1), each - 1};
}

template <class T>
DftStatus zor_dft_md_two_phase_step(const DftMd2dInnerSet& set, const DftMdSlab& slab, int block,
                                    TtlGroupBlock* sync, int members, int member, bool forward,
                                    ServSpinLock& lock, T* in, T* out) {
  if (members <= 1) {
    if (const DftStatus status = run(set.rows_all, forward, in, out); status != dft_ok) {
      return status;
    }
    return run(set.columns_all, forward, out, nullptr);
  }
  const DftSlice rows = zor_dft_thread_slice(slab.rows, members, member, 1);
  DftStatus status = dft_ok;
  for (std::ptrdiff_t i = rows.first; i < rows.first + rows.count && status == dft_ok; ++i) {
    status =
        run(set.row, forward, in + 2 * i * slab.row_stride_in, out + 2 * i * slab.row_stride_out);
  }
  zor_dft_md_barrier(sync, members, member, lock);
  if (status != dft_ok) return status;
  const DftSlice columns = zor_dft_thread_slice(slab.row_length, members, member, block);
  const std::ptrdiff_t end = columns.first + columns.count;
  std::ptrdiff_t j = columns.first;
  for (; j + block <= end; j += block) {
    if (const DftStatus s = run(set.columns, forward, out + 2 * j, nullptr); s != dft_ok) return s;
  }
  return end % block != 0 ? run(set.tail_columns, forward, out + 2 * j, nullptr) : dft_ok;
}

template DftStatus zor_dft_md_two_phase_step(const DftMd2dInnerSet&, const DftMdSlab&, int,
                                             TtlGroupBlock*, int, int, bool, ServSpinLock&, float*,
                                             float*);
template DftStatus zor_dft_md_two_phase_step(const DftMd2dInnerSet&, const DftMdSlab&, int,
                                             TtlGroupBlock*, int, int, bool, ServSpinLock&, double*,
                                             double*);

}  // namespace zor::dft
