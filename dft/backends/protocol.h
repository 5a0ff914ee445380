// What every backend of the candidate lists does alike: letting a committed descriptor serve its
// parent as a one-dimensional kernel.
#pragma once

#include "dft/interface/descriptor.h"

namespace zor::dft {

// A committed descriptor as a `DftKernel1D`: its own forward or backward compute entry run as
// (descriptor, input, output, 0, 0, 0); an output that is null or the input computes in place.
// The work argument is not read.
DftStatus zor_dft_dim_forward_thunk(const void* input, void* output, DftDescriptor* descriptor,
                                    void* work);
DftStatus zor_dft_dim_backward_thunk(const void* input, void* output, DftDescriptor* descriptor,
                                     void* work);

// Puts the thunks into both complex precisions' kernel slots of each direction, for a descriptor
// whose compute entries take their work areas themselves.
void zor_dft_backend_serve_as_kernel(DftDescriptor* descriptor);

}  // namespace zor::dft
