#include "service/format.h"

namespace zor {
namespace {

int write_formatted(std::FILE* stream, const char* format, std::va_list arguments) {
  char text[1024];
  const int length = zor_serv_vsnprintf(text, sizeof text, format, arguments);
  return std::fputs(text, stream) < 0 ? -1 : length;
}

}  // namespace

int zor_serv_vsnprintf(char* text, std::size_t size, const char* format, std::va_list arguments) {
  if (size == 0) return -1;
  const int length = std::vsnprintf(text, size, format, arguments);
  if (length < 0) text[0] = '\0';
  return length >= 0 && static_cast<std::size_t>(length) < size ? length : -1;
}

int zor_serv_snprintf(char* text, std::size_t size, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = zor_serv_vsnprintf(text, size, format, arguments);
  va_end(arguments);
  return length;
}

int zor_serv_snprintf_s(char* text, std::size_t size, std::size_t count, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = zor_serv_vsnprintf(text, count < size ? count + 1 : size, format, arguments);
  va_end(arguments);
  return length;
}

char* zor_serv_append_format(char* cursor, std::size_t& remaining, const char* format,
                             std::va_list arguments) {
  const int length = zor_serv_vsnprintf(cursor, remaining + 1, format, arguments);
  const std::size_t written = length < 0 ? remaining : length;
  remaining -= written;
  return cursor + written;
}

int zor_serv_printf(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = write_formatted(stdout, format, arguments);
  va_end(arguments);
  return length;
}

int zor_serv_fprintf(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = write_formatted(stream, format, arguments);
  va_end(arguments);
  return length;
}

}  // namespace zor
