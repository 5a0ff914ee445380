// The transforms of a committed complex descriptor, one dimension after another: dimension 0
// from the input to the output, every later one in place in the output. Vectors that do not lie
// at unit stride are gathered into aligned rows, transformed there and scattered back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dft/interface/descriptor.h"
#include "service/alignment.h"
#include "service/dispatch.h"

namespace zor::dft {

// One side of the data: one array of interleaved values, or the real and the imaginary array.
struct DftSide {
  std::byte* parts[2];
};

// The geometry of a committed descriptor as the core walks it, in elements.
struct DftLayout {
  struct Dimension {
    DftDescriptor* descriptor;  // the one whose kernels and scales serve this dimension
    std::ptrdiff_t n;
    std::ptrdiff_t stride_in;
    std::ptrdiff_t stride_out;
  };
  int rank;
  Dimension dimensions[dft_max_rank];
  std::ptrdiff_t distance_in;
  std::ptrdiff_t distance_out;
  std::size_t item_bytes;  // of one element in each part
  int parts;               // 2 for split storage
  bool in_place;
  bool may_destroy_input;
  int block;  // vectors gathered at once when a dimension is shorter than 1024
};

template <class T>
DftLayout layout_of(const DftDescriptor* d);

// Work below this many bytes lies in the caller's frame, from a 4096-byte boundary.
inline constexpr std::size_t dft_frame_work_bytes = 16384;

// Per thread: the primitives library's work buffer and the scratch rows, both taken on first use.
class DftThreadWork {
 public:
  // Inline, so that a call that needs no block of its own takes none of the allocator's frames.
  DftThreadWork(std::size_t work_bytes, void* caller_work) {
    if (work_bytes == 0) return;
    if (caller_work) {
      work_ = caller_work;
    } else if (work_bytes < dft_frame_work_bytes) {
      work_ = align_up(stack_, 4096);
    } else {
      allocate(work_bytes);
    }
  }
  ~DftThreadWork() {
    if (block_ || rows_) release();
  }
  DftThreadWork(const DftThreadWork&) = delete;
  DftThreadWork& operator=(const DftThreadWork&) = delete;

  bool ready() const { return ready_; }
  void* work() const { return work_; }
  std::byte* rows(std::size_t bytes);

 private:
  void allocate(std::size_t work_bytes);
  void release();

  alignas(64) std::byte stack_[dft_frame_work_bytes + 4096];
  void* work_ = nullptr;
  void* block_ = nullptr;
  std::byte* rows_ = nullptr;
  std::size_t row_bytes_ = 0;
  bool ready_ = true;
};

// A share of the vectors of a pass, for the threads that divide a single transform.
struct DftPassShare {
  int part;
  int parts;
};

// Computes the transforms whose first elements `in` and `out` address, on the calling thread, in
// the core's direction and placement. In place the output side is the input side.
template <class T>
using DftCore = DftStatus(const DftLayout& layout, DftSide in, DftSide out,
                          std::ptrdiff_t transforms, DftThreadWork& work);

// The pass over dimension d of those transforms, or a share of its vectors.
template <class T>
using DftCorePass = DftStatus(const DftLayout& layout, bool forward, int d, DftSide in, DftSide out,
                              std::ptrdiff_t transforms, DftPassShare share, DftThreadWork& work);

// Compiled for each variant; the threaded drivers reach them through dft/compute/dispatch.h.
ZOR_IN_EACH_VARIANT(template <class T, bool Forward, bool InPlace> DftCore<T> zor_dft_core)
ZOR_IN_EACH_VARIANT(template <class T> DftCorePass<T> zor_dft_core_pass)

}  // namespace zor::dft
