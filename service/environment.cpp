#include "service/environment.h"

#include "service/platform/platform.h"

namespace zor {

int zor_serv_getenv(const char* name, std::span<char> buffer) {
  const std::size_t length = platform::read_environment(name, buffer);
  if (length > 0 && length < buffer.size()) return static_cast<int>(length);
  if (!buffer.empty()) buffer[0] = '\0';
  return length == 0 ? 0 : -static_cast<int>(length + 1);
}

}  // namespace zor
