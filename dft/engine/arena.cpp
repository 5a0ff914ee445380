/*
 * Hands out memory from one caller-supplied block by moving a top pointer that is stored at the
 * block's own start. Node lists and pointer arrays draw on the same top, and a release merely
 * lowers it by a size, so every release must give the size that was allocated. The block must be
 * large enough for all pieces together; the byte-count functions serve to size it. The
 * trigonometric and modular helpers at the end are independent of the arena.
 */
#include "dft/engine/arena.h"

#include <cmath>
#include <numbers>

namespace zor::dft {

DftArenaTop* zor_dft_arena_open(void* block) {
  auto* top = static_cast<DftArenaTop*>(block);
  // Rounding down can step back up to 15 bytes before the block, so the reserve has to cover that
  // as well as the stored pointer.
  const auto address = reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t{15};
  *top = reinterpret_cast<std::byte*>(address) + dft_arena_reserve;
  return top;
}

// Sizes are taken as given: pieces stay aligned only if callers round each size first.
std::byte* zor_dft_arena_alloc(DftArenaTop* top, std::size_t bytes) {
  std::byte* const piece = *top;
  *top += bytes;
  return piece;
}

// The piece's address is ignored. Space is reused correctly only when pieces go in reverse order
// or all together.
std::size_t zor_dft_arena_release(DftArenaTop* top, const void*, std::size_t bytes) {
  *top -= bytes;
  return bytes;
}

DftArenaList* zor_dft_node_list_init(DftArenaList* head, DftArenaTop* top,
                                     std::uint32_t alignment) {
  *head = {.item = nullptr, .next = nullptr, .top = top, .alignment = alignment};
  return head;
}

DftPlanNode* zor_dft_node_list_append(DftArenaList* head, DftPlanNode* node) {
  DftArenaList* last = head;
  while (last->next) last = last->next;
  // The head holds the first node itself, so n nodes take n - 1 chunks from the arena.
  if (!last->item) {
    last->item = node;
    return node;
  }
  auto* chunk = reinterpret_cast<DftArenaList*>(
      zor_dft_arena_alloc(head->top, zor_dft_arena_align(sizeof(DftArenaList), head->alignment)));
  *chunk = {.item = node, .next = nullptr, .top = head->top, .alignment = head->alignment};
  last->next = chunk;
  return node;
}

// Gives back the nodes' bytes but not the chunks', which `zor_dft_node_list_unwind` returns.
// Neither clears the links, so each may run only once per list.
void zor_dft_node_list_destroy(DftArenaList* head) {
  for (DftArenaList* chunk = head; chunk; chunk = chunk->next) {
    if (DftPlanNode* node = chunk->item) {
      node->node_class->destroy(node);
      // The class is read again after the destroy, which leaves it in place.
      zor_dft_arena_release(chunk->top, node,
                            zor_dft_arena_align(node->node_class->object_size, chunk->alignment));
    }
  }
}

void zor_dft_node_list_unwind(DftArenaList* head) {
  const std::size_t chunk_bytes = zor_dft_arena_align(sizeof(DftArenaList), head->alignment);
  // Starts after the head, which append never allocated.
  for (DftArenaList* chunk = head->next; chunk; chunk = chunk->next) {
    zor_dft_arena_release(head->top, chunk, chunk_bytes);
  }
}

std::size_t zor_dft_node_list_bytes(std::int32_t count, std::uint32_t alignment) {
  return static_cast<std::size_t>(count) * zor_dft_arena_align(sizeof(DftArenaList), alignment);
}

DftArenaPtrArray* zor_dft_ptr_array_init(DftArenaPtrArray* array, DftArenaTop* top,
                                         std::uint32_t alignment) {
  *array = {.base = nullptr, .top = top, .alignment = alignment, .count = 0};
  return array;
}

DftStatus zor_dft_ptr_array_alloc(DftArenaPtrArray* array, std::int32_t count) {
  // A filled array must be released before it is allocated again, or its bytes would be lost to
  // the arena.
  if (array->count != 0) return dft_internal_error;
  array->base = reinterpret_cast<void**>(
      zor_dft_arena_alloc(array->top, zor_dft_ptr_array_bytes(count, array->alignment)));
  array->count = count;
  return dft_ok;
}

void zor_dft_ptr_array_release(DftArenaPtrArray* array) {
  // An empty or already released array leaves the top alone.
  if (array->count <= 0) return;
  zor_dft_arena_release(array->top, array->base,
                        zor_dft_ptr_array_bytes(array->count, array->alignment));
  array->count = 0;
}

std::size_t zor_dft_ptr_array_bytes(std::int32_t count, std::uint32_t alignment) {
  return zor_dft_arena_align(sizeof(void*) * static_cast<std::size_t>(count), alignment);
}

float zor_dft_cospi_s(float x) {
  // The product is formed in double and rounded once. At x = 0.5 the result is tiny but not
  // exactly 0.
  return std::cos(static_cast<float>(static_cast<double>(x) * std::numbers::pi));
}

float zor_dft_sinpi_s(float x) {
  return std::sin(static_cast<float>(static_cast<double>(x) * std::numbers::pi));
}

double zor_dft_cospi_d(double x) { return std::cos(x * std::numbers::pi); }

double zor_dft_sinpi_d(double x) { return std::sin(x * std::numbers::pi); }

// Computes x * g^k mod n in k steps: x = 3, g = 2, k = 3, n = 7 goes 3, 6, 5, 3. A `k` of 0 gives
// x % n.
std::int32_t zor_dft_mulpow_mod(std::int32_t x, std::int32_t g, std::int32_t k, std::int32_t n) {
  std::int32_t r = x % n;
  for (std::int32_t step = 0; step < k; ++step) {
    // The product keeps its low 32 bits, as the tables were built with.
    r = static_cast<std::int32_t>(static_cast<std::uint32_t>(r) * static_cast<std::uint32_t>(g)) %
        n;
  }
  return r;
}

}  // namespace zor::dft
