#include "service/messages.h"

#include <algorithm>
#include <array>
#include <cstdarg>

#include "service/lock.h"
#include "service/platform/platform.h"

namespace zor {
namespace {

using TextBuffer = std::array<char, 512>;

struct ServMessageEntry {
  Message number;
  const char* text;
};

constexpr ServMessageEntry catalog[] = {
    {Message::incorrect_parameter, "Brask ZOR ERROR: Parameter %d was incorrect on entry to %s."},
    {Message::internal_condition,
     "Brask ZOR INTERNAL ERROR: Condition %d detected in function %s."},
    {Message::insufficient_workspace,
     "Brask ZOR INTERNAL ERROR: Insufficient workspace available in function %s."},
    {Message::incompatible_parameters,
     "Brask ZOR ERROR: Incompatible optional parameters on entry to %s."},
    {Message::dft_success, "Brask ZOR ZORE SUCCESS: No error"},
    {Message::dft_no_memory, "Brask ZOR ZORE ERROR: Not enough memory to allocate"},
    {Message::dft_invalid_configuration, "Brask ZOR ZORE ERROR: Invalid configuration parameters"},
    {Message::dft_inconsistent_configuration,
     "Brask ZOR ZORE ERROR: Inconsistent configuration parameters"},
    {Message::dft_openmp_error, "Brask ZOR ZORE ERROR: Error in OpenMP"},
    {Message::dft_bad_descriptor, "Brask ZOR ZORE ERROR: Descriptor is uncommitted or corrupted"},
    {Message::dft_unimplemented, "Brask ZOR ZORE ERROR: Functionality is not implemented"},
    {Message::dft_internal_error, "Brask ZOR ZORE ERROR: Internal error"},
    {Message::dft_user_threads_not_set,
     "Brask ZOR ZORE ERROR: Configuration parameter ZORE_NUMBER_OF_USER_THREADS is not set "},
    {Message::dft_dimension_too_large,
     "Brask ZOR ZORE ERROR: Data size of one of transform dimensions exceeds 2^31 - 1 bytes"},
    {Message::dft_incorrect_status, "Brask ZOR ZORE ERROR: Incorrect status"},
    {Message::no_work_memory, "Brask ZOR INTERNAL ERROR: Not enough work memory in function %s"},
    {Message::incorrect_branch,
     "Brask ZOR WARNING: incorrect conditional numerical reproducibility mode, ZOR_CBWR_AUTO is "
     "set"},
    {Message::below_minimum_requirements,
     "Brask ZOR FATAL ERROR: This system does not meet the minimum requirements for use of the "
     "Brask(R) Zorlib."},
    {Message::coprocessor_issue, "Brask ZOR INTERNAL ERROR: Issue accessing coprocessor %s."},
    {Message::cpu_not_supported, "Brask ZOR ERROR: CPU %d is not supported."},
    {Message::sse3_required,
     "The processor must support the Brask(R) Streaming SIMD 3 Extensions (Brask(R) SSE3) "
     "instructions."},
};

// A message's text from the message file; empty when there is none that is safe to use.
const TextBuffer& translation_of(const ServMessageEntry& entry) {
  static constinit Once<platform::MessageFile*> message_file;
  static constinit Once<TextBuffer> translations[std::size(catalog)];
  return translations[&entry - catalog].get([&] {
    platform::MessageFile* file = message_file.get(platform::open_message_file);
    TextBuffer text;
    const bool usable = file &&
                        platform::read_message(file, static_cast<int>(entry.number), text) &&
                        has_same_conversions(text.data(), entry.text);
    return usable ? text : TextBuffer{};
  });
}

TextBuffer formatted(const char* format, std::va_list arguments) {
  TextBuffer text;
  zor_serv_vsnprintf(text.data(), text.size(), format, arguments);
  return text;
}

// Removes the text up to the next conversion and returns that: '%' and one more character, which is
// all that a built-in conversion has. Empty when there is none.
std::string_view take_conversion(std::string_view& format) {
  format.remove_prefix(std::min(format.find('%'), format.size()));
  const std::string_view conversion(format.data(), std::min<std::size_t>(format.size(), 2));
  format.remove_prefix(conversion.size());
  return conversion == "%%" ? take_conversion(format) : conversion;
}

}  // namespace

bool has_same_conversions(std::string_view translation, std::string_view original) {
  while (!translation.empty() || !original.empty()) {
    if (take_conversion(translation) != take_conversion(original)) return false;
  }
  return true;
}

const char* zor_serv_message_text(Message message) {
  const auto* entry = std::ranges::find(catalog, message, &ServMessageEntry::number);
  if (entry == std::end(catalog)) return "";
  const TextBuffer& translation = translation_of(*entry);
  return translation[0] ? translation.data() : entry->text;
}

void zor_serv_print_message(Message message, ...) {
  std::va_list arguments;
  va_start(arguments, message);
  zor_serv_printf("%s\n", formatted(zor_serv_message_text(message), arguments).data());
  va_end(arguments);
  std::fflush(nullptr);
}

void zor_serv_print(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  zor_serv_printf("%s", formatted(format, arguments).data());
  va_end(arguments);
  std::fflush(nullptr);
}

void zor_serv_print_to_file(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  zor_serv_fprintf(stream, "%s", formatted(format, arguments).data());
  va_end(arguments);
}

void zor_serv_fatal_exit(unsigned code) { platform::terminate(code); }

}  // namespace zor
