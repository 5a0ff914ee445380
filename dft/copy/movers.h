// Every gather and scatter of the transforms is one strided block transposition: `count` vectors
// of `n` items, item i of vector j read at from + (i * from_stride + j * from_distance) items and
// written at to + (i * to_stride + j * to_distance) items. Items are 4, 8 or 16 bytes: a real part,
// a single complex value or a double complex value. Source and destination must not overlap
// unless they are the same items. A length or a count below 1 moves nothing.
#pragma once

#include <cstddef>

#include "service/dispatch.h"

namespace zor::dft {

struct DftBlockMove {
  std::ptrdiff_t n;
  std::ptrdiff_t count;
  std::ptrdiff_t from_stride;
  std::ptrdiff_t from_distance;
  std::ptrdiff_t to_stride;
  std::ptrdiff_t to_distance;
  // The source is written again soon after, as by a gather that an in-place scatter follows: the
  // lines it is read from are asked for to be written, so that the scatter finds them owned.
  bool source_rewritten = false;
};

using DftMover = void(const void* from, void* to, const DftBlockMove& move);

// Asks for the lines of `bytes` bytes from `start`, which are about to be written.
using DftLinesForWriting = void(const void* start, std::size_t bytes);

// By item size: 4, 8 and 16 bytes.
struct DftMovers {
  DftMover* items_4;
  DftMover* items_8;
  DftMover* items_16;
  DftLinesForWriting* lines_for_writing;

  DftMover* of(std::size_t item_bytes) const {
    return item_bytes == 4 ? items_4 : item_bytes == 8 ? items_8 : items_16;
  }
};

ZOR_DISPATCH(const DftMovers, dft_movers);

}  // namespace zor::dft
