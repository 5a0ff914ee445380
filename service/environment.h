// Reading settings from the environment.
#pragma once

#include <span>
#include <string_view>

namespace zor {

// Copies a variable's value and returns its length. The buffer is left empty for an unset variable
// (result 0) and for a value that does not fit (result: minus the size that it needs).
int zor_serv_getenv(const char* name, std::span<char> buffer);

// A variable's value. One of `Capacity` characters or more counts as unset, and is empty.
template <int Capacity>
class Setting {
 public:
  explicit Setting(const char* name) { zor_serv_getenv(name, buffer_); }

  bool is_set() const { return buffer_[0] != '\0'; }
  std::string_view text() const { return buffer_; }
  const char* c_str() const { return buffer_; }

 private:
  char buffer_[Capacity];
};

}  // namespace zor
