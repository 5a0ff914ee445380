// Running tests and benchmarks as a chosen processor variant.
#pragma once

#include "service/dispatch.h"

namespace zor::test {

// Whether this processor has the variant's instructions, whatever it poses as.
bool processor_runs(Variant variant);

// Obeys an argument --variant=v1 ... --variant=v6c: from then on the library detects that variant.
// Must run before the library's first use. False when the processor lacks the variant.
bool pose_as_requested_variant(int argument_count, char** arguments);

}  // namespace zor::test
