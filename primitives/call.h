// What the compute routes do around a transform: the work buffer of the call, and the scale of the
// record.
#pragma once

#include <cstddef>

#include "primitives/memory.h"
#include "primitives/spec.h"
#include "primitives/stage_kernels.h"
#include "primitives/vector.h"

namespace zor::primitives {

// The work buffer of one call: none when the record needs none, the caller's from its first 64-byte
// boundary, or one of the call's own.
template <class T>
class CallBuffer {
 public:
  CallBuffer(const VrxDftSpec<T>& spec, void* caller) {
    if (spec.work_bytes <= 0) return;
    if (caller) {
      work_ = align64(static_cast<std::byte*>(caller));
    } else {
      work_ = owned_ = static_cast<std::byte*>(vrx_malloc(spec.work_bytes));
      failed_ = !owned_;
    }
  }
  ~CallBuffer() {
    if (owned_) vrx_free(owned_);
  }
  CallBuffer(const CallBuffer&) = delete;
  CallBuffer& operator=(const CallBuffer&) = delete;

  bool failed() const { return failed_; }
  T* get() const { return reinterpret_cast<T*>(work_); }
  std::byte* bytes() const { return work_; }

 private:
  std::byte* work_ = nullptr;
  std::byte* owned_ = nullptr;
  bool failed_ = false;
};

template <class T>
bool scaled(const VrxDftSpec<T>& spec, VrxDirection direction) {
  return (direction == VrxDirection::forward ? spec.fwd_scaled : spec.inv_scaled) != 0;
}

template <class T>
void scale(const VrxDftSpec<T>& spec, VrxDirection direction, T* data, std::int32_t count) {
  if (scaled(spec, direction)) vrx_scale_inplace(spec.scale, data, count);
}

// `single(from, to)` a row, from src + r src_step to dst + r dst_step, until one fails.
template <class T, class Single>
VrxStatus each_row(const T* src, std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                   std::ptrdiff_t count, Single single) {
  for (std::ptrdiff_t r = 0; r < count; ++r) {
    const VrxStatus status = single(src + r * src_step, dst + r * dst_step);
    if (status != VrxStatus::ok) return status;
  }
  return VrxStatus::ok;
}

}  // namespace zor::primitives
