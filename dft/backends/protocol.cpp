#include "dft/backends/protocol.h"

#include "dft/interface/descriptor.h"

namespace zor::dft {

DftStatus zor_dft_dim_forward_thunk(const void* input, void* output, DftDescriptor* d, void*) {
  return d->compute_forward(d, const_cast<void*>(input), output, nullptr, nullptr, 0);
}

DftStatus zor_dft_dim_backward_thunk(const void* input, void* output, DftDescriptor* d, void*) {
  return d->compute_backward(d, const_cast<void*>(input), output, nullptr, nullptr, 0);
}

void zor_dft_backend_serve_as_kernel(DftDescriptor* d) {
  d->kernel1d_fwd_c = d->kernel1d_fwd_z = zor_dft_dim_forward_thunk;
  d->kernel1d_bwd_c = d->kernel1d_bwd_z = zor_dft_dim_backward_thunk;
  d->work_size = 0;
}

}  // namespace zor::dft
