// Copies that check their bounds. `room` is the size of the destination.
#pragma once

#include <cstddef>

namespace zor {

enum class BoundsStatus {
  ok = 0,
  null_pointer = 400,
  zero_length = 401,
  too_long = 403,
  overlap = 404,
  no_space = 406,
  unterminated = 407,
};

// An error leaves the destination as it was.
BoundsStatus zor_serv_memcpy_s(void* to, std::size_t room, const void* from, std::size_t count);

// These take a room of at most 256 MiB. Once it is accepted, an error clears the destination.
BoundsStatus zor_serv_memcpy_s_env(void* to, std::size_t room, const void* from, std::size_t count);
BoundsStatus zor_serv_memmove_s(void* to, std::size_t room, const void* from, std::size_t count);

// These take sizes of at most 4096 and copy at most `count` characters, then a terminator. An error
// found after the sizes are accepted leaves the destination empty.
BoundsStatus zor_serv_strncpy_s(char* to, std::size_t room, const char* from, std::size_t count);
BoundsStatus zor_serv_strncat_s(char* to, std::size_t room, const char* from, std::size_t count);

// The length, but at most `limit`; 0 for a null text or a limit above 4096.
std::size_t zor_serv_strnlen_s(const char* text, std::size_t limit);

}  // namespace zor
