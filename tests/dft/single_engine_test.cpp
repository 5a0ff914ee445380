// The single complex plan-node engine: the radix chain, the estimators against what the builds
// take piece by piece, the trees that the builds make, their twiddle tables to the bit, and whole
// plans run as the executors read them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "dft/engine/single_engine.h"
#include "dft/interface/allocation.h"
#include "tests/dft/single_engine_model.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"
#include "tests/support/requires_variant.h"

namespace zor::dft::test {
namespace {

// The engine's code is SSE4.2's.
const ::testing::Environment* const sse4_2 = zor::test::require_variant(Variant::v4);

// The enumerators serve as numbers too: the sign multiplies the exponent in expected_factor and is
// passed on to the reference transform.
constexpr DftCnodeSign signs[] = {dft_cnode_forward, dft_cnode_backward};

class SingleEngine : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite and not before each one. Tests that count or
  // refuse allocations create a FailingAllocator in their own scope.
  static void SetUpTestSuite() { zor_dft_install_allocator(nullptr); }
};

// Whether a length has no prime factor above 13.
bool smooth(std::int32_t n) {
  // Without this, 0 would divide by 2 forever in the loop below, and 1 would pass as a product of
  // no factors.
  if (n < 2) return false;
  for (const int p : {2, 3, 5, 7, 11, 13}) {
    while (n % p == 0) n /= p;
  }
  // Whatever is left is the part made of larger primes: 100 comes down to 1 and passes, 34 comes
  // down to 17 and does not.
  return n == 1;
}

TEST_F(SingleEngine, SplitsByTheLargestRadixWhoseSquareIsWithinTheLength) {
  // For 640 the answer is 20, as 20 * 20 = 400 fits and 32 * 32 = 1024 does not; 12288 stops at 64
  // because 128 squared is 16384. Lengths 34 and 221 do split although the 17 left over cannot be
  // built, so a nonzero radix does not promise a plan. Zero means that no radix fits.
  const std::pair<int, int> cases[] = {
      {18, 3},   {22, 2},   {24, 4},     {48, 6},    {96, 8},    {100, 10},    {160, 10},
      {256, 16}, {400, 20}, {1000, 25},  {1024, 32}, {4096, 64}, {16384, 128}, {12288, 64},
      {51, 3},   {640, 20}, {16448, 64}, {9, 3},     {15, 3},    {25, 5},      {16, 4},
      {40, 5},   {4, 2},    {8, 2},      {143, 11},  {169, 13},  {221, 13},    {34, 2},
      {17, 0},   {19, 0},   {23, 0},     {289, 0},   {323, 0},   {3, 0},       {13, 0},
      {2, 0},    {1, 0},    {0, 0},      {-6, 0}};
  for (const auto& [n, r] : cases) EXPECT_EQ(zor_dft_cnode_split_radix(n), r) << n;
}

TEST_F(SingleEngine, StageEstimatesFollowTheChainOfRadices) {
  struct Case {
    int n;
    std::uint32_t transforms, pairs;
  };
  // A length that is itself a radix costs the same small amount whatever its size. A composite one
  // pays for each level of its chain: 243 goes to 9 x 27 and then 3 x 9, two levels, and so takes
  // more than 256 = 16 x 16 with one.
  const Case cases[] = {
      {6, 768, 768},      {16, 768, 768},      {128, 768, 768},     {18, 5376, 5632},
      {24, 5632, 5888},   {27, 5632, 5888},    {48, 6144, 7680},    {65, 6144, 6912},
      {100, 7168, 8192},  {144, 7424, 9472},   {243, 15360, 24064}, {252, 0, 25344},
      {256, 9216, 12800}, {384, 16128, 21760}, {625, 17408, 43520}, {1024, 21504, 36864}};
  for (const Case& c : cases) {
    std::uint32_t bytes = 0;
    // A zero in the table marks an estimate that is not compared, not an expected size: 252 is
    // checked for the two pair chains alone.
    if (c.transforms != 0) {
      ASSERT_EQ(zor_dft_cnode_stage_bytes(dft_cnode_transforms, c.n, &bytes), dft_ok);
      EXPECT_EQ(bytes, c.transforms) << c.n;
    }
    for (const DftCnodeChain chain : {dft_cnode_column_pairs, dft_cnode_transform_pairs}) {
      ASSERT_EQ(zor_dft_cnode_stage_bytes(chain, c.n, &bytes), dft_ok);
      EXPECT_EQ(bytes, c.pairs) << c.n;
    }
  }
  // Several of these fail only below the first split: 255 divides as 15 x 17 and 68 as 4 x 17, and
  // the 17 is then neither a radix nor divisible by one.
  for (const int n : {0, 1, -4, 17, 19, 34, 51, 68, 255}) {
    for (const DftCnodeChain chain :
         {dft_cnode_transforms, dft_cnode_column_pairs, dft_cnode_transform_pairs}) {
      // An arbitrary starting value, which shows that a failing call leaves the output alone.
      std::uint32_t bytes = 12345;
      EXPECT_EQ(zor_dft_cnode_stage_bytes(chain, n, &bytes), dft_internal_error) << n;
      EXPECT_EQ(bytes, 12345u);
    }
  }
}

TEST_F(SingleEngine, WorkspaceIsOneScratchBufferForACompositeLength) {
  // Eight bytes for each element of the span, rounded up to 256: 12345 elements are 98760 bytes
  // and become 98816. Lengths 16 and 128 are radices and need no buffer, and a zero or negative
  // span gives 0.
  const std::tuple<int, int, int> cases[] = {
      {18, 100000, 800000}, {18, 12345, 98816}, {18, 1, 256},   {18, 0, 0},  {24, 1536, 12288},
      {100, 300, 2560},     {256, 256, 2048},   {16, 99999, 0}, {128, 5, 0}, {18, -40, 0}};
  for (const auto& [n, span, expected] : cases) {
    std::int32_t bytes = -1;
    ASSERT_EQ(zor_dft_cnode_stage_workspace(n, span, &bytes), dft_ok) << n;
    EXPECT_EQ(bytes, expected) << n << " " << span;
  }
  for (const int n : {0, 1, 17, 34, 255}) {
    std::int32_t bytes = 77;
    EXPECT_EQ(zor_dft_cnode_stage_workspace(n, 10, &bytes), dft_internal_error);
    EXPECT_EQ(bytes, 77);
  }
  std::int32_t bytes = 77;
  // A span of 2^28 elements would need 2^31 bytes, one more than the signed 32-bit result can
  // hold.
  EXPECT_EQ(zor_dft_cnode_stage_workspace(18, 1 << 28, &bytes), dft_internal_error);
}

TEST_F(SingleEngine, PlanEstimatesCountBothBranchesForEveryLayout) {
  struct Case {
    int n, distance, stride, count;
    std::uint32_t block;
    std::int32_t workspace;
  };
  // The 272 bytes of a direct length are there for composite ones too. Length 100 at stride 3
  // spans 300 elements, 2400 bytes rounded to 2560, which makes 2832; four transforms 128 apart
  // span 512 elements, 4096 bytes, which makes 4368. The block stays at 58128 for one column or
  // two, so here it follows the length and the kind of layout and not the count.
  const Case cases[] = {
      {3, 1, 2, 1, 17680, 272},    {16, 1, 1, 4, 17680, 272},   {16, 5, 3, 2, 12048, 272},
      {100, 1, 3, 1, 58128, 2832}, {100, 1, 3, 2, 58128, 2832}, {100, 1, 1, 1, 58128, 1296},
      {100, 5, 3, 2, 37648, 528},  {96, 1, 2, 1, 55568, 1808},  {100, 128, 1, 4, 58128, 4368},
  };
  for (const Case& c : cases) {
    std::uint32_t block = 0;
    std::int32_t workspace = 0;
    ASSERT_EQ(zor_dft_cnode_plan_bytes(c.n, c.distance, c.stride, c.count, &block), dft_ok);
    ASSERT_EQ(zor_dft_cnode_plan_workspace(c.n, c.distance, c.stride, c.count, &workspace), dft_ok);
    EXPECT_EQ(block, c.block) << c.n << " " << c.stride << " " << c.distance;
    EXPECT_EQ(workspace, c.workspace) << c.n << " " << c.stride << " " << c.distance;
  }
}

// The pieces of a built tree, found through the owned lists from the root.
struct Census {
  std::uint32_t pieces = 0;        // objects, list heads and chunks after a head
  std::uint32_t tables = 0;        // twiddle-table bytes
  std::uint32_t filled_lists = 0;  // lists holding at least one object
  std::uint32_t objects = 0;
};

// The list head is a piece of its own and has room for the first item, so an empty list still
// counts once and further chunks count beyond it.
void count_list(const DftArenaList* list, Census& census) {
  ++census.pieces;
  if (list->item) ++census.filled_lists;
  for (const DftArenaList* chunk = list->next; chunk; chunk = chunk->next) ++census.pieces;
}

// Declared ahead because the walk is mutually recursive: a node counts its owned list, which
// counts the nodes in it.
void count_node(const DftPlanNode* node, Census& census);

// Follows the chain of chunks, one item to a chunk, and skips a head that holds nothing.
void count_owned(const DftArenaList* owned, Census& census) {
  count_list(owned, census);
  for (const DftArenaList* chunk = owned; chunk; chunk = chunk->next) {
    if (chunk->item) count_node(chunk->item, census);
  }
}

template <class Node>
void count_children(const Node* node, Census& census, std::initializer_list<DftArenaList*> lists) {
  // The named lists are counted as lists only. Their nodes are reached through the owned list
  // below, so descending here as well would count each child twice.
  for (const DftArenaList* list : lists) count_list(list, census);
  count_owned(node->owned, census);
}

template <class Leaf>
void count_leaf(const Leaf* leaf, DftCnodeTable table, Census& census) {
  // The size comes from the engine's own formula; the table tests further down compare that
  // formula with what a fill really takes.
  census.tables += zor_dft_cnode_table_bytes(table, leaf->radix_index, leaf->columns);
  count_owned(leaf->owned, census);
}

void count_node(const DftPlanNode* node, Census& census) {
  ++census.pieces;
  ++census.objects;
  const DftCnodeClass* table = zor_dft_cnode_classes(dft_cnode_forward);
  // A node does not store its kind, but its class is an entry of one of two tables, one for each
  // sign, with the same order of records. The position in the table therefore tells which struct
  // to cast to; the backward table is tried when the forward one does not fit.
  std::ptrdiff_t record = reinterpret_cast<const DftCnodeClass*>(node->node_class) - table;
  if (record < 0 || record >= dft_cnode_records) {
    record = reinterpret_cast<const DftCnodeClass*>(node->node_class) -
             zor_dft_cnode_classes(dft_cnode_backward);
  }
  // A failed assertion returns from this call alone: the node is counted, its children are not,
  // and the walk goes on elsewhere.
  ASSERT_TRUE(record >= 0 && record < dft_cnode_records);
  switch (record) {
    case dft_cnode_root: {
      const auto* n = reinterpret_cast<const DftCnodeRoot*>(node);
      return count_children(n, census, {n->first, n->second});
    }
    case dft_cnode_dispatch_share:
    case dft_cnode_run_share: {
      const auto* n = reinterpret_cast<const DftCnodeShare*>(node);
      return count_children(n, census, {n->main, n->tail});
    }
    case dft_cnode_layout: {
      const auto* n = reinterpret_cast<const DftCnodeLayout*>(node);
      return count_children(n, census, {n->stage});
    }
    case dft_cnode_unit_distance:
    case dft_cnode_unit_stride: {
      const auto* n = reinterpret_cast<const DftCnodeUnitSplit*>(node);
      return count_children(n, census, {n->pair, n->single});
    }
    // The top stages of all three kinds have one struct, and so do their splits. Transform pairs
    // differ from the leaf and the sub-stage downwards, where the structs also carry the offset to
    // the second transform of the pair.
    case dft_cnode_column_pair_stage:
    case dft_cnode_stage:
    case dft_cnode_transform_pair_stage: {
      const auto* n = reinterpret_cast<const DftCnodeStage*>(node);
      return count_children(n, census, {n->split});
    }
    case dft_cnode_column_pair_split:
    case dft_cnode_split:
    case dft_cnode_transform_pair_split: {
      const auto* n = reinterpret_cast<const DftCnodeSplit*>(node);
      return count_children(n, census, {n->leaf, n->sub});
    }
    case dft_cnode_column_pair_sub:
    case dft_cnode_sub: {
      const auto* n = reinterpret_cast<const DftCnodeStageOop*>(node);
      return count_children(n, census, {n->split});
    }
    case dft_cnode_column_pair_sub_split:
    case dft_cnode_sub_split: {
      const auto* n = reinterpret_cast<const DftCnodeSplitOop*>(node);
      return count_children(n, census, {n->leaf, n->sub});
    }
    case dft_cnode_transform_pair_sub: {
      const auto* n = reinterpret_cast<const DftCnodePairStageOop*>(node);
      return count_children(n, census, {n->split});
    }
    case dft_cnode_transform_pair_sub_split: {
      const auto* n = reinterpret_cast<const DftCnodePairSplitOop*>(node);
      return count_children(n, census, {n->leaf, n->sub});
    }
    // The table kind has to match what the builder fills for this record. Both sorts of pairs use
    // full tables at the top and below; single transforms use compact ones, whose lane order
    // differs between the top leaf and the inner leaves.
    case dft_cnode_column_pair_leaf:
      return count_leaf(reinterpret_cast<const DftCnodeLeaf*>(node), dft_cnode_full, census);
    case dft_cnode_leaf:
      return count_leaf(reinterpret_cast<const DftCnodeLeaf*>(node), dft_cnode_compact_top, census);
    case dft_cnode_column_pair_sub_leaf:
      return count_leaf(reinterpret_cast<const DftCnodeLeafOop*>(node), dft_cnode_full, census);
    case dft_cnode_sub_leaf:
      return count_leaf(reinterpret_cast<const DftCnodeLeafOop*>(node), dft_cnode_compact_inner,
                        census);
    case dft_cnode_transform_pair_leaf:
      return count_leaf(reinterpret_cast<const DftCnodePairLeaf*>(node), dft_cnode_full, census);
    case dft_cnode_transform_pair_sub_leaf:
      return count_leaf(reinterpret_cast<const DftCnodePairLeafOop*>(node), dft_cnode_full, census);
    default: return;  // angle objects hold no lists
  }
}

// A built plan, its block and the top of its arena.
struct Plan {
  // Nothing is released when a Plan goes out of scope; each test gives the tree back itself.
  DftPlanNode* root = nullptr;
  const DftCnodeRoot* node() const { return reinterpret_cast<const DftCnodeRoot*>(root); }
  // The arena's header is the start of the allocation, so the arena pointer kept in the root
  // doubles as the block's address, and the first thing stored there is the current top.
  std::byte* block() const { return reinterpret_cast<std::byte*>(node()->arena); }
  std::byte* top() const { return *node()->arena; }
};

// The estimate is what the build takes plus one chunk for each list's first append, which lands
// in the list's head; giving the tree back leaves only the root's own piece taken.
void expect_estimate_is_the_build(DftCnodeSign sign, int n, int distance, int stride, int count) {
  SCOPED_TRACE(::testing::Message() << "n " << n << " distance " << distance << " stride " << stride
                                    << " count " << count << " sign " << sign);
  std::uint32_t estimate = 0;
  ASSERT_EQ(zor_dft_cnode_plan_bytes(n, distance, stride, count, &estimate), dft_ok);
  Plan plan;
  ASSERT_EQ(zor_dft_cnode_plan_build(sign, &plan.root, n, distance, stride, count), dft_ok);
  Census census;
  count_node(plan.root, census);
  // Everything that moves the arena's top: its reserve, one piece for each object, list head or
  // later chunk, and the twiddle tables.
  const std::uint32_t taken = dft_arena_reserve + dft_arena_piece * census.pieces + census.tables;
  EXPECT_EQ(static_cast<std::uint32_t>(plan.top() - plan.block()), taken);
  EXPECT_EQ(estimate, taken + dft_arena_piece * census.filled_lists);

  // Taken before the tree is destroyed, because block() finds its answer through the root.
  std::byte* const block = plan.block();
  // Destroying the root gives back what hangs below it but not the root's piece or the block, so
  // the top can still be read afterwards and the block is freed by hand. Going through
  // zor_dft_cnode_plan_release would leave nothing to look at.
  plan.node()->node_class->destroy(plan.root);
  EXPECT_EQ(plan.top(), block + dft_arena_reserve + dft_arena_piece);
  zor_dft_free(block);
}

TEST_F(SingleEngine, EstimateIsTheBuildOnEveryLengthAndPlan) {
  for (int n = 65; n <= 256; ++n) {
    if (!smooth(n)) continue;
    for (const DftCnodeSign sign : signs) {
      // The commit's plans: adjacent columns, 2^k of them up to the stride; then the other kind.
      for (const int stride : {1, 3, 64}) {
        // Steps by four: strides 1 and 3 give a count of 1 alone, stride 64 gives 1, 4, 16 and 64.
        for (int count = 1; count <= stride; count *= 4) {
          expect_estimate_is_the_build(sign, n, 1, stride, count);
        }
      }
      // Neither the distance nor the stride is 1, so this layout has no unit split for pairs.
      expect_estimate_is_the_build(sign, n, 5, 3, 2);
    }
  }
}

TEST_F(SingleEngine, PlansTakeWhatTheirLayoutsNeed) {
  for (const DftCnodeSign sign : signs) {
    Plan plan;
    ASSERT_EQ(zor_dft_cnode_plan_build(sign, &plan.root, 100, 1, 3, 1), dft_ok);
    // The estimate for the same arguments is 58128; the 12544 bytes between the two are the chunks
    // counted for first appends that land in a list's head.
    EXPECT_EQ(plan.top() - plan.block(), 45584);
    EXPECT_EQ(zor_dft_cnode_plan_release(plan.root), dft_ok);
    ASSERT_EQ(zor_dft_cnode_plan_build(sign, &plan.root, 3, 1, 2, 1), dft_ok);
    EXPECT_EQ(plan.top() - plan.block(), 12816);
    EXPECT_EQ(zor_dft_cnode_plan_release(plan.root), dft_ok);
  }
}

TEST_F(SingleEngine, LengthsThatDoNotBuildTakeNothing) {
  for (const int n : {0, 1, 17, 34, 68, 221, 255}) {
    for (const DftCnodeSign sign : signs) {
      // Watches the allocator without being told to refuse. Zero requests below mean that the
      // length is turned down before a block is asked for.
      zor::test::FailingAllocator allocator;
      // The slot starts out pointing at a dummy root, so that any write to it on failure would
      // show.
      DftCnodeRoot untouched{};
      DftPlanNode* slot = reinterpret_cast<DftPlanNode*>(&untouched);
      EXPECT_EQ(zor_dft_cnode_plan_build(sign, &slot, n, 1, 4, 2), dft_internal_error) << n;
      EXPECT_EQ(slot, reinterpret_cast<DftPlanNode*>(&untouched));
      EXPECT_EQ(allocator.requests(), 0);
      std::int32_t workspace = 5;
      EXPECT_EQ(zor_dft_cnode_plan_workspace(n, 1, 4, 2, &workspace), dft_internal_error);
      EXPECT_EQ(workspace, 5);
    }
  }
  // A missing slot is reported differently from a length that does not build, here with a length
  // that would.
  EXPECT_EQ(zor_dft_cnode_plan_build(dft_cnode_forward, nullptr, 100, 1, 4, 2),
            dft_inconsistent_configuration);
  EXPECT_EQ(zor_dft_cnode_plan_release(nullptr), dft_inconsistent_configuration);
}

TEST_F(SingleEngine, ARefusedBlockFailsForMemory) {
  for (const DftCnodeSign sign : signs) {
    zor::test::FailingAllocator allocator(0);
    DftPlanNode* slot = nullptr;
    EXPECT_EQ(zor_dft_cnode_plan_build(sign, &slot, 100, 1, 4, 2), dft_no_memory);
    EXPECT_EQ(slot, nullptr);
    // Confirms that the status comes from a refused request and not from an earlier check of the
    // arguments.
    EXPECT_TRUE(allocator.has_refused());
    EXPECT_EQ(allocator.outstanding(), 0);
  }
}

// Looks at the head's item alone; a wrong Node type would go unnoticed, so it has to match the
// record that the builder puts in that list.
template <class Node>
const Node* first(const DftArenaList* list) {
  return reinterpret_cast<const Node*>(list->item);
}

const DftCnodeShare* share_of(const Plan& plan, bool run) {
  // The root keeps the run branch in its second list and the dispatch branch in its first. Either
  // share then has a main and a tail stage of its own.
  return first<DftCnodeShare>(run ? plan.node()->second : plan.node()->first);
}

TEST_F(SingleEngine, RunBranchSplitsTransformsIntoTwiddledPasses) {
  Plan plan;
  ASSERT_EQ(zor_dft_cnode_plan_build(dft_cnode_forward, &plan.root, 100, 1, 3, 2), dft_ok);
  const DftCnodeShare* share = share_of(plan, true);
  EXPECT_EQ(share->built, 1);
  EXPECT_EQ(share->span, 300);
  EXPECT_EQ(share->count, 2);
  // Main and tail are separate lists but are expected to hold stages of the same shape.
  for (const DftArenaList* list : {share->main, share->tail}) {
    const auto* stage = first<DftCnodeStage>(list);
    EXPECT_EQ(stage->radix_index, dft_cnode_composite);
    const auto* split = first<DftCnodeSplit>(stage->split);
    EXPECT_EQ(split->built, 1);
    EXPECT_EQ(split->radix, 10);
    EXPECT_EQ(split->span, 300);
    EXPECT_EQ(split->stride, 3);
    const auto* leaf = first<DftCnodeLeaf>(split->leaf);
    // Index 9 is radix 10, as the indices count from 1 for radix 2. With 100 = 10 x 10 at stride
    // 3, the legs of a column lie 10 elements apart, 10 * 3 = 30 positions, and neighbouring
    // columns 3 positions apart.
    EXPECT_EQ(leaf->radix_index, 9);
    EXPECT_EQ(leaf->in_span, 300);
    EXPECT_EQ(leaf->in_leg, 30);
    EXPECT_EQ(leaf->in_stride, 3);
    EXPECT_EQ(leaf->columns, 10);
    EXPECT_EQ(leaf->out_leg, 30);
    // Together these give the twiddle angle of leg t in column j as j * t / 100 of a turn.
    EXPECT_EQ(leaf->angle->m, 10);
    EXPECT_EQ(leaf->angle->n, 100);
    const auto* sub = first<DftCnodeStageOop>(split->sub);
    EXPECT_EQ(sub->radix_index, 9);
    EXPECT_EQ(sub->n, 10);
    // Sub-transform b reads every tenth element starting at element b, hence a stride of 30 and a
    // distance of 3, and writes its ten results as a run of consecutive elements, hence 3 and 30.
    // This exchange lets the leaf then find its legs 30 apart.
    EXPECT_EQ(sub->in_stride, 30);
    EXPECT_EQ(sub->in_distance, 3);
    EXPECT_EQ(sub->out_stride, 3);
    EXPECT_EQ(sub->out_distance, 30);
  }
  zor_dft_cnode_plan_release(plan.root);
}

TEST_F(SingleEngine, DispatchBranchPairsColumnsOrTransformsByTheLayout) {
  // Adjacent columns of stride 5: the column pairs of 96 = 8 x 12 beside the transforms.
  Plan plan;
  ASSERT_EQ(zor_dft_cnode_plan_build(dft_cnode_backward, &plan.root, 96, 1, 5, 1), dft_ok);
  const auto* layout = first<DftCnodeLayout>(share_of(plan, false)->main);
  // Kind 2 is the layout of adjacent columns (distance 1); kind 1, further down, is that of
  // contiguous transforms (stride 1).
  EXPECT_EQ(layout->kind, 2);
  const auto* split = first<DftCnodeUnitSplit>(layout->stage);
  const auto* pairs = first<DftCnodeStage>(split->pair);
  // One step of the pair stage covers two columns, one step of the single stage covers one.
  EXPECT_EQ(pairs->distance, 2);
  EXPECT_EQ(first<DftCnodeStage>(split->single)->distance, 1);
  const auto* pair_split = first<DftCnodeSplit>(pairs->split);
  const auto* leaf = first<DftCnodeLeaf>(pair_split->leaf);
  EXPECT_EQ(leaf->radix, 8);
  // All positions are in units of the stride: 96 * 5 = 480 for the span, 12 * 5 = 60 between legs.
  // The sub-stage of 12 points then reads 8 * 5 = 40 apart and leaves its results 60 apart.
  EXPECT_EQ(leaf->in_span, 480);
  EXPECT_EQ(leaf->in_leg, 60);
  EXPECT_EQ(leaf->in_stride, 5);
  EXPECT_EQ(leaf->columns, 12);
  const auto* sub = first<DftCnodeStageOop>(pair_split->sub);
  EXPECT_EQ(sub->radix_index, 11);
  EXPECT_EQ(sub->in_stride, 40);
  EXPECT_EQ(sub->in_distance, 5);
  EXPECT_EQ(sub->out_distance, 60);
  zor_dft_cnode_plan_release(plan.root);

  // Contiguous transforms 500 apart: the transform pairs of 480 = 20 x 4 x 6.
  ASSERT_EQ(zor_dft_cnode_plan_build(dft_cnode_forward, &plan.root, 480, 500, 1, 2), dft_ok);
  layout = first<DftCnodeLayout>(share_of(plan, false)->tail);
  EXPECT_EQ(layout->kind, 1);
  const auto* unit = first<DftCnodeUnitSplit>(layout->stage);
  const auto* stage = first<DftCnodeStage>(unit->pair);
  // In a transform-pair stage this field holds the gap between the two transforms of a pair, not
  // the step between elements, which is 1 here. The next pair starts two transforms on, at 1000.
  EXPECT_EQ(stage->stride, 500);
  EXPECT_EQ(stage->distance, 1000);
  EXPECT_EQ(first<DftCnodeStage>(unit->single)->stride, 1);
  const auto* top = first<DftCnodeSplit>(stage->split);
  const auto* top_leaf = first<DftCnodePairLeaf>(top->leaf);
  EXPECT_EQ(top_leaf->radix, 20);
  EXPECT_EQ(top_leaf->in_span, 1000);
  // 480 / 20 = 24 is both the distance between legs and the number of columns, because the
  // elements are contiguous.
  EXPECT_EQ(top_leaf->in_leg, 24);
  EXPECT_EQ(top_leaf->in_pair_offset, 500);
  EXPECT_EQ(top_leaf->in_stride, 1);
  EXPECT_EQ(top_leaf->columns, 24);
  const auto* middle = first<DftCnodePairStageOop>(top->sub);
  EXPECT_EQ(middle->n, 24);
  EXPECT_EQ(middle->in_stride, 20);
  // The second transform of the pair stays 500 positions behind the first at each level, as the
  // scratch buffer keeps the positions of the data.
  EXPECT_EQ(middle->in_pair_offset, 500);
  EXPECT_EQ(middle->in_distance, 1);
  EXPECT_EQ(middle->count, 20);
  EXPECT_EQ(middle->out_distance, 24);
  const auto* inner = first<DftCnodePairSplitOop>(middle->split);
  const auto* inner_leaf = first<DftCnodePairLeafOop>(inner->leaf);
  EXPECT_EQ(inner_leaf->radix, 4);
  // The 24 points split as 4 x 6, so this leaf joins four runs of six results, which lie 6 apart.
  EXPECT_EQ(inner_leaf->leg, 6);
  EXPECT_EQ(inner_leaf->pair_offset, 500);
  EXPECT_EQ(inner_leaf->columns, 6);
  const auto* last = first<DftCnodePairStageOop>(inner->sub);
  EXPECT_EQ(last->radix_index, 5);
  // Strides multiply down the chain: 20 from the top split times 4 from this one gives 80, with
  // the four 6-point transforms starting 20 apart. Radix index 5 above stands for radix 6.
  EXPECT_EQ(last->in_stride, 80);
  EXPECT_EQ(last->in_distance, 20);
  EXPECT_EQ(last->count, 4);
  EXPECT_EQ(last->out_distance, 6);
  zor_dft_cnode_plan_release(plan.root);
}

// A leaf's table built in an arena of its own.
struct TableCase {
  std::vector<std::byte> block = std::vector<std::byte>(1 << 18);
  // Members are initialised in the order of their declaration: the block must come before the
  // arena opened in it, and the arena before the angle that refers to it.
  DftArenaTop* arena = zor_dft_arena_open(block.data());
  DftAngleNode angle;
  // Points into the block, so it is good for as long as this object is, and a copy would still
  // point into the original's block.
  const DftCnodeTwiddle* table = nullptr;
  std::int32_t index = -1;

