// The texts of the statuses, and the mappings to and from the primitives layer.
#include <cmath>

#include "dft/interface/descriptor.h"
#include "service/messages.h"
#include "service/platform/export.h"

namespace zor::dft {
namespace {

// Any value without a case of its own, negative numbers included, gets the incorrect-status
// message, so every input has a text.
Message message_of(std::int32_t status) {
  switch (status) {
    case dft_ok: return Message::dft_success;
    case dft_no_memory: return Message::dft_no_memory;
    case dft_invalid_configuration: return Message::dft_invalid_configuration;
    case dft_inconsistent_configuration: return Message::dft_inconsistent_configuration;
    case dft_bad_descriptor: return Message::dft_bad_descriptor;
    case dft_unimplemented: return Message::dft_unimplemented;
    case dft_internal_error: return Message::dft_internal_error;
    case dft_user_threads_not_set: return Message::dft_user_threads_not_set;
    case dft_dimension_too_large: return Message::dft_dimension_too_large;
    default: return Message::dft_incorrect_status;  // the threading status 4 included
  }
}

bool error_class_equal(const std::int32_t* status, const std::int32_t* error_class) {
  return *status == *error_class;
}

}  // namespace

// Zero is the one success; every value not listed, positive ones included, collapses to the
// internal error.
DftStatus zor_dft_status_from_vrx(int vrx_status) {
  switch (vrx_status) {
    case 0: return dft_ok;
    case -9: return dft_no_memory;
    case -8: return dft_inconsistent_configuration;
    default: return dft_internal_error;
  }
}

// Recognises four exact pairs of scales and returns false, leaving the flag unwritten, for any
// other. For n = 8, forward 0.125 with backward 1 gives 1. The order matters at n = 1, where all
// four tests hold and the first gives 8. A null flag asks only whether the pair is recognised.
bool zor_dft_scale_to_vrx_flag(const DftDescriptor* d, int* flag) {
  const double forward = d->user_scale_forward;
  const double backward = d->user_scale_backward;
  // Only the first dimension's length enters the comparison.
  const double n = static_cast<std::uint32_t>(d->user_dims.records[0].n);
  int found = 0;
  if (forward == 1 && backward == 1) {
    found = 8;
  } else if (forward == 1 / n && backward == 1) {
    found = 1;
  } else if (forward == 1 && backward == 1 / n) {
    found = 2;
  } else if (forward == 1 / std::sqrt(n) && backward == forward) {
    // The comparison is exact, so a scale that differs from this double quotient in its last bit
    // is not recognised.
    found = 4;
  } else {
    return false;
  }
  if (flag) *flag = found;
  return true;
}

}  // namespace zor::dft

using namespace zor::dft;

ZOR_EXPORT int ZoreErrorClass(int status, int error_class) {
  return error_class_equal(&status, &error_class) ? 1 : 0;
}

ZOR_EXPORT const char* ZoreErrorMessage(int status) {
  return zor::zor_serv_message_text(message_of(status));
}
