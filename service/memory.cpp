#include "service/memory.h"

#include <cstring>

#include "service/alignment.h"
#include "service/memory_backend.h"
#include "service/platform/export.h"
#include "zor_memory.h"

namespace zor {
namespace {

// Lies just below every aligned block.
struct ServAllocHeader {
  void* raw;
  std::size_t total;
  std::size_t alignment;
};

ServAllocHeader& header_of(void* block) { return static_cast<ServAllocHeader*>(block)[-1]; }

}  // namespace

void* zor_serv_malloc(std::size_t size, int alignment) {
  const std::size_t boundary = effective_alignment(alignment);
  const std::size_t overhead = boundary + sizeof(ServAllocHeader);
  if (size == 0 || size > SIZE_MAX - overhead) return nullptr;

  auto* raw = static_cast<std::byte*>(zor_serv_mem_backend().allocate(size + overhead));
  if (!raw) return nullptr;
  void* block = align_down(raw + overhead, boundary);
  header_of(block) = {.raw = raw, .total = size + overhead, .alignment = boundary};
  return block;
}

void* zor_serv_calloc(std::size_t count, std::size_t element_size, int alignment) {
  const std::size_t size = size_product(count, element_size);
  void* block = zor_serv_malloc(size, alignment);
  return block ? std::memset(block, 0, size) : nullptr;
}

void zor_serv_free(void* block) {
  if (block && header_of(block).raw) zor_serv_mem_backend().release(header_of(block).raw);
}

}  // namespace zor

ZOR_EXPORT void* ZOR_malloc(size_t size, int alignment) {
  return zor::zor_serv_malloc(size, alignment);
}

ZOR_EXPORT void ZOR_free(void* block) { zor::zor_serv_free(block); }
