// Bounded printf-style formatting. A text that does not fit is cut and still terminated.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// Has the compiler check a function's arguments against its format.
#ifdef __clang__
#define ZOR_PRINTF(format_at, arguments_at) [[gnu::format(printf, format_at, arguments_at)]]
#else
#define ZOR_PRINTF(format_at, arguments_at) [[gnu::format(gnu_printf, format_at, arguments_at)]]
#endif

namespace zor {

// These return the number of characters written, or -1 when the text was cut.
int zor_serv_vsnprintf(char* text, std::size_t size, const char* format, std::va_list arguments);
ZOR_PRINTF(3, 4) int zor_serv_snprintf(char* text, std::size_t size, const char* format, ...);
ZOR_PRINTF(4, 5)
int zor_serv_snprintf_s(char* text, std::size_t size, std::size_t count, const char* format, ...);

// Writes at most `remaining` characters and a terminator at the cursor, lowers `remaining` by what
// it wrote and returns the new cursor.
char* zor_serv_append_format(char* cursor, std::size_t& remaining, const char* format,
                             std::va_list arguments);

// These write their text in one piece, cut at 1023 characters.
ZOR_PRINTF(1, 2) int zor_serv_printf(const char* format, ...);
ZOR_PRINTF(2, 3) int zor_serv_fprintf(std::FILE* stream, const char* format, ...);

// A text built part by part in `Size` bytes; once a part is cut, later ones add nothing.
template <std::size_t Size>
class TextBuilder {
 public:
  TextBuilder() { text_[0] = '\0'; }

  ZOR_PRINTF(2, 3) void append(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    zor_serv_append_format(text_ + (Size - 1 - remaining_), remaining_, format, arguments);
    va_end(arguments);
  }

  const char* c_str() const { return text_; }

 private:
  char text_[Size];
  std::size_t remaining_ = Size - 1;
};

}  // namespace zor
