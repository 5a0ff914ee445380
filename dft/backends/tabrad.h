// Complex transforms of the power-of-two lengths 128 to 2048 on AVX2: unit strides, unit scales
// and interleaved storage, any count, distances, offsets and placement. Each transform runs the
// two passes of its length's split through a buffer of the running thread's own frame.
#pragma once

#include "dft/interface/descriptor.h"
#include "dft/kernels/pow2_pair.h"

namespace zor::dft {

template <class T>
struct DftTabradPlan {
  std::int32_t idist;
  std::int32_t odist;
  std::int32_t length;
  std::int32_t howmany;
  std::int32_t nfactors;
  std::int32_t factor1;
  std::int32_t factor2;
  T* twiddles;
  DftPow2FirstKernel<T>* first_fwd;
  DftPow2FirstKernel<T>* first_bwd;
  DftPow2TwidKernel<T>* twid_fwd;
  DftPow2TwidKernel<T>* twid_bwd;
};

template <class T>
struct DftTabradBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
  // Builds the plan into the descriptor: 0, or dft_no_memory.
  static DftStatus plan(DftDescriptor* descriptor, const DftPow2FactorRecord& row);
};

template <class T>
inline constexpr DftBackendRecord tabrad_record = {DftTabradBackend<T>::commit,
                                                   DftTabradBackend<T>::decommit, 0};

}  // namespace zor::dft
