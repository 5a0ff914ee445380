// What every backend of the candidate lists does alike: taking a descriptor over, installing its
// compute pair, giving the descriptor back, and letting a committed descriptor serve its parent as
// a one-dimensional kernel.
#pragma once

#include <array>
#include <cstddef>

#include "dft/interface/allocation.h"
#include "dft/interface/descriptor.h"

namespace zor::dft {

// A committed descriptor as a `DftKernel1D`: its own forward or backward compute entry run as
// (descriptor, input, output, 0, 0, 0); an output that is null or the input computes in place.
// The work argument is not read.
DftStatus zor_dft_dim_forward_thunk(const void* input, void* output, DftDescriptor* descriptor,
                                    void* work);
DftStatus zor_dft_dim_backward_thunk(const void* input, void* output, DftDescriptor* descriptor,
                                     void* work);

// Makes `record` the owner: whatever another owner built, or a plan of this record's own, is
// released first. The owner stays set when the rest of the commit fails.
void zor_dft_backend_take(const DftBackendRecord* record, DftDescriptor* descriptor);

// The end of a commit that built its plan: the compute pair (none after a sizing commit), the
// committed state and the number of arrays of the storage and placement.
void zor_dft_backend_install(DftDescriptor* descriptor, DftComputeFn* forward,
                             DftComputeFn* backward);

// Puts the thunks into both complex precisions' kernel slots of each direction, for a descriptor
// whose compute entries take their work areas themselves.
void zor_dft_backend_serve_as_kernel(DftDescriptor* descriptor);

// The common first steps of a decommit: dft_internal_error, changing nothing, when `record` does
// not own the descriptor; otherwise the compute pair cleared, the state uncommitted and dft_ok,
// after which the backend frees its plan.
DftStatus zor_dft_backend_give_back(const DftBackendRecord* record, DftDescriptor* descriptor);

// The whole decommit of a backend whose `release(descriptor)` frees its plan.
template <class Release>
DftStatus zor_dft_backend_decommit(const DftBackendRecord* record, DftDescriptor* descriptor,
                                   Release release) {
  const DftStatus status = zor_dft_backend_give_back(record, descriptor);
  if (status == dft_ok) release(descriptor);
  return status;
}

// Whether an in-place call: placement 43, or, where a backend reads the arrays, a second array
// that is absent or the first.
inline bool zor_dft_same_array(const void* first, const void* second) {
  return second == nullptr || second == first;
}

// The reals of one unit of a real transform's spectrum offset: a complex pair, or one real of a
// spectrum stored as a row of reals, as the descriptor layer counts them. The real side's offset
// counts reals.
inline std::ptrdiff_t zor_dft_spectrum_unit(const DftDescriptor* descriptor) {
  return descriptor->storage_conjugate_even == dft_interleaved ? 2 : 1;
}

// Whether an in-place real transform's real data and spectrum start at one place in both
// directions. A backend that turns the data into the spectrum where they lie, and back, takes no
// other in-place layout: in pairs only offsets of 0 do.
inline bool zor_dft_real_sides_start_together(const DftDescriptor* descriptor) {
  const std::int64_t unit = zor_dft_spectrum_unit(descriptor);
  return descriptor->offset_in == unit * descriptor->offset_out &&
         descriptor->offset_out == unit * descriptor->offset_in;
}

// A thread's share of a range of items.
struct DftSlice {
  std::ptrdiff_t first;
  std::ptrdiff_t count;
};

// The share of thread `thread` of a team of `team_size` in whole blocks of `block` items: as many
// blocks to each thread as the first ones need to cover the range, so that the last threads may
// get fewer or none; only the share that reaches the end holds a partial block. A team below two
// takes the whole range.
DftSlice zor_dft_thread_slice(std::ptrdiff_t items, int team_size, int thread, int block);

// The share of member `member` of a team of `team_size` in whole items, as even as they go: with
// q = ceil(items / team_size), the first items - team_size (q - 1) members take q items and the
// others q - 1, in consecutive blocks in the order of the members (10 on 4: 3, 3, 2 and 2 from 0,
// 3, 6 and 8). A team below two, or no items, takes the whole range.
DftSlice zor_dft_batch_share(std::ptrdiff_t items, int team_size, int member);

// The bytes of the usual frame area below.
inline constexpr std::size_t dft_frame_area_bytes = 16384;

// An area of `Bytes` of the caller's frame, aligned to 4096, from which one call takes its
// buffers in turn: a buffer lies in the area where it ends below the area's end, its start raised
// to its alignment past the buffers before it; else it comes from the scratch allocator (two such
// at most), and the area is left to the next. So small transforms make no allocator call. The
// allocator's blocks are given back at the end of the scope.
template <std::size_t Bytes>
class DftFrameAreaOf {
 public:
  DftFrameAreaOf() = default;
  ~DftFrameAreaOf() {
    for (std::byte* block : blocks_) {
      if (block) dft_allocator().scratch_release(block);
    }
  }
  DftFrameAreaOf(const DftFrameAreaOf&) = delete;
  DftFrameAreaOf& operator=(const DftFrameAreaOf&) = delete;

  // Whether `bytes` from byte `start` on lie in the area, ending below its end.
  static constexpr bool holds(std::size_t start, std::size_t bytes) {
    return start < area_bytes && bytes < area_bytes - start;
  }

  // `bytes` at `alignment`, a power of two up to 4096; null for none, or where they cannot be had.
  void* take(std::size_t bytes, std::size_t alignment) {
    if (bytes == 0) return nullptr;
    const std::size_t start = (used_ + alignment - 1) & ~(alignment - 1);
    if (holds(start, bytes)) {
      used_ = start + bytes;
      return area_ + start;
    }
    for (std::byte*& block : blocks_) {
      if (block) continue;
      block = static_cast<std::byte*>(
          dft_allocator().scratch_allocate(bytes, static_cast<int>(alignment), 0));
      return block;
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t area_bytes = Bytes;
  alignas(4096) std::byte area_[area_bytes];
  std::size_t used_ = 0;
  std::array<std::byte*, 2> blocks_ = {};
};

using DftFrameArea = DftFrameAreaOf<dft_frame_area_bytes>;

// The work buffer of one call or one thread: none for 0 bytes; the frame area's below 16384 bytes;
// else a scratch block, given back at the end of the scope.
class DftFrameWork {
 public:
  explicit DftFrameWork(std::size_t bytes)
      : buffer_(area_.take(bytes, 4096)), failed_(bytes != 0 && buffer_ == nullptr) {}
  DftFrameWork(const DftFrameWork&) = delete;
  DftFrameWork& operator=(const DftFrameWork&) = delete;
  void* get() const { return buffer_; }
  bool failed() const { return failed_; }

 private:
  DftFrameArea area_;
  void* buffer_;
  bool failed_;
};

}  // namespace zor::dft
