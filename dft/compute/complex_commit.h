// The commit of a complex descriptor on the running variant, after the generic commit has built
// its chain: the thread decision, each dimension's method, and the compute entries.
#pragma once

#include "dft/interface/candidates.h"
#include "primitives/fft_routines.h"

namespace zor::dft {

template <class T>
DftStatus zor_dft_commit_complex(DftDescriptor* descriptor, DftCreation creation);

// The entries of one precision, by direction and placement.
template <class T>
DftComputeFn* complex_entry(bool forward, bool in_place);

// The same for one transform of interleaved data on the calling thread whose kernels take no work,
// and whether the descriptor has an offset on either side.
template <class T>
DftComputeFn* complex_direct_entry(bool forward, bool in_place, bool offsets);

// The same for one whose kernel of a direction is its record's route alone, unscaled, and whose
// work fits the frame area; `program` where the dimension keeps that route as kernel calls.
template <class T>
DftComputeFn* complex_routed_entry(bool forward, bool in_place, bool offsets, bool program);

// The forward transform of a complex descriptor of one transform in place at `data`, with
// `behind`'s pass over its pairs run behind the last stage where the descriptor computes on the
// calling thread by its dimension's record alone; *ran tells whether it did, and then the values
// that the pass reads still want the descriptor's forward scale, which is the pass's to apply, the
// value 0 left to the caller. Else the pass is the caller's on the descriptor's finished output.
template <class T>
DftStatus zor_dft_forward_with_pass(DftDescriptor* descriptor, T* data,
                                    const primitives::VrxPairsBehind<T>& behind, bool* ran);

// The thread count, the single-thread flags and the limits that lower them, for either domain.
template <class T>
void zor_dft_thread_decision(DftDescriptor* descriptor, DftCreation creation);
int zor_dft_thread_heuristic(const DftDescriptor* descriptor);

}  // namespace zor::dft
