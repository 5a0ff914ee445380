/*
 * Copies memory and text within a stated destination size and reports a status for arguments it
 * refuses. The memory functions share move_bytes and differ in whether overlap is refused and
 * whether a failure clears the destination. The text functions share append_text: a copy is an
 * append at position 0, while a concatenation first searches for the terminator. The order of the
 * checks matters, because the destination may be cleared or emptied only after its pointer and
 * room have been accepted.
 */
#include "service/bounded.h"

#include <cstdint>
#include <cstring>

namespace zor {
namespace {

using Status = BoundsStatus;

constexpr std::size_t max_text_size = 4096;
constexpr std::size_t max_memory_size = 0x10000000;

enum class Overlap { refused, allowed };

// move_bytes passes the room as the limit, so a count larger than the destination reports
// too_long.
Status check_size(std::size_t size, std::size_t limit) {
  if (size == 0) return Status::zero_length;
  return size > limit ? Status::too_long : Status::ok;
}

Status check_destination(const void* to, std::size_t room, std::size_t limit) {
  return to ? check_size(room, limit) : Status::null_pointer;
}

// A copy onto itself is no overlap.
bool overlaps(const void* to, std::size_t room, const void* from, std::size_t count) {
  const auto target = reinterpret_cast<std::uintptr_t>(to);
  const auto source = reinterpret_cast<std::uintptr_t>(from);
  if (target == source) return false;
  // The whole room counts on the destination side, not just the bytes to be written. With the
  // target at 100, a room of 16 and 4 bytes from 110, the distance 10 is below 16 and the regions
  // overlap.
  return target < source ? source - target < room : target - source < count;
}

Status move_bytes(void* to, std::size_t room, const void* from, std::size_t count,
                  Overlap overlap) {
  // The count comes before the source pointer, so a null source with a count of 0 reports
  // zero_length.
  if (const Status status = check_size(count, room); status != Status::ok) return status;
  if (!from) return Status::null_pointer;
  if (overlap == Overlap::refused && overlaps(to, room, from, count)) return Status::overlap;
  std::memmove(to, from, count);
  return Status::ok;
}

Status move_or_clear(void* to, std::size_t room, const void* from, std::size_t count,
                     Overlap overlap) {
  Status status = check_destination(to, room, max_memory_size);
  if (status != Status::ok) return status;
  status = move_bytes(to, room, from, count, overlap);
  // Clears the full room, including source bytes that lie inside it when an overlap was refused.
  if (status != Status::ok) std::memset(to, 0, room);
  return status;
}

// Copies to to[length] and on. The two overlap once either cursor reaches the other's start.
Status append_text(char* to, std::size_t length, std::size_t room, const char* from,
                   std::size_t count) {
  // With "ab" in a room of 5, appending 2 characters of "cdef" fills places 2 and 3 and ends at 4.
  // With 3 characters the room is used up before the terminator, which gives no_space. The source
  // needs no terminator within `count`, as from[count] is not read.
  for (std::size_t copied = 0; length + copied < room; ++copied) {
    char* target = to + length + copied;
    // Tested before the store, so the copy stops before it overwrites the start of its own source.
    if (target == from || from + copied == to) return Status::overlap;
    *target = copied < count ? from[copied] : '\0';
    if (*target == '\0') return Status::ok;
  }
  return Status::no_space;
}

Status concatenate(char* to, std::size_t room, const char* from, std::size_t count) {
  for (std::size_t length = 0; length < room; ++length) {
    if (to[length] == '\0') return append_text(to, length, room, from, count);
    if (to + length == from) return Status::overlap;
  }
  return Status::unterminated;
}

Status emptied_on_error(char* to, Status status) {
  // Only the first character is reset; parts of a failed copy can remain behind it. The callers
  // have already made sure that the room is at least 1.
  if (status != Status::ok) to[0] = '\0';
  return status;
}

}  // namespace

Status zor_serv_memcpy_s(void* to, std::size_t room, const void* from, std::size_t count) {
  // SIZE_MAX lifts the upper limit and leaves the tests for null and for a room of 0.
  const Status status = check_destination(to, room, SIZE_MAX);
  return status == Status::ok ? move_bytes(to, room, from, count, Overlap::refused) : status;
}

Status zor_serv_memcpy_s_env(void* to, std::size_t room, const void* from, std::size_t count) {
  return move_or_clear(to, room, from, count, Overlap::refused);
}

Status zor_serv_memmove_s(void* to, std::size_t room, const void* from, std::size_t count) {
  return move_or_clear(to, room, from, count, Overlap::allowed);
}

Status zor_serv_strncpy_s(char* to, std::size_t room, const char* from, std::size_t count) {
  Status status = check_destination(to, room, max_text_size);
  if (status != Status::ok) return status;
  // A null source or a count of 0 is an error here that still empties the destination.
  status = from ? check_size(count, max_text_size) : Status::null_pointer;
  if (status == Status::ok) status = append_text(to, 0, room, from, count);
  return emptied_on_error(to, status);
}

Status zor_serv_strncat_s(char* to, std::size_t room, const char* from, std::size_t count) {
  // In contrast to the copy, a null source returns with the destination untouched, and a count of
  // 0 is accepted.
  if (!to || !from) return Status::null_pointer;
  if (count > max_text_size) return Status::too_long;
  if (const Status status = check_size(room, max_text_size); status != Status::ok) return status;
  return emptied_on_error(to, concatenate(to, room, from, count));
}

// The limit is tested before each character, so text[limit] is never read.
std::size_t zor_serv_strnlen_s(const char* text, std::size_t limit) {
  if (!text || limit > max_text_size) return 0;
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

}  // namespace zor