  TableCase(DftCnodeSign sign, DftCnodeTable kind, std::int32_t radix, std::int32_t columns)
      : angle{.node_class = &zor_dft_cnode_classes(sign)[dft_cnode_angle].node,
              .arena = arena,
              .m = radix,
              .n = radix * columns} {
    // A member initialiser could not do this earlier, as the call writes table and index, whose
    // own defaults would then overwrite its results.
    status = zor_dft_cnode_fill_twiddles(sign, kind, arena, radix, columns, &angle, &table, &index);
  }
  DftStatus status;
};

// The factor of leg t in column j, as its Part evaluates it: x = (a_j (sign 2t)) / r in single
// precision, a_j = j / columns.
std::pair<float, float> expected_factor(DftCnodeSign sign, std::int32_t r, std::int32_t columns,
                                        std::int32_t j, std::int32_t t) {
  // The angle counts half turns, and the order of the operations is part of the expected value:
  // dividing or multiplying in another order rounds differently and breaks the exact comparisons.
  // For radix 3, column 1 of 2, leg 1 forward: 0.5 * -2 / 3 = -1/3.
  const float a = static_cast<float>(j) / static_cast<float>(columns);
  const float x = (a * static_cast<float>(sign * 2 * t)) / static_cast<float>(r);
  return {zor_dft_cospi_s(x), zor_dft_sinpi_s(x)};
}

TEST_F(SingleEngine, CompactTablesHoldEachFactorWhereItsReaderLooks) {
  const std::pair<DftCnodeTable, bool> kinds[] = {{dft_cnode_compact_top, true},
                                                  {dft_cnode_compact_inner, false}};
  for (const DftCnodeSign sign : signs) {
    for (const auto& [kind, top] : kinds) {
      // The lane order depends on sign and depth together, so the reader has to be the one that
      // will consume this kind of table.
      const Reader reader = sign == dft_cnode_forward
                                ? (top ? Reader::forward_top : Reader::forward_inner)
                                : (top ? Reader::backward_top : Reader::backward_inner);
      for (const std::int32_t r : dft_cnode_radices) {
        for (const std::int32_t columns : {1, 3, 5}) {
          TableCase c(sign, kind, r, columns);
          ASSERT_EQ(c.status, dft_ok);
          EXPECT_EQ(c.index, zor_dft_cnode_radix_index(r));
          // The table is the last thing taken from the arena, so the distance from its start to
          // the new top is its full size, rounding included.
          EXPECT_EQ(*c.arena - reinterpret_cast<const std::byte*>(c.table),
                    zor_dft_cnode_table_bytes(kind, c.index, columns));
          for (std::int32_t j = 0; j < columns; ++j) {
            for (std::int32_t t = 0; t < r; ++t) {
              const Factor f = model_twiddle(reader, c.table, r, columns, j, t);
              const bool untwiddled = t == 0 && (r == 3 || r == 5 || r == 7 || r == 11 || r == 13);
              const auto [cosine, sine] =
                  t == 0 ? std::pair{1.0f, 0.0f} : expected_factor(sign, r, columns, j, t);
              // For these the model answers 1 without looking at the table, so a comparison would
              // say nothing about what is stored.
              if (untwiddled) continue;
              // The comparison is exact, since widening a float to double and back loses nothing.
              // A leg that the model cannot find comes back as NaN and fails here, but 0 and -0
              // count as equal.
              EXPECT_EQ(static_cast<float>(f.re), cosine) << r << " " << j << " " << t;
              EXPECT_EQ(static_cast<float>(f.im), sine) << r << " " << j << " " << t;
            }
          }
        }
      }
    }
  }
}

TEST_F(SingleEngine, CompactTablesStoreConstantsAndPadsAsTheirTextsDo) {
  // Radix 15 keeps pads in three pairs and exponent 0 at the head of its unmoved section.
  for (const DftCnodeSign sign : signs) {
    for (const DftCnodeTable kind : {dft_cnode_compact_top, dft_cnode_compact_inner}) {
      TableCase c(sign, kind, 15, 2);
      const bool forward_top = sign == dft_cnode_forward && kind == dft_cnode_compact_top;
      const bool still_first = sign == dft_cnode_backward && kind == dft_cnode_compact_inner;
      const auto* bytes = reinterpret_cast<const std::byte*>(c.table);
      // The moved section has 12 lanes, 192 bytes a column, so two columns take 384 bytes and
      // round to 512; the still section has 6 lanes, 96 bytes a column, and 192 rounds to 256.
      // Whichever comes first therefore puts the other at 512 or 256.
      const auto* still = reinterpret_cast<const DftCnodeTwiddle*>(bytes + (still_first ? 0 : 512));
      const auto* moved = reinterpret_cast<const DftCnodeTwiddle*>(bytes + (still_first ? 256 : 0));
      for (int column = 0; column < 2; ++column) {
        const DftCnodeTwiddle& unit = still[3 * column];
        EXPECT_EQ(unit.cosine[0], 1.0f);
        // The sign bit is tested because 0 and -0 compare equal. The forward top table stores a
        // plain zero here, the other three a negated one.
        EXPECT_EQ(std::signbit(unit.sine[0]), !forward_top);
        EXPECT_FALSE(std::signbit(unit.sine[1]));
        // Lane 5 of the still section and lane 9 of the moved one are pads: the upper halves of
        // pair 2 and pair 4 in their column, with 3 and 6 pairs to a column.
        for (const DftCnodeTwiddle* padded : {&still[3 * column + 2], &moved[6 * column + 4]}) {
          EXPECT_EQ(padded->cosine[2], 0.0f);
          EXPECT_EQ(padded->cosine[3], 0.0f);
          EXPECT_EQ(std::signbit(padded->sine[2]), !forward_top);
          EXPECT_FALSE(std::signbit(padded->sine[3]));
        }
      }
    }
  }
  // Column 1 of radix 3 over two columns, forward: 1/3 of a turn in both lanes.
  TableCase c(dft_cnode_forward, dft_cnode_compact_inner, 3, 2);
  // Radix 3 has one pair to a column, so entry 1 is column 1. Leg 1 is at -1/3 of a half turn and
  // leg 2 at -2/3, which gives cosines of 0.5 and -0.5; the even sine entries hold the sine
  // negated, so they come out positive.
  const DftCnodeTwiddle& pair = c.table[1];
  EXPECT_NEAR(pair.cosine[0], 0.5, 1e-6);
  EXPECT_NEAR(pair.cosine[2], -0.5, 1e-6);
  EXPECT_NEAR(pair.sine[0], 0.8660254, 1e-6);
  EXPECT_NEAR(pair.sine[1], -0.8660254, 1e-6);
  EXPECT_NEAR(pair.sine[2], 0.8660254, 1e-6);
}

TEST_F(SingleEngine, FullTablesHoldEveryFactorInBothHalvesOnceOrTwice) {
  for (const DftCnodeSign sign : signs) {
    for (const std::int32_t r : dft_cnode_radices) {
      for (const std::int32_t columns : {1, 2, 7}) {
        TableCase c(sign, dft_cnode_full, r, columns);
        ASSERT_EQ(c.status, dft_ok);
        // These radices are stored as two identical copies, one after the other, and the loop
        // below checks both.
        const bool twice =
            r == 6 || r == 9 || r == 11 || r == 13 || r == 14 || r == 15 || r == 20 || r == 25;
        // One 32-byte entry for each leg but leg 0, rounded up to 256. Radix 6 over 7 columns
        // takes 32 * 5 * 7 = 1120 bytes, so a copy is 1280.
        const std::uint32_t copy = (32u * (r - 1) * columns + 255u) & ~255u;
        EXPECT_EQ(zor_dft_cnode_table_bytes(dft_cnode_full, c.index, columns),
                  (twice ? 2 : 1) * copy);
        for (int which = 0; which < (twice ? 2 : 1); ++which) {
          const auto* entries = reinterpret_cast<const DftCnodeTwiddle*>(
              reinterpret_cast<const std::byte*>(c.table) + which * copy);
          for (std::int32_t j = 0; j < columns; ++j) {
            for (std::int32_t k = 1; k < r; ++k) {
              auto [cosine, sine] = expected_factor(sign, r, columns, j, k);
              // The one factor that skips the usual formula: 2 * 3 / 6 is 1, so its angle is a
              // itself, and going through the multiplication and division could change the last
              // bit.
              if (sign == dft_cnode_backward && r == 6 && k == 3) {
                const float a = static_cast<float>(j) / static_cast<float>(columns);
                cosine = zor_dft_cospi_s(a);
                sine = zor_dft_sinpi_s(a);
              }
              const DftCnodeTwiddle expected{.cosine = {cosine, cosine, cosine, cosine},
                                             .sine = {-sine, sine, -sine, sine}};
              // Compares bytes, so the sign of a zero sine counts as well, and both halves of the
              // entry have to hold the same factor.
              EXPECT_EQ(std::memcmp(&entries[(r - 1) * j + k - 1], &expected, 32), 0)
                  << r << " " << j << " " << k;
            }
          }
        }
      }
    }
  }
  // The backward six points take exponent 3 of column 5 of 7 at the angle itself, 5/7, where
  // (a 6) / 6 would round to 0.71428567.
  TableCase c(dft_cnode_backward, dft_cnode_full, 6, 7);
  // Five entries to a column put exponent 3 of column 5 at 5 * 5 + 2.
  EXPECT_EQ(c.table[5 * 5 + 2].cosine[0], zor_dft_cospi_s(0.71428573f));
}

TEST_F(SingleEngine, RadicesWithoutAnIndexTakeNoTable) {
  for (const std::int32_t r : {17, 18, 24, 27, 0, 1, 256, -2}) {
    for (const DftCnodeTable kind : {dft_cnode_compact_top, dft_cnode_full}) {
      TableCase c(dft_cnode_forward, kind, r, 2);
      EXPECT_EQ(c.status, dft_internal_error);
      // The index started at -1, so 0 shows that a failing fill does write it, while the table
      // pointer and the arena's top stay as they were.
      EXPECT_EQ(c.index, 0);
      EXPECT_EQ(c.table, nullptr);
      EXPECT_EQ(*c.arena, c.block.data() + dft_arena_reserve);
    }
  }
}

// Adjacent columns of the commit's plans: column c at c, its elements `stride` apart. The
// executors run them, or the model of how they read the plan.
void expect_plan_transforms(DftCnodeSign sign, int n, int stride, int count, int threads,
                            bool model = false) {
  SCOPED_TRACE(::testing::Message() << "n " << n << " stride " << stride << " count " << count
                                    << " threads " << threads << " sign " << sign);
  // Expects count to be at most stride; beyond that a column would run into the next element of
  // another one.
  Plan plan;
  ASSERT_EQ(zor_dft_cnode_plan_build(sign, &plan.root, n, 1, stride, count), dft_ok);
  std::int32_t workspace_bytes = 0;
  ASSERT_EQ(zor_dft_cnode_plan_workspace(n, 1, stride, count, &workspace_bytes), dft_ok);
  const std::vector<float> values = zor::test::random_values<float>(2 * n * stride, n);
  std::vector<DftC> data(n * stride);
  std::memcpy(data.data(), values.data(), values.size() * sizeof(float));
  const std::vector<DftC> input = data;

  std::vector<std::thread> team;
  // Starts as a failure, so a thread that reports no result is noticed.
  std::vector<DftStatus> statuses(threads, dft_internal_error);
  for (int t = 0; t < threads; ++t) {
    team.emplace_back([&, t] {
      // The scratch is private to each thread, while the data and the plan are shared.
      std::vector<std::byte> workspace(workspace_bytes);
      const DftNodeExecContext context{threads, t, workspace.data()};
      // The model ignores the thread's index and runs the whole batch through the run branch's
      // tail stage, so it is meant for a single thread; several would transform the same columns
      // again. The dispatch branch's tree is not covered by it.
      statuses[t] = model ? model_node_exec(sign, first<DftCnodeStage>(share_of(plan, true)->tail),
                                            data.data(), zor_dft_arena_open(workspace.data()), 0,
                                            count, nullptr)
                          : zor_dft_cnode_plan_execute(sign, data.data(), &context, plan.root);
    });
  }
  // All slices have to be written before the data is compared.
  for (std::thread& member : team) member.join();
  for (const DftStatus status : statuses) EXPECT_EQ(status, dft_ok);

  double worst = 0;
  for (int column = 0; column < count; ++column) {
    zor::test::Signal x, y;
    for (int j = 0; j < n; ++j) {
      x.emplace_back(input[column + j * stride].re, input[column + j * stride].im);
      y.emplace_back(data[column + j * stride].re, data[column + j * stride].im);
    }
    worst = std::max(worst, zor::test::relative_error(y, zor::test::reference_dft(x, sign)));
  }
  EXPECT_LT(worst, zor::test::transform_tolerance<float>(8, n));
  // Columns beyond the batch stay as they were.
  for (int at = 0; at < n * stride; ++at) {
    // With stride 3 and count 2 this checks positions 2, 5, 8 and so on, bit for bit.
    if (at % stride >= count) ASSERT_EQ(std::memcmp(&data[at], &input[at], 8), 0) << at;
  }
  zor_dft_cnode_plan_release(plan.root);
}

TEST_F(SingleEngine, PlansTransformEveryLengthThatBuilds) {
  for (int n = 65; n <= 256; ++n) {
    if (!smooth(n)) continue;
    for (const DftCnodeSign sign : signs) {
      expect_plan_transforms(sign, n, 3, 2, 1);
      // Repeats the case through the model, which is slow but uses the plan's stored factors with
      // exact butterflies.
      expect_plan_transforms(sign, n, 3, 2, 1, true);
    }
  }
}

// Columns run together give each column's bits alone, whatever their neighbours.
TEST_F(SingleEngine, ColumnsTogetherGiveTheBitsOfEachAlone) {
  // An odd count cannot be covered by pairs of columns alone, and a stride of 8 leaves three
  // columns that neither plan may touch.
  constexpr int stride = 8, count = 5;
  for (int n = 65; n <= 256; ++n) {
    if (!smooth(n)) continue;
    for (const DftCnodeSign sign : signs) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " sign " << sign);
      Plan together, alone;
      ASSERT_EQ(zor_dft_cnode_plan_build(sign, &together.root, n, 1, stride, count), dft_ok);
      ASSERT_EQ(zor_dft_cnode_plan_build(sign, &alone.root, n, 1, stride, 1), dft_ok);
      std::int32_t bytes = 0;
      ASSERT_EQ(zor_dft_cnode_plan_workspace(n, 1, stride, count, &bytes), dft_ok);
      // Sized for five columns and used for the plan of one as well; both span the same n * stride
      // elements.
      std::vector<std::byte> workspace(bytes);
      const DftNodeExecContext context{1, 0, workspace.data()};
      const std::vector<float> values = zor::test::random_values<float>(2 * n * stride, n + 7);
      std::vector<DftC> data(n * stride);
      std::memcpy(data.data(), values.data(), values.size() * sizeof(float));
      std::vector<DftC> each = data;
      ASSERT_EQ(zor_dft_cnode_plan_execute(sign, data.data(), &context, together.root), dft_ok);
      for (int column = 0; column < count; ++column) {
        // The plan for one column knows column 0 only, so the base pointer is moved to reach the
        // others.
        ASSERT_EQ(zor_dft_cnode_plan_execute(sign, each.data() + column, &context, alone.root),
                  dft_ok);
      }
      // Covers the whole array, the untouched columns included.
      ASSERT_EQ(std::memcmp(data.data(), each.data(), data.size() * sizeof(DftC)), 0);
      zor_dft_cnode_plan_release(together.root);
      zor_dft_cnode_plan_release(alone.root);
    }
  }
}

