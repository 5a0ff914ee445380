// The plan arenas of the plan-node engines: what a build takes comes back piece by piece, the
// byte counts of the estimators equal what the operations take, and the angle and modular helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dft/engine/arena.h"

namespace zor::dft::test {
namespace {

// A node that owns an array of one slot, as the engines' nodes own their children.
struct OwningNode {
  DftPlanNode head;
  DftArenaPtrArray children;
};

int destroyed = 0;

void destroy_owning(DftPlanNode* node) {
  zor_dft_ptr_array_release(&reinterpret_cast<OwningNode*>(node)->children);
  ++destroyed;
}

constexpr DftNodeClass owning_class{.object_size = sizeof(OwningNode), .destroy = destroy_owning};

struct Arena {
  std::vector<std::byte> block = std::vector<std::byte>(1 << 16);
  DftArenaTop* top = zor_dft_arena_open(block.data());
  std::byte* start = *top;
};

TEST(PlanArena, OpensPastTheReserveOfTheBlockRoundedDownToSixteen) {
  // A block that is aligned for the pointer that it holds, but not to sixteen bytes.
  alignas(16) std::byte block[512];
  std::byte* const start = block + alignof(DftArenaTop);
  DftArenaTop* top = zor_dft_arena_open(start);
  EXPECT_EQ(static_cast<void*>(top), start);
  EXPECT_EQ(*top, block + dft_arena_reserve);
}

TEST(PlanArena, AListGivesBackEveryNodeAndChunkThatItTook) {
  Arena arena;
  auto* head = reinterpret_cast<DftArenaList*>(zor_dft_arena_alloc(arena.top, dft_arena_piece));
  zor_dft_node_list_init(head, arena.top, dft_arena_piece);
  destroyed = 0;
  for (int i = 0; i < 3; ++i) {
    auto* node = reinterpret_cast<OwningNode*>(zor_dft_arena_alloc(arena.top, dft_arena_piece));
    node->head.node_class = &owning_class;
    zor_dft_ptr_array_init(&node->children, arena.top, dft_arena_piece);
    ASSERT_EQ(zor_dft_ptr_array_alloc(&node->children, 1), dft_ok);
    EXPECT_EQ(zor_dft_node_list_append(head, &node->head), &node->head);
  }
  // The head, three nodes with one array each, and two chunks after the head: what the
  // estimators count for them.
  const std::size_t taken = dft_arena_piece +
                            3 * (dft_arena_piece + zor_dft_ptr_array_bytes(1, dft_arena_piece)) +
                            zor_dft_node_list_bytes(2, dft_arena_piece);
  EXPECT_EQ(static_cast<std::size_t>(*arena.top - arena.start), taken);
  EXPECT_EQ(head->item, &reinterpret_cast<OwningNode*>(arena.start + 256)->head);
  ASSERT_NE(head->next, nullptr);
  ASSERT_NE(head->next->next, nullptr);
  EXPECT_EQ(head->next->next->next, nullptr);

  zor_dft_node_list_destroy(head);
  zor_dft_node_list_unwind(head);
  zor_dft_arena_release(arena.top, head, dft_arena_piece);
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(*arena.top, arena.start);
  zor_dft_node_list_destroy(nullptr);
}

TEST(PlanArena, ANullNodeMakesAnEmptyChunkThatTheNextAppendFills) {
  Arena arena;
  DftArenaList head;
  zor_dft_node_list_init(&head, arena.top, dft_arena_piece);
  DftPlanNode node{&owning_class};
  zor_dft_node_list_append(&head, &node);
  zor_dft_node_list_append(&head, nullptr);
  zor_dft_node_list_append(&head, &node);
  EXPECT_EQ(*arena.top - arena.start, static_cast<std::ptrdiff_t>(dft_arena_piece));
  EXPECT_EQ(head.next->item, &node);
}

TEST(PlanArena, AnArrayIsTakenOnceAndKeepsItsBaseWhenReleased) {
  Arena arena;
  DftArenaPtrArray array;
  zor_dft_ptr_array_init(&array, arena.top, dft_arena_piece);
  ASSERT_EQ(zor_dft_ptr_array_alloc(&array, 40), dft_ok);
  EXPECT_EQ(array.base, reinterpret_cast<void**>(arena.start));
  EXPECT_EQ(zor_dft_ptr_array_alloc(&array, 1), dft_internal_error);
  EXPECT_EQ(array.count, 40);
  EXPECT_EQ(static_cast<std::size_t>(*arena.top - arena.start),
            zor_dft_ptr_array_bytes(40, dft_arena_piece));
  zor_dft_ptr_array_release(&array);
  zor_dft_ptr_array_release(&array);
  EXPECT_EQ(*arena.top, arena.start);
  EXPECT_EQ(array.base, reinterpret_cast<void**>(arena.start));
  EXPECT_EQ(zor_dft_ptr_array_bytes(0, dft_arena_piece), 0u);
  EXPECT_EQ(zor_dft_ptr_array_bytes(1, dft_arena_piece), dft_arena_piece);
}

TEST(PlanArena, AnglesAreOfTheRoundedProduct) {
  // No exact reduction: the zeros of cos(pi x) at odd halves are tiny values.
  EXPECT_NE(zor_dft_cospi_d(0.5), 0.0);
  EXPECT_LT(std::fabs(zor_dft_cospi_d(0.5)), 1e-16);
  EXPECT_EQ(zor_dft_cospi_d(0.25), std::cos(0.25 * 3.141592653589793));
  EXPECT_EQ(zor_dft_sinpi_s(1.0f / 3),
            std::sin(static_cast<float>((1.0 / 3.0f) * 3.141592653589793)));
  EXPECT_EQ(zor_dft_cospi_s(0.0f), 1.0f);
}

TEST(PlanArena, ModularPowersRunThroughTheUnitsOfAPrime) {
  const int expected[] = {1, 2, 4, 8, 3, 6, 12, 11, 9, 5, 10, 7, 1};
  for (int k = 0; k <= 12; ++k) EXPECT_EQ(zor_dft_mulpow_mod(1, 2, k, 13), expected[k]) << k;
  EXPECT_EQ(zor_dft_mulpow_mod(-3, 3, 0, 7), -3);
  EXPECT_EQ(zor_dft_mulpow_mod(-3, 3, 1, 7), -2);
  EXPECT_EQ(zor_dft_mulpow_mod(20, 4, -1, 13), 7);
}

}  // namespace
}  // namespace zor::dft::test
