#include "blas/drivers/tuning.h"

#include <climits>
#include <cstdlib>

#include "service/cpu.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

// The first node of least distance: a later node wins only when it is strictly nearer.
template <class Node, class Distance>
const Node& nearest(std::span<const Node> nodes, Distance distance) {
  const Node* choice = &nodes.front();
  std::int64_t best = distance(*choice);
  for (const Node& node : nodes.subspan(1)) {
    const std::int64_t candidate = distance(node);
    if (candidate < best) {
      choice = &node;
      best = candidate;
    }
  }
  return *choice;
}

// Type 8 is a class of its own: only a node made for it is near.
constexpr std::int32_t isolated_cpu_type = 8;

std::int64_t cpu_distance(const TuneCpuNode& node, std::int32_t cpu_type) {
  if (cpu_type == isolated_cpu_type) return node.code == isolated_cpu_type ? 0 : INT32_MAX;
  return std::llabs(std::int64_t{node.code} - cpu_type);
}

// The requested kind, or else the last node whose kind differs from the fallback class f: kind 1
// for requests below 3, kind 0 from 3 on. The first node where every kind equals f.
const TuneKindNode& kind_node(std::span<const TuneKindNode> kinds, std::int32_t kind) {
  const std::int32_t fallback = kind < 3 ? 1 : 0;
  const TuneKindNode* choice = &kinds.front();
  for (const TuneKindNode& node : kinds) {
    if (node.kind == kind) return node;
    if (node.kind != fallback) choice = &node;
  }
  return *choice;
}

}  // namespace

TuneChoice zor_serv_tune_select(const TuneFamilyRoot& root, std::int32_t cpu_type,
                                std::int32_t threads, std::int32_t kind, std::int32_t parameter) {
  const TuneCpuNode& processor = nearest(
      root.processors, [&](const TuneCpuNode& node) { return cpu_distance(node, cpu_type); });
  const TuneThreadNode& team = nearest(processor.threads, [&](const TuneThreadNode& node) {
    return std::llabs(std::int64_t{node.threads} - threads);
  });
  const TuneKindNode& kinds = kind_node(team.kinds, kind);
  const TuneParam* param = &kinds.params.front();
  for (const TuneParam& candidate : kinds.params) {
    if (candidate.id == parameter) {
      param = &candidate;
      break;
    }
  }
  return {&processor, &team, &kinds, param};
}

std::int32_t zor_serv_tune_evaluate(TuneTree tree, TuneSizes sizes) {
  for (const TuneLeaf& leaf : tree) {
    if (leaf.m_above < sizes.m && sizes.m <= leaf.m_upto && leaf.n_above < sizes.n &&
        sizes.n <= leaf.n_upto) {
      return leaf.value;
    }
  }
  return tree.back().value;  // unreachable: the leaves tile the plane
}

std::int32_t zor_serv_tune_query(std::int32_t kind, std::int32_t family, std::int32_t parameter,
                                 std::int32_t m, std::int32_t n) {
  const auto cpu_type = static_cast<std::int32_t>(zor_serv_cpu_type());
  const std::int32_t threads = zor_serv_get_max_threads();
  const TuneChoice choice =
      zor_serv_tune_select(*zor_serv_tune_roots[family], cpu_type, threads, kind, parameter);
  return zor_serv_tune_evaluate(choice.param->decide, {m, n});
}

}  // namespace zor::blas