TEST_F(SingleEngine, ThreadsShareAPlanBySlices) {
  for (const DftCnodeSign sign : signs) {
    // 16 columns give each of 8 threads two. The next cases are a count that does not divide
    // evenly (8 over 3), a single column, and fewer columns than threads (4 over 8), where a
    // thread left without work still has to report success.
    expect_plan_transforms(sign, 100, 16, 16, 8);
    expect_plan_transforms(sign, 147, 8, 8, 3);
    expect_plan_transforms(sign, 243, 1, 1, 1);
    expect_plan_transforms(sign, 252, 4, 4, 8);
  }
}

TEST_F(SingleEngine, ACompositeRunTakesExactlyItsWorkspace) {
  for (const DftCnodeSign sign : signs) {
    Plan plan;
    ASSERT_EQ(zor_dft_cnode_plan_build(sign, &plan.root, 100, 1, 3, 2), dft_ok);
    std::int32_t bytes = 0;
    ASSERT_EQ(zor_dft_cnode_plan_workspace(100, 1, 3, 2, &bytes), dft_ok);
    // 272 bytes of arena reserve and one buffer of 300 * 8 = 2400 bytes, rounded to 2560. Two
    // columns do not double it, as the buffer is given back between them.
    ASSERT_EQ(bytes, 2832);
    std::vector<std::byte> workspace(bytes);
    DftArenaTop* arena = zor_dft_arena_open(workspace.data());
    // Starts from the opened arena's top, since the model only ever raises it.
    std::byte* peak = *arena;
    std::vector<DftC> data(300);
    const auto* stage = first<DftCnodeStage>(share_of(plan, true)->tail);
    EXPECT_EQ(model_node_exec(sign, stage, data.data(), arena, 0, 2, &peak), dft_ok);
    // Equality in both directions: more would overrun the workspace, less would mean that the
    // estimate is too large.
    EXPECT_EQ(peak - workspace.data(), 2832);
    // After the run the top is back just above the reserve, so the same workspace can serve the
    // next call.
    EXPECT_EQ(*arena, workspace.data() + dft_arena_reserve);
    zor_dft_cnode_plan_release(plan.root);
  }
}

