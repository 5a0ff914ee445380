// The six families of the tuning database. Only the LU factorisation (family 3) asks; the others
// keep their shape, with constant trees.
#include <algorithm>
#include <cstdint>

#include "blas/drivers/tuning.h"

namespace zor::blas {
namespace {

// above < size <= upto
struct Bounds {
  // The lower bound is excluded and the upper included, so adjacent ranges share a number without
  // overlapping: upto(150) ends where above(150) begins.
  std::int64_t above;
  std::int64_t upto;
};

// Wider than any 32-bit size, so even INT32_MIN passes the strict lower comparison.
constexpr Bounds any{INT64_MIN, INT64_MAX};
constexpr Bounds upto(std::int32_t last) { return {INT64_MIN, last}; }
constexpr Bounds above(std::int32_t bound) { return {bound, INT64_MAX}; }
// Both ends included: from(351, 2500) is 350 < size <= 2500.
constexpr Bounds from(std::int32_t first, std::int32_t last) { return {first - 1, last}; }

// The row range comes first, then the column range; swapping them compiles but selects by the
// wrong dimension.
constexpr TuneLeaf leaf(Bounds m, Bounds n, std::int32_t value) {
  return {m.above, m.upto, n.above, n.upto, value};
}

// A tree of a single leaf. As a variable template it has static storage, so the spans that refer
// to it stay valid.
template <std::int32_t Value>
constexpr auto constant = std::to_array({leaf(any, any, Value)});

// --- Family 3: the LU factorisation's task graph ----------------------------------------------
//
// Parameters: 4 and 5 are the widths of the leading and of the later column blocks, 7 the leading
// part in percent of the columns; 0 and 1 are the threads of a panel task in the first share of the
// blocks and after it, 11 and 12 the same for the other tasks; 10 is that share in percent.

// The trees of a processor's node for two threads.
struct AvxTrees {
  // In each set the leaves must cover every pair of sizes once. The evaluation returns the first
  // match, and a gap would silently yield the value of the last leaf.
  static constexpr auto panel_early = constant<1>;
  // Depends on the columns alone: 150 gives 2, 151 gives 1, 700 gives 2 again and 901 gives 1.
  static constexpr auto panel = std::to_array({
      leaf(any, upto(150), 2),
      leaf(any, from(151, 650), 1),
      leaf(any, from(651, 900), 2),
      leaf(any, above(900), 1),
  });
  // Columns matter only up to 2500 rows. A 2000 x 1000 problem gets 112, while 3000 rows get 256
  // whatever the columns.
  static constexpr auto leading_width = std::to_array({
      leaf(upto(2500), upto(150), 24),
      leaf(upto(350), from(151, 650), 32),
      leaf(from(351, 2500), from(151, 650), 64),
      leaf(upto(2500), from(651, 1500), 112),
      leaf(upto(2500), above(1500), 160),
      leaf(from(2501, 7500), any, 256),
      leaf(above(7500), any, 512),
  });
  // Here the columns decide alone from 2501 on. The same 2000 x 1000 problem gets 160, so its
  // later blocks are wider than its leading ones.
  static constexpr auto width = std::to_array({
      leaf(upto(150), upto(650), 16),
      leaf(from(151, 350), upto(650), 24),
      leaf(above(350), upto(650), 64),
      leaf(upto(1500), from(651, 2500), 112),
      leaf(above(1500), from(651, 2500), 160),
      leaf(any, from(2501, 7500), 256),
      leaf(any, above(7500), 512),
  });
  // A percentage of the columns: 1000 x 1000 falls in the fourth leaf, which makes 40 percent, or
  // 400 columns, the leading part.
  static constexpr auto leading_share = std::to_array({
      leaf(upto(2500), upto(350), 60),
      leaf(upto(2500), from(351, 650), 80),
      leaf(upto(900), above(650), 60),
      leaf(from(901, 1500), above(650), 40),
      leaf(from(1501, 2500), above(650), 80),
      leaf(above(2500), any, 60),
  });
  // A percentage of the blocks, not of the columns. It marks where the thread counts switch from
  // parameters 0 and 11 to 1 and 12.
  static constexpr auto early_share = std::to_array({
      leaf(any, upto(350), 60),
      leaf(upto(650), from(351, 2500), 80),
      leaf(from(651, 900), from(351, 2500), 60),
      leaf(above(900), from(351, 1500), 40),
      leaf(above(900), from(1501, 2500), 80),
      leaf(any, above(2500), 60),
  });
  // A reference, not a copy, so a change to `panel_early` also changes the other tasks.
  static constexpr auto& other_early = panel_early;
  static constexpr auto other = std::to_array({
      leaf(any, upto(150), 2),
      leaf(any, above(150), 1),
  });
};

// The base trees for both the AVX2 and the AVX-512 nodes, so a change here reaches both
// processors.
struct Avx2Trees {
  static constexpr auto panel_early = std::to_array({
      leaf(upto(2500), any, 1),
      leaf(above(2500), any, 2),
  });
  static constexpr auto panel = std::to_array({
      leaf(upto(2500), upto(150), 2),
      leaf(upto(2500), above(150), 1),
      leaf(above(2500), any, 2),
  });
  // Up to 350 rows the columns do not matter. For 3000 rows the width is 256 at 2000 columns but
  // drops to 224 above 4000.
  static constexpr auto leading_width = std::to_array({
      leaf(upto(350), any, 24),
      leaf(above(350), upto(650), 48),
      leaf(from(351, 2500), from(651, 4000), 112),
      leaf(above(2500), from(651, 4000), 256),
      leaf(above(350), above(4000), 224),
  });
  // Above 650 rows the width is not monotonic in the columns: 112, then 256, 224 and finally 160.
  static constexpr auto width = std::to_array({
      leaf(upto(150), any, 16),
      leaf(from(151, 650), upto(350), 24),
      leaf(from(151, 650), above(350), 48),
      leaf(above(650), upto(2500), 112),
      leaf(above(650), from(2501, 4000), 256),
      leaf(above(650), from(4001, 7500), 224),
      leaf(above(650), above(7500), 160),
  });
  static constexpr auto leading_share = std::to_array({
      leaf(any, upto(150), 60),
      leaf(any, from(151, 350), 80),
      leaf(any, from(351, 650), 60),
      leaf(any, from(651, 900), 80),
      leaf(any, from(901, 1500), 40),
      leaf(any, above(1500), 60),
  });
  // The rows decide alone from 901 on: 40 percent up to 1500 rows and 60 beyond. Below that the
  // columns count too.
  static constexpr auto early_share = std::to_array({
      leaf(upto(900), upto(150), 60),
      leaf(upto(350), above(150), 80),
      leaf(from(351, 900), from(151, 650), 60),
      leaf(from(351, 900), above(650), 80),
      leaf(from(901, 1500), any, 40),
      leaf(above(1500), any, 60),
  });
  // Splits on the columns, whereas `panel_early` splits on the rows: 1000 x 3000 gives 2 here and
  // 1 there.
  static constexpr auto other_early = std::to_array({
      leaf(any, upto(2500), 1),
      leaf(any, above(2500), 2),
  });
  static constexpr auto& other = panel;
};

// Code 8 is never detected; its nodes only complete the family.
struct IsolatedTrees {
  // The values are large enough that both teams of 34 and 68 reach the cap of 8 threads per task.
  static constexpr auto panel_early = constant<4>;
  static constexpr auto& panel = panel_early;
  static constexpr auto leading_width = constant<256>;
  static constexpr auto& width = leading_width;
  static constexpr auto leading_share = constant<60>;
  static constexpr auto& early_share = leading_share;
  static constexpr auto& other_early = panel_early;
  static constexpr auto& other = panel_early;
};

// Larger teams give each task more threads, in proportion to the count chosen for two threads, up
// to 8 and rounded down to 1, 2, 4, 6 or 8. Block widths and shares stay those of two threads.
constexpr std::int32_t task_threads(std::int32_t for_two, std::int32_t team) {
  // Multiplies before halving, so an odd intermediate is not lost. A count of 1 becomes 1 for a
  // team of 2, 4 for 8 and 6 for 12; for 24 it would be 12 and is capped at 8.
  const std::int32_t wanted = std::min(8, for_two * team / 2);
  return wanted >= 8 ? 8 : wanted >= 6 ? 6 : wanted >= 4 ? 4 : wanted >= 2 ? 2 : 1;
}

template <const auto& Tree, std::int32_t Team>
constexpr auto for_team = [] {
  // Works on a copy at compile time and changes only the values. The bounds stay as they were, so
  // the scaled tree covers the same sizes as its source.
  auto tree = Tree;
  for (TuneLeaf& leaf : tree) leaf.value = task_threads(leaf.value, Team);
  return tree;
}();

template <class Trees, std::int32_t Team>
struct LuNode {
  // These names refer to the scaled trees; the widths and shares in `params` come straight from
  // `Trees`, since they do not depend on the team.
  static constexpr auto& panel_early = for_team<Trees::panel_early, Team>;
  static constexpr auto& panel = for_team<Trees::panel, Team>;
  static constexpr auto& other_early = for_team<Trees::other_early, Team>;
  static constexpr auto& other = for_team<Trees::other, Team>;
  // Kept by ascending id. An unknown id falls back to the first entry, here parameter 0.
  static constexpr TuneParam params[] = {
      {0, panel_early},          {1, panel},
      {4, Trees::leading_width}, {5, Trees::width},
      {7, Trees::leading_share}, {10, Trees::early_share},
      {11, other_early},         {12, other},
  };
  // With a single node the kind makes no difference: any request ends at these parameters.
  static constexpr TuneKindNode kinds[] = {{1, params}};
  // The largest AVX-512 teams also carry a kind 3, which the factorisation never asks for.
  static constexpr TuneKindNode kinds_with_three[] = {{1, params}, {3, params}};
};

// Three nodes share a tree between two of their parameters.
struct AvxFourThreads : LuNode<AvxTrees, 4> {
  // Parameters 0 and 11 stay at one thread, where scaling would give two. Parameter 12 reads the
  // panel tree, so at 700 columns the later update tasks get 4 threads, as the panel tasks do.
  static constexpr TuneParam params[] = {
      {0, constant<1>},
      {1, panel},
      {4, AvxTrees::leading_width},
      {5, AvxTrees::width},
      {7, AvxTrees::leading_share},
      {10, AvxTrees::early_share},
      {11, constant<1>},
      {12, panel},
  };
  // Must be declared again: the inherited `kinds` refers to the parameters of the base, not to the
  // ones that hide them here.
  static constexpr TuneKindNode kinds[] = {{1, params}};
};

// The AVX2 nodes of four and eight threads, as measured: a panel task takes two threads and an
// update one or two, and above 650 rows and columns the blocks are 112 wide.
struct Avx2TeamWidths {
  // The wide blocks of the two-thread trees are gone: 3000 x 2000 gets 112 here and 256 there.
  static constexpr auto leading_width = std::to_array({
      leaf(upto(350), any, 24),
      leaf(above(350), upto(650), 48),
      leaf(above(350), above(650), 112),
  });
  // Above 650 rows the columns no longer matter, unlike in `Avx2Trees::width`.
  static constexpr auto width = std::to_array({
      leaf(upto(150), any, 16),
      leaf(from(151, 650), upto(350), 24),
      leaf(from(151, 650), above(350), 48),
      leaf(above(650), any, 112),
  });
};

// Does not derive from `LuNode`, so its thread counts are final and are not scaled by
// `task_threads`.
struct Avx2FourThreads {
  static constexpr auto panel_early = constant<2>;
  static constexpr auto panel = std::to_array({leaf(any, any, 2)});
  static constexpr auto leading_width = Avx2TeamWidths::leading_width;
  static constexpr auto width = Avx2TeamWidths::width;
  // The shares are copied unchanged from the two-thread trees; only widths and thread counts
  // differ.
  static constexpr auto leading_share = Avx2Trees::leading_share;
  static constexpr auto early_share = Avx2Trees::early_share;
  static constexpr auto other_early = constant<1>;
  static constexpr auto other = std::to_array({leaf(any, any, 1)});
  static constexpr TuneParam params[] = {
      {0, panel_early},   {1, panel},        {4, leading_width}, {5, width},
      {7, leading_share}, {10, early_share}, {11, other_early},  {12, other},
  };
  static constexpr TuneKindNode kinds[] = {{1, params}};
};

// Panel tasks early and update tasks late share one tree.
struct Avx2EightThreads {
  static constexpr auto panel_early = std::to_array({leaf(any, any, 2)});
  static constexpr auto panel = std::to_array({leaf(any, any, 2)});
  static constexpr auto leading_width = Avx2TeamWidths::leading_width;
  static constexpr auto width = Avx2TeamWidths::width;
  static constexpr auto leading_share = Avx2Trees::leading_share;
  static constexpr auto early_share = Avx2Trees::early_share;
  static constexpr auto other_early = std::to_array({leaf(any, any, 1)});
  // Parameter 12 reads `panel_early`, so update tasks go from one thread in the early share to two
  // after it.
  static constexpr TuneParam params[] = {
      {0, panel_early},   {1, panel},        {4, leading_width}, {5, width},
      {7, leading_share}, {10, early_share}, {11, other_early},  {12, panel_early},
  };
  static constexpr TuneKindNode kinds[] = {{1, params}};
};

// AVX-512 takes the AVX2 trees.
struct Avx512TwoThreads : LuNode<Avx2Trees, 2> {
  // Parameter 11 reads `other` instead of `other_early`, so the early update tasks follow the
  // panel tree: 3000 x 200 gives 2 where `other_early` would give 1.
  static constexpr TuneParam params[] = {
      {0, panel_early},
      {1, panel},
      {4, Avx2Trees::leading_width},
      {5, Avx2Trees::width},
      {7, Avx2Trees::leading_share},
      {10, Avx2Trees::early_share},
      {11, other},
      {12, other},
  };
  static constexpr TuneKindNode kinds[] = {{1, params}};
};

// The nearest count wins and a tie goes to the earlier node: 16 threads use the node for 12, and
// 10 threads the one for 8. The tasks are then sized for the node's count, not the actual one.
constexpr TuneThreadNode lu_avx_teams[] = {
    {2, LuNode<AvxTrees, 2>::kinds},   {4, AvxFourThreads::kinds},
    {8, LuNode<AvxTrees, 8>::kinds},   {12, LuNode<AvxTrees, 12>::kinds},
    {24, LuNode<AvxTrees, 24>::kinds},
};

// 15 threads tie between 8 and 22 and take 8; 33 tie between 22 and 44 and take 22.
constexpr TuneThreadNode lu_avx2_teams[] = {
    {2, LuNode<Avx2Trees, 2>::kinds},   {4, Avx2FourThreads::kinds},
    {8, Avx2EightThreads::kinds},       {22, LuNode<Avx2Trees, 22>::kinds},
    {44, LuNode<Avx2Trees, 44>::kinds},
};

// 18 threads tie between 8 and 28 and take 8. From 19 on the node for 28 is used, which has the
// second kind.
constexpr TuneThreadNode lu_avx512_teams[] = {
    {2, Avx512TwoThreads::kinds},
    {4, LuNode<Avx2Trees, 4>::kinds},
    {8, LuNode<Avx2Trees, 8>::kinds},
    {28, LuNode<Avx2Trees, 28>::kinds_with_three},
    {56, LuNode<Avx2Trees, 56>::kinds_with_three},
};

constexpr TuneThreadNode lu_isolated_teams[] = {
    {34, LuNode<IsolatedTrees, 34>::kinds},
    {68, LuNode<IsolatedTrees, 68>::kinds},
};

// Types without a node take the nearest code: 5 goes to 6, and 10 goes to 9. Type 8 matches only
// its own node.
constexpr TuneCpuNode lu_processors[] = {
    {6, lu_avx_teams}, {7, lu_avx2_teams}, {9, lu_avx512_teams}, {8, lu_isolated_teams}};

// Must list the ids used in the `params` arrays above; it also supplies the ids of family 2.
constexpr std::int32_t lu_param_ids[] = {0, 1, 4, 5, 7, 10, 11, 12};

// --- The families that nothing asks --------------------------------------------------------------

template <const auto& Ids, const auto& Values>
struct ConstantParams {
  // Pairs ids and trees by position. The length comes from the ids: a missing tree stops
  // compilation, since the index would leave the array in a constant expression, while a surplus
  // tree is ignored.
  static constexpr auto params = [] {
    std::array<TuneParam, std::size(Ids)> params{};
    for (std::size_t i = 0; i < params.size(); ++i) params[i] = {Ids[i], Values[i]};
    return params;
  }();
};

constexpr std::int32_t family0_ids[] = {9};
constexpr TuneTree family0_trees[] = {constant<1>};
constexpr auto& family0_params = ConstantParams<family0_ids, family0_trees>::params;
constexpr TuneKindNode family0_kinds[] = {{1, family0_params}};
constexpr TuneThreadNode family0_teams[] = {{1, family0_kinds}};
// Type 7 is at distance 1 from both 6 and 8; code 6 wins because it comes first.
constexpr TuneCpuNode family0_processors[] = {
    {6, family0_teams}, {9, family0_teams}, {8, family0_teams}};

constexpr std::int32_t family1_ids[] = {2, 6, 13};
// In the order of the ids: parameter 2 is 4, parameter 6 is 1 and parameter 13 is 0.
constexpr TuneTree family1_trees[] = {constant<4>, constant<1>, constant<0>};
constexpr auto& family1_params = ConstantParams<family1_ids, family1_trees>::params;
constexpr TuneKindNode family1_kinds_one[] = {{1, family1_params}};
// A request for kind 2 ends at kind 0, the last node that is not kind 1; a request for kind 5 ends
// at kind 1.
constexpr TuneKindNode family1_kinds_one_zero[] = {{1, family1_params}, {0, family1_params}};
constexpr TuneThreadNode family1_avx2_teams[] = {{18, family1_kinds_one_zero},
                                                 {44, family1_kinds_one_zero}};
constexpr TuneThreadNode family1_avx512_teams[] = {{28, family1_kinds_one},
                                                   {56, family1_kinds_one}};
constexpr TuneThreadNode family1_isolated_teams[] = {{68, family1_kinds_one_zero}};
constexpr TuneCpuNode family1_processors[] = {
    {7, family1_avx2_teams}, {9, family1_avx512_teams}, {8, family1_isolated_teams}};

// Follows the order of `lu_param_ids`: one thread for every task, blocks of 64 and shares of 60
// percent.
constexpr TuneTree family2_trees[] = {constant<1>,  constant<1>,  constant<64>, constant<64>,
                                      constant<60>, constant<60>, constant<1>,  constant<1>};
constexpr auto& family2_params = ConstantParams<lu_param_ids, family2_trees>::params;
constexpr TuneKindNode family2_kinds_one[] = {{1, family2_params}};
// The order matters for the fallback: a request for kind 0 takes kind 3, the last node that is not
// kind 1.
constexpr TuneKindNode family2_kinds_two_one_three[] = {
    {2, family2_params}, {1, family2_params}, {3, family2_params}};
constexpr TuneThreadNode family2_avx_teams[] = {{2, family2_kinds_one},
                                                {4, family2_kinds_one},
                                                {8, family2_kinds_one},
                                                {12, family2_kinds_one},
                                                {24, family2_kinds_one}};
constexpr TuneThreadNode family2_avx2_teams[] = {{22, family2_kinds_two_one_three},
                                                 {44, family2_kinds_two_one_three}};
constexpr TuneThreadNode family2_avx512_teams[] = {{28, family2_kinds_one},
                                                   {56, family2_kinds_one}};
constexpr TuneThreadNode family2_isolated_teams[] = {{34, family2_kinds_one},
                                                     {68, family2_kinds_one}};
constexpr TuneCpuNode family2_processors[] = {{6, family2_avx_teams},
                                              {7, family2_avx2_teams},
                                              {9, family2_avx512_teams},
                                              {8, family2_isolated_teams}};

constexpr std::int32_t family4_ids[] = {3};
constexpr TuneTree family4_trees[] = {constant<16>};
constexpr auto& family4_params = ConstantParams<family4_ids, family4_trees>::params;
constexpr TuneKindNode family4_kinds[] = {{1, family4_params}};
constexpr TuneThreadNode family4_avx2_teams[] = {{22, family4_kinds}, {44, family4_kinds}};
constexpr TuneThreadNode family4_avx512_teams[] = {{28, family4_kinds}, {56, family4_kinds}};
constexpr TuneThreadNode family4_isolated_teams[] = {{34, family4_kinds}, {68, family4_kinds}};
constexpr TuneCpuNode family4_processors[] = {
    {7, family4_avx2_teams}, {9, family4_avx512_teams}, {8, family4_isolated_teams}};

constexpr std::int32_t family5_ids[] = {8};
constexpr TuneTree family5_trees[] = {constant<2>};
constexpr auto& family5_params = ConstantParams<family5_ids, family5_trees>::params;
// A request for kind 3 falls back to kind 1, the last node that is not kind 0.
constexpr TuneKindNode family5_kinds[] = {
    {2, family5_params}, {1, family5_params}, {0, family5_params}};
constexpr TuneThreadNode family5_teams[] = {{1, family5_kinds}};
// Type 9 takes code 7. Type 8 has no node here, so both are equally far and the first, code 6, is
// taken.
constexpr TuneCpuNode family5_processors[] = {{6, family5_teams}, {7, family5_teams}};

// Each root must stand at the index equal to its family number, because the query indexes by
// family without comparing the `family` field.
constexpr TuneFamilyRoot roots[] = {
    {0, family0_processors, family0_ids},  {1, family1_processors, family1_ids},
    {2, family2_processors, lu_param_ids}, {3, lu_processors, lu_param_ids},
    {4, family4_processors, family4_ids},  {5, family5_processors, family5_ids},
};

}  // namespace

// Initialised at compile time, so a query made during the start-up of another translation unit
// already finds the pointers set.
constinit const std::array<const TuneFamilyRoot*, tune_family_count> zor_serv_tune_roots = {
    &roots[0], &roots[1], &roots[2], &roots[3], &roots[4], &roots[5]};

}  // namespace zor::blas
