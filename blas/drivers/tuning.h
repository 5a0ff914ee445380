// The tuning database: for a family of threaded routines, the running processor and thread count,
// and a problem of m x n, the value of an integer parameter.
//
// Each family is a tree of four levels: processor code, thread count, kind, parameter. The query
// takes one node on each level (the nearest code, the nearest thread count, the requested kind or a
// fallback, the requested parameter or the first), then evaluates that parameter's decision tree.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zor::blas {

struct TuneSizes {
  std::int32_t m;
  std::int32_t n;
};

// A leaf of a decision tree: its value for m_above < m <= m_upto and n_above < n <= n_upto. The
// bounds are wider than the sizes, so that a leaf may hold every size.
struct TuneLeaf {
  std::int64_t m_above;
  std::int64_t m_upto;
  std::int64_t n_above;
  std::int64_t n_upto;
  std::int32_t value;
};

// A decision tree as the list of its leaves, which tile the plane of sizes.
using TuneTree = std::span<const TuneLeaf>;

struct TuneParam {
  std::int32_t id;
  TuneTree decide;
};

struct TuneKindNode {
  std::int32_t kind;
  std::span<const TuneParam> params;  // every parameter of the family, by ascending id
};

struct TuneThreadNode {
  std::int32_t threads;
  std::span<const TuneKindNode> kinds;
};

struct TuneCpuNode {
  std::int32_t code;                        // a processor type; 8 is one that detection never gives
  std::span<const TuneThreadNode> threads;  // by ascending thread count
};

struct TuneFamilyRoot {
  std::int32_t family;
  std::span<const TuneCpuNode> processors;
  std::span<const std::int32_t> param_ids;  // the family's parameters; the query does not read them
};

inline constexpr int tune_family_count = 6;
inline constexpr int tune_family_lu = 3;

// Indexed by family.
extern const std::array<const TuneFamilyRoot*, tune_family_count> zor_serv_tune_roots;

// The parameter's value for the running processor and the current maximum thread count. The family
// is 0 to 5 and is not checked; an unknown kind or parameter falls back to a neighbour.
std::int32_t zor_serv_tune_query(std::int32_t kind, std::int32_t family, std::int32_t parameter,
                                 std::int32_t m, std::int32_t n);

// The walk of the query, for a given processor type and thread count: the node it takes on each
// level.
struct TuneChoice {
  const TuneCpuNode* processor;
  const TuneThreadNode* team;
  const TuneKindNode* kind;
  const TuneParam* param;
};

TuneChoice zor_serv_tune_select(const TuneFamilyRoot& root, std::int32_t cpu_type,
                                std::int32_t threads, std::int32_t kind, std::int32_t parameter);

std::int32_t zor_serv_tune_evaluate(TuneTree tree, TuneSizes sizes);

}  // namespace zor::blas