TEST_F(SingleEngine, ExecutionRefusesWhatIsNotAPlan) {
  Plan plan;
  ASSERT_EQ(zor_dft_cnode_plan_build(dft_cnode_forward, &plan.root, 100, 1, 2, 1), dft_ok);
  std::vector<std::byte> workspace(4096);
  std::vector<DftC> data(200);
  const DftNodeExecContext context{1, 0, workspace.data()};
  // Each call leaves out one argument and keeps the others valid, so the status can be put down to
  // that one.
  EXPECT_EQ(zor_dft_cnode_plan_execute(dft_cnode_forward, nullptr, &context, plan.root),
            dft_inconsistent_configuration);
  EXPECT_EQ(zor_dft_cnode_plan_execute(dft_cnode_forward, data.data(), nullptr, plan.root),
            dft_inconsistent_configuration);
  EXPECT_EQ(zor_dft_cnode_plan_execute(dft_cnode_forward, data.data(), &context, nullptr),
            dft_inconsistent_configuration);
  auto* root = reinterpret_cast<DftCnodeRoot*>(plan.root);
  // Clears the mark of a finished build. It is set again below before the plan is run and
  // released.
  root->built = 0;
  EXPECT_EQ(zor_dft_cnode_plan_execute(dft_cnode_forward, data.data(), &context, plan.root),
            dft_internal_error);
  root->built = 1;
  // A thread beyond the team runs nothing.
  const DftNodeExecContext beyond{2, 2, workspace.data()};
  EXPECT_EQ(zor_dft_cnode_plan_execute(dft_cnode_forward, data.data(), &beyond, plan.root), dft_ok);
  zor_dft_cnode_plan_release(plan.root);
}

}  // namespace
}  // namespace zor::dft::test
