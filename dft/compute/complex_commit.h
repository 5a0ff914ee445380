// The commit of a complex descriptor on the running variant, after the generic commit has built
// its chain: the thread decision, each dimension's method, and the compute entries.
#pragma once

#include "dft/interface/candidates.h"

namespace zor::dft {

template <class T>
DftStatus zor_dft_commit_complex(DftDescriptor* descriptor, DftCreation creation);

// The entries of one precision, by direction and placement.
template <class T>
DftComputeFn* complex_entry(bool forward, bool in_place);

// The same for one transform of interleaved data on the calling thread whose kernels take no work.
template <class T>
DftComputeFn* complex_direct_entry(bool forward, bool in_place);

// The thread count, the single-thread flags and the limits that lower them, for either domain.
template <class T>
void zor_dft_thread_decision(DftDescriptor* descriptor, DftCreation creation);
int zor_dft_thread_heuristic(const DftDescriptor* descriptor);

}  // namespace zor::dft
