#include "primitives/memory.h"

#include <cstddef>

#include "service/memory.h"

namespace zor::primitives {

namespace {
// The header is one pointer; the block has room for it below any 64-byte boundary within reach.
constexpr std::size_t header_bytes = sizeof(void*);
constexpr std::size_t block_slack = vrx_alignment + header_bytes;
}  // namespace

void* vrx_malloc_aligned64(std::int32_t bytes) {
  if (bytes < 1) return nullptr;
  auto* raw =
      static_cast<std::byte*>(zor_serv_malloc(std::size_t(bytes) + block_slack, vrx_alignment));
  if (!raw) return nullptr;
  auto* block = align64(raw + header_bytes);
  reinterpret_cast<void**>(block)[-1] = raw;
  return block;
}

void* vrx_malloc(std::int32_t bytes) { return bytes < 1 ? nullptr : vrx_malloc_aligned64(bytes); }

void vrx_free(void* block) {
  if (block) zor_serv_free(static_cast<void**>(block)[-1]);
}

void vrx_free_tail(void* block) { vrx_free(block); }

}  // namespace zor::primitives
