// The numbered messages, and printing. All of it goes to standard output and is flushed at once.
#pragma once

#include <cstdio>
#include <string_view>

#include "service/format.h"

namespace zor {

// The numbers are those of the translated message files.
enum class Message {
  empty_line = 0,
  incorrect_parameter = 6,
  internal_condition = 7,
  insufficient_workspace = 8,
  incompatible_parameters = 9,
  dft_success = 774,
  dft_no_memory = 775,
  dft_invalid_configuration = 776,
  dft_inconsistent_configuration = 777,
  dft_openmp_error = 778,
  dft_bad_descriptor = 779,
  dft_unimplemented = 780,
  dft_internal_error = 781,
  dft_user_threads_not_set = 782,
  dft_dimension_too_large = 783,
  dft_incorrect_status = 784,
  no_work_memory = 1102,
  incorrect_branch = 1222,
  below_minimum_requirements = 1223,
  coprocessor_issue = 1225,
  cpu_not_supported = 1226,
  sse3_required = 1450,
};

// The translated text where there is one, else the English; valid while the library is loaded.
const char* zor_serv_message_text(Message message);

// Prints the message with its printf arguments, and a line end.
void zor_serv_print_message(Message message, ...);

// Both cut their text at 511 characters.
ZOR_PRINTF(1, 2) void zor_serv_print(const char* format, ...);
ZOR_PRINTF(2, 3) void zor_serv_print_to_file(std::FILE* stream, const char* format, ...);

// The only way in which the library ends a process.
[[noreturn]] void zor_serv_fatal_exit(unsigned code);

// Whether a translation takes the arguments of the original, and so is safe as a format.
bool has_same_conversions(std::string_view translation, std::string_view original);

}  // namespace zor
