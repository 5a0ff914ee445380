// Complex transforms in split storage that the rank-1 transforms cannot take at once: several
// dimensions become one inner descriptor per dimension, several batch loops a chain of inner
// descriptors that each peel one loop. The inner descriptors go back to the candidate list.
#pragma once

#include "dft/interface/descriptor.h"

namespace zor::dft {

extern const DftBackendRecord split_multi_dimensional_record;
extern const DftBackendRecord split_batch_record;

}  // namespace zor::dft
