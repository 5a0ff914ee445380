// Plan arenas: the plan-node engines take one block per plan, sized beforehand by their estimators,
// and make every object of the plan in it by moving a top address up; an execution takes its
// scratch from the caller's workspace block the same way. Nothing records where an arena ends, so
// an estimate must count every piece that its build will take.
//
// Fields that hold an address are pointer-sized. A list chunk and a pointer slot are therefore
// wider than four bytes on a 64-bit machine, but with the engines' 256-byte rounding every piece
// takes the same number of bytes on both, and the estimators count through the functions below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dft/interface/descriptor.h"

namespace zor::dft {

// The arena top word: the address of the next free byte. In a plan block it is the block's first
// word; the operations receive its address.
using DftArenaTop = std::byte*;

// The bytes before a block's first object: the top word and what the engines keep beside it.
inline constexpr std::size_t dft_arena_reserve = 272;

// The rounding unit of every engine: each record, node and list chunk takes whole 256-byte pieces.
inline constexpr std::uint32_t dft_arena_piece = 256;

// x rounded up to a multiple of the power of two a.
constexpr std::size_t zor_dft_arena_align(std::size_t x, std::uint32_t a) {
  return (x + a - 1) & ~static_cast<std::size_t>(a - 1);
}

struct DftPlanNode;

// What every class record of a plan object begins with. The engines' records hold this as their
// first member and go on with their own operations (choose and build, or the angle operation).
// `destroy` gives back what the node itself took (its arrays, its owned lists) but not the node's
// own piece, and leaves the node's class in place.
struct DftNodeClass {
  std::uint32_t object_size;
  void (*destroy)(DftPlanNode* node);
};

// Every object kept in a list begins with its class.
struct DftPlanNode {
  const DftNodeClass* node_class;
};

// One chunk of a list of owned nodes; the head is a chunk whose storage the owner provides.
struct DftArenaList {
  DftPlanNode* item;  // null while the chunk is empty
  DftArenaList* next;
  DftArenaTop* top;  // the arena that the chunks and nodes are taken from and given back to
  std::uint32_t alignment;
};

// A pointer array kept in an arena; the slots are not cleared when taken.
struct DftArenaPtrArray {
  void** base;  // first slot; keeps its address after a release
  DftArenaTop* top;
  std::uint32_t alignment;
  std::int32_t count;  // 0 while not allocated
};

// Makes the first word of a block the top word of its arena, pointing past the reserve at the
// block rounded down to 16 bytes, and returns its address.
DftArenaTop* zor_dft_arena_open(void* block);

// Moves the top up by `bytes` and returns the old top: no rounding and no bound.
std::byte* zor_dft_arena_alloc(DftArenaTop* top, std::size_t bytes);

// Moves the top down by `bytes` and returns them; the piece's address is not read, so a release
// frees space for reuse only once everything taken after it has been given back too.
std::size_t zor_dft_arena_release(DftArenaTop* top, const void* piece, std::size_t bytes);

DftArenaList* zor_dft_node_list_init(DftArenaList* head, DftArenaTop* top, std::uint32_t alignment);

// Stores the node in the last chunk when it is empty, else in a new chunk taken from the arena.
// A null node is stored like any other and fills an empty chunk for the next append.
DftPlanNode* zor_dft_node_list_append(DftArenaList* head, DftPlanNode* node);

// Destroys every owned node in append order and gives its piece back; chunks and links stay. A
// null head does nothing.
void zor_dft_node_list_destroy(DftArenaList* head);

// Gives back every chunk after the head; the links stay, so the list is dead until its next init.
void zor_dft_node_list_unwind(DftArenaList* head);

// The bytes that `count` chunks take, for the estimators.
std::size_t zor_dft_node_list_bytes(std::int32_t count, std::uint32_t alignment);

DftArenaPtrArray* zor_dft_ptr_array_init(DftArenaPtrArray* array, DftArenaTop* top,
                                         std::uint32_t alignment);

// dft_internal_error, changing nothing, for an array already allocated; otherwise dft_ok.
DftStatus zor_dft_ptr_array_alloc(DftArenaPtrArray* array, std::int32_t count);

void zor_dft_ptr_array_release(DftArenaPtrArray* array);

// The bytes that an array of `count` slots takes, for the estimators; 0 for none.
std::size_t zor_dft_ptr_array_bytes(std::int32_t count, std::uint32_t alignment);

// cos(pi x) and sin(pi x) of the rounded product pi x: there is no exact reduction, so a zero of
// the function at a nonzero x comes out as a tiny value. The single forms round pi x to single and
// take the single cosine or sine of it.
float zor_dft_cospi_s(float x);
float zor_dft_sinpi_s(float x);
double zor_dft_cospi_d(double x);
double zor_dft_sinpi_d(double x);

// x g^k mod n, as k steps of r = (r g) rem n on 32-bit signed values (the remainder takes the sign
// of x); x rem n for k of 0 or less. n must be positive.
std::int32_t zor_dft_mulpow_mod(std::int32_t x, std::int32_t g, std::int32_t k, std::int32_t n);

}  // namespace zor::dft
